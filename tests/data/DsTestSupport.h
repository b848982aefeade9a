// Shared fixture of the data-structure tests: a clean set of handle tables,
// the DS family registered, errors caught (headless, a raised error does not
// end the process) and a captured game output console; plus a way to call
// built-ins by name.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "data/DsFunctions.h"
#include "data/DsHandles.h"
#include "lib/Random.h"
#include "support/BuiltInCall.h"
#include "support/CapturingConsole.h"
#include "support/ErrorCatchingTest.h"

// The text form a structure writes, its buffer released.
template <typename T> std::string TextForm(const T& structure)
{
    char* text = structure.WriteText();
    std::string s = text;
    MemoryManager::Free(text);
    return s;
}

inline ScriptValue R(double x) { return ScriptValue::Real(x); }
inline ScriptValue S(const char* text) { return ScriptValue::String(text); }

class DsTest : public ErrorCatchingTest {
protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        Ds_ResetAll();
        Function_Free();
        InitDSFunctions();
        Random_SetSeed(0);
        g_GameOutput = &console;  // the base puts the saved console back
    }

    void TearDown() override
    {
        Ds_ResetAll();
        Function_Free();
        ErrorCatchingTest::TearDown();
    }

    // Calls a registered built-in by name; the result starts undefined.
    ScriptValue Call(const char* name, std::initializer_list<ScriptValue> arguments)
    {
        return CallBuiltIn(name, std::vector<ScriptValue>(arguments));
    }

    double Real(const char* name, std::initializer_list<ScriptValue> arguments)
    {
        ScriptValue v = Call(name, arguments);
        EXPECT_EQ(v.kind, VALUE_KIND_REAL) << name;
        return v.real;
    }

    std::string Text(const char* name, std::initializer_list<ScriptValue> arguments)
    {
        ScriptValue v = Call(name, arguments);
        std::string text = v.GetText() ? v.GetText() : "<none>";
        v.Clear();
        return text;
    }

    bool Missing() { return Reported("Data structure with index does not exist."); }

    CapturingConsole console;
};
