// Where the running program's file lies.
#pragma once

// The full path of the program file, "" when the system does not tell.
const char* Platform_ProgramPath();
