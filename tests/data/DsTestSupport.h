// Shared fixture of the data-structure tests: a clean set of handle tables,
// the DS family registered (built-ins are called through CallBuiltIn), errors
// caught (headless, a raised error does not end the process) and a captured
// game output console.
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

// Values made for a call or a structure, released when they go.
inline HeldValue R(double x)
{
    return HeldValue(x);
}
inline HeldValue S(const char* text)
{
    return HeldValue(text);
}

class DsTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        Ds_ResetAll();
        Function_Free();
        InitDSFunctions();
        Random_SetSeed(0);
        g_GameOutput = &console; // the base puts the saved console back
    }

    void TearDown() override
    {
        Ds_ResetAll();
        Function_Free();
        ErrorCatchingTest::TearDown();
    }

    bool Missing() { return Reported("Data structure with index does not exist."); }

    CapturingConsole console;
};
