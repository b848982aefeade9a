// Test helper: calls a registered built-in by its name as a compiled call
// would, with its record made current so argument errors name it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"

// The result of the call (undefined when no built-in has that name), run with
// `self` as self and other; the arguments are released afterwards, the caller
// releases the result.
inline ScriptValue CallBuiltIn(const char* name, std::vector<ScriptValue> args, CInstance* self = nullptr)
{
    ScriptValue result;
    int index = -1;
    if (Function_Find(name, &index)) {
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int argc = 0, flag = 0;
        Function_GetByIndex(index, &record, &routine, &argc, &flag);
        g_CurrentFunction = record;
        routine(result, self, self, static_cast<int>(args.size()), args.data());
    } else {
        ADD_FAILURE() << "no built-in named " << name;
    }
    for (ScriptValue& a : args) a.Clear();
    return result;
}
