#pragma once
// Running hand-assembled bytecode: a code object over the bytes, one run
// through VM_ExecCode, its result; errors are caught, not fatal.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/CompiledUnit.h"
#include "core/MathEpsilon.h"
#include "core/Script.h"
#include "core/ScriptValue.h"
#include "core/UserVariable.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsException.h"
#include "objmodel/JsObject.h"
#include "tests/core/CodeTestSupport.h"
#include "tests/support/ErrorCatchingTest.h"
#include "tests/vm/BytecodeAssembler.h"
#include "tests/vm/BytecodeScripts.h"
#include "vm/VMExec.h"

namespace vmtest
{

// A code object that runs `bytes` (which must outlive it) from `start`; with
// a code index of 0 or more it joins the code chain under that index.
struct BytecodeCode
{
    explicit BytecodeCode(const std::vector<uint8_t>& bytes, uint32_t start = 0,
                          const char* name = "test_code", int32_t index = -1)
        : code(index, 0)
    {
        code.entry = nullptr; // runs as bytecode whatever compiled unit has the index
        code.bytecode = new VMBuffer;
        code.bytecode->size = static_cast<int32_t>(bytes.size());
        code.bytecode->data = bytes.data();
        code.name = name;
        code.startOffset = start;
    }
    CCode code;
};

inline UnitValue RunCode(const std::vector<uint8_t>& bytes, uint32_t start = 0)
{
    BytecodeCode program(bytes, start);
    UnitValue result = UnitValue(ScriptValue::Unset());
    VM_ExecCode(&program.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
    return result;
}

// The index of a built-in, registered under `name` the first time it is asked for.
// Registrations outlive the test that made them: a name asked for again
// takes the routine it is asked with, so that two tests that register one
// name each run their own routine, whatever order the tests run in.
inline int32_t BuiltInIndex(const char* name, BuiltInRoutine routine)
{
    int index = -1;
    if (Function_Find(name, &index))
    {
        Function_Replace(name, routine);
        return index;
    }
    Function_Add(name, routine, -1, 0);
    Function_Find(name, &index);
    return index;
}

// Values a program pushes through test_held, whose argument picks one;
// emptied by every test's end.
inline std::vector<UnitValue> s_held;

inline void F_Held(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result = s_held.at(static_cast<size_t>(args[0].real));
}

// Pushes held value k.
inline Assembler& PushHeld(Assembler& code, int16_t k)
{
    return code.PushValue(k).Call(BuiltInIndex("test_held", F_Held), 1);
}

inline UnitValue RunCode(const Assembler& program)
{
    return RunCode(program.Bytes());
}

inline std::string TextOf(const ScriptValue& value)
{
    const char* text = value.GetText();
    return text != nullptr ? text : "";
}

// The message of the error object thrown last, "" when none.
inline std::string ThrownMessage()
{
    const ScriptValue& thrown = g_JSException.value;
    if (thrown.Kind() != VALUE_KIND_OBJECT || thrown.obj == nullptr) return "";
    UnitValue message;
    JS_Get(thrown.obj, &message, "message");
    return TextOf(message);
}

// Every test starts with the classic language, the default epsilon, no
// exception in flight and an empty object pool: a pooled object of another
// width left by an earlier test would send every level's locals the general
// way, and a test of their common take and release would test neither.
class VMTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        Reset();
    }
    void TearDown() override
    {
        Reset();
        ErrorCatchingTest::TearDown();
    }
    static void Reset()
    {
        g_UserVariables.objectModelActive = false;
        Math_SetEpsilon(kMathEpsilonDefault);
        JS_ClearException();
        g_Code.strings.clear();
        s_held.clear();
        ObjectPool_Clear();
    }
};

} // namespace vmtest
