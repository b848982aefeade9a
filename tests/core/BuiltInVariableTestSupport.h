/*
 * Supplies a fixture that builds the variable table before a test and takes it away afterwards, so
 * that no test sees another's rows or room request. The helpers turn a name into an id and go
 * through Variable_GetValue or Variable_SetValue with it. The typed readers also check the kind of
 * what comes back.
 */
#pragma once
// The built-in variable tests: the standard rows registered, a fresh run
// state, and reads and writes of a row by its name.

#include <string>

#include "CodeTestSupport.h"
#include "core/Console.h"
#include "platform/window/PlatformWindow.h"
#include "runner/BuiltInVariables.h"
#include "world/RoomRequest.h"
#include "world/RunState.h"

namespace vartest
{

class BuiltInVariableTest : public codetest::CodeTest
{
  protected:
    void SetUp() override
    {
        CodeTest::SetUp();
        Variable_BuiltIn_UseStandardRegistrations();
        Variable_BuiltIn_Init();
        RunState_Init();
        RoomRequest = ROOM_REQUEST_NONE;
    }
    void TearDown() override
    {
        RunState_Free();
        RoomRequest = ROOM_REQUEST_NONE;
        PlatformMessages_Clear(); // the quit message a fatal report posts
        CodeTest::TearDown();
        // Takes the standard rows away again, so that later tests on the plain CodeTest fixture
        // register only what they need.
        Variable_BuiltIn_SetRegistrations(nullptr, 0);
    }

    // An unknown name is reported but does not stop the test; the negative id goes on to the
    // caller.
    static int Id(const char* name)
    {
        int id = Variable_BuiltIn_Find(name);
        EXPECT_GE(id, 0) << name;
        return id;
    }
    // The row's value; the caller releases strings through Free.
    static ScriptValue Read(const char* name, CInstance* self = nullptr, int index = ARRAY_INDEX_NONE)
    {
        // An unlikely number, so that a getter that writes nothing is noticed in the value.
        ScriptValue out = ScriptValue::Real(-12345);
        EXPECT_TRUE(Variable_GetValue(self, Id(name), index, &out)) << name;
        return out;
    }
    static double ReadReal(const char* name, CInstance* self = nullptr, int index = ARRAY_INDEX_NONE)
    {
        ScriptValue out = Read(name, self, index);
        EXPECT_EQ(out.Kind(), VALUE_KIND_REAL) << name;
        return out.real;
    }
    static std::string ReadText(const char* name, CInstance* self = nullptr)
    {
        ScriptValue out = Read(name, self);
        EXPECT_EQ(out.Kind(), VALUE_KIND_STRING) << name;
        // The text is copied before the value is freed, since the pointer is not to be used after
        // that. A null text reads as an empty string.
        std::string text = out.GetText() != nullptr ? out.GetText() : "";
        out.Free();
        return text;
    }
    static bool Write(const char* name, const ScriptValue& value, CInstance* self = nullptr,
                      int index = ARRAY_INDEX_NONE)
    {
        return Variable_SetValue(self, Id(name), index, &value);
    }
    static bool WriteReal(const char* name, double value, CInstance* self = nullptr,
                          int index = ARRAY_INDEX_NONE)
    {
        return Write(name, ScriptValue::Real(value), self, index);
    }
    static bool WriteText(const char* name, const char* text, CInstance* self = nullptr)
    {
        ScriptValue value = ScriptValue::String(text);
        bool answer = Write(name, value, self);
        value.Free();
        return answer;
    }
};

} // namespace vartest
