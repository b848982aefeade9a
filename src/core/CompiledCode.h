#pragma once
// The link between the runner and the game's compiled units.

// Compiled units are bound to code objects; bytecode is never run. Fixed on.
extern bool g_UseCompiledCode;
