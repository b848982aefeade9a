#pragma once
// Registration of the built-in families of this subsystem. Each family is one
// table walked in order, so the built-ins' indices follow the table.

#include <cstdint>

#include "core/BuiltInFunction.h"

struct FunctionTableEntry {
    const char* name;
    BuiltInRoutine routine;
    int32_t argumentCount;  // -1: any number
    uint8_t flag;
};

template <int N>
void Function_AddTable(const FunctionTableEntry (&table)[N]) {
    for (const FunctionTableEntry& entry : table) {
        Function_Add(entry.name, entry.routine, entry.argumentCount, entry.flag);
    }
}

// "Math..": 108 built-ins (type tests, array access, random, math, conversions, strings).
void InitFunctions_Math();
// "File..": 72 built-ins (text, binary and legacy files, files and folders,
// names, programs, ini, http, JSON, zip).
void InitFunctions_File();
// "Misc..": 99 built-ins (events, external calls, window, debug output, alarms,
// variables, clipboard, dates).
void InitFunctions_Misc();

// Number of entries in each family's table.
extern const int g_MathFunctionCount;
extern const int g_MiscFunctionCount;
extern const int g_FileFunctionCount;
