// The process environment as the runner reads it.
#pragma once

// A new memory-manager copy of the variable's value, or null when it is unset.
char* GetEnvironmentVariableUTF8(const char* name);
