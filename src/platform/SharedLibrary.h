// Native libraries of a game: shared objects loaded with the dynamic loader
// and their entry points found by name.
#pragma once

#include <string>

using LibraryHandle = void*;

// Loads the library at `path` with every symbol bound at once and its own
// symbols kept to itself. The process's current folder is put back
// afterwards, since a library's constructors may change it. Null on failure,
// with the system's error number (0 when it gave none) in *errorCode and the
// loader's reason in *reason.
LibraryHandle Platform_LoadLibrary(const char* path, int* errorCode, std::string* reason);
// The address of an exported entry, or null.
void* Platform_FindEntry(LibraryHandle library, const char* name);
void Platform_FreeLibrary(LibraryHandle library);
