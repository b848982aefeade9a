// The process-wide table of native library functions that scripts and
// extension files define and call. An index, once answered, stays valid for
// the whole process; freeing a library only disables its functions.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/SharedLibrary.h"
#include "services/ExternalCallShapes.h"

struct ScriptValue;

struct ExternalFunction
{
    std::string libraryPath;        // as resolved by the lookup rule
    LibraryHandle module = nullptr; // null once the library is freed
    std::string functionName;       // as given, undecorated
    void* entry = nullptr;
    int32_t decorated = 0; // found under "_%s@%d"
    int32_t argumentCount = 0;
    std::array<int32_t, kExternalMaxArguments> stringFlags{};
    int32_t resultString = 0;
    ExternalCallSite site = nullptr;
};

struct ExternalFunctionTable
{
    std::vector<std::unique_ptr<ExternalFunction>> functions;
};
extern ExternalFunctionTable g_ExternalFunctions;

// Defines a function of a library; the index of its record, or -1. The
// declared convention is not consulted: the name the entry is found under
// decides it. A library is looked up in the game's own folder only, unless
// the runner was told to accept library paths anywhere (then: the save area,
// the game's folder, the name as given); a refused name is logged.
int32_t ExternalDefine(const char* library, const char* function, int32_t convention, int32_t argumentCount,
                       const int32_t* stringFlags, bool stringResult);
// Calls a defined function. The result is real 0 when the index is unknown,
// the argument count differs, the library is freed or calls are switched off.
void ExternalCall(int32_t index, int32_t argumentCount, const ScriptValue* args, ScriptValue& result);
// Frees the library loaded from exactly this resolved path and disables every
// function defined from it.
void ExternalFree(const char* libraryPath);
// Forgets every record and releases the libraries still loaded (tests).
void ExternalFunctions_Clear();
