// Shared fixture of the data-structure tests: a clean set of handle tables,
// the DS family registered, headless error reports and a captured game
// output console; plus a way to call built-ins by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "data/DsFunctions.h"
#include "data/DsHandles.h"
#include "lib/Random.h"
#include "platform/Headless.h"
#include "runner/Console.h"
#include "support/BuiltInCall.h"
#include "support/CapturingConsole.h"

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

class DsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform_SetHeadless(true);
        Error_ResetState();
        Ds_ResetAll();
        Function_Free();
        InitDSFunctions();
        Random_SetSeed(0);
        savedOutput_ = g_GameOutput;
        g_GameOutput = &console;
    }

    void TearDown() override
    {
        g_GameOutput = savedOutput_;
        Ds_ResetAll();
        Function_Free();
        Error_ResetState();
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

    // True once a report with this text was made since the last call.
    bool Reported(const char* text)
    {
        bool found = std::string(Error_LastText()).find(text) != std::string::npos;
        Error_ResetState();
        return found;
    }

    bool Missing() { return Reported("Data structure with index does not exist."); }

    CapturingConsole console;

private:
    tagIConsole* savedOutput_ = nullptr;
};
