// Test helper: calls a built-in as compiled code calls it. The routine works
// on bit copies of the arguments, which stay the test's: values made for the
// call and released after it. The answer is a value that releases what it
// holds when it goes. So nothing a test passes or reads is released by hand,
// and the suite runs clean under LeakSanitizer.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"

// A script value that releases what it holds when it goes. It is made from a
// number (a real), a text (a string holding a copy) or any value (taken over);
// its copies share what it holds.
class HeldValue : public ScriptValue
{
  public:
    HeldValue() = default;
    HeldValue(ScriptValue value) : ScriptValue(std::move(value)) {}
    HeldValue(double number) : ScriptValue(ScriptValue::Real(number)) {}
    HeldValue(int number) : ScriptValue(ScriptValue::Real(number)) {}
    HeldValue(const char* text) : ScriptValue(ScriptValue::String(text)) {}
    HeldValue(const HeldValue&) = default;
    HeldValue(HeldValue&&) noexcept = default;
    HeldValue& operator=(const HeldValue&) = default;
    HeldValue& operator=(HeldValue&&) noexcept = default;
    ~HeldValue() { Clear(); }

    // The payload of a real; a test failure when the kind word is not a real's.
    double Real() const
    {
        EXPECT_EQ(kind, VALUE_KIND_REAL) << "not a real";
        return real;
    }
    // The text of a string ("" for a null text); a test failure for any other kind.
    std::string Text() const
    {
        EXPECT_EQ(kind, VALUE_KIND_STRING) << "not a string";
        const char* text = GetText();
        return text != nullptr ? text : "";
    }
};

// The function table's entry at `index`, as Function_GetByIndex gives it:
// a null record and routine past the table's end.
struct BuiltInEntry
{
    BuiltInFunction* record = nullptr;
    BuiltInRoutine routine = nullptr;
    int argumentCount = 0;
    int flag = 0;
};

inline BuiltInEntry BuiltInAt(int index)
{
    BuiltInEntry entry;
    Function_GetByIndex(index, &entry.record, &entry.routine, &entry.argumentCount, &entry.flag);
    return entry;
}

// Runs `routine` as the function table does, on bit copies of `args`, into
// `result` as it is given (a test that checks a result is left alone passes
// one already set).
inline void RunBuiltIn(BuiltInRoutine routine, const std::vector<HeldValue>& args, ScriptValue& result,
                       CInstance* self = nullptr, CInstance* other = nullptr)
{
    std::vector<ScriptValue> copies(args.size());
    for (size_t i = 0; i < args.size(); ++i)
    {
        std::memcpy(static_cast<void*>(&copies[i]), static_cast<const void*>(&args[i]), sizeof(ScriptValue));
    }
    routine(result, self, other, static_cast<int>(copies.size()), copies.data());
}

// The answer of `routine` called on `args` with self and other.
inline HeldValue CallBuiltIn(BuiltInRoutine routine, const std::vector<HeldValue>& args = {},
                             CInstance* self = nullptr, CInstance* other = nullptr)
{
    HeldValue result;
    RunBuiltIn(routine, args, result, self, other);
    return result;
}

// The answer of the built-in registered as `name`, called through the function
// table with its record current (argument errors name it); undefined, and a
// test failure, when no built-in has that name.
inline HeldValue CallBuiltIn(const char* name, const std::vector<HeldValue>& args = {},
                             CInstance* self = nullptr, CInstance* other = nullptr)
{
    HeldValue result;
    int index = -1;
    if (!Function_Find(name, &index) || index >= Function_Count())
    {
        ADD_FAILURE() << "no built-in named " << name;
        return result;
    }
    std::vector<ScriptValue*> pointers;
    for (const HeldValue& arg : args)
        pointers.push_back(const_cast<HeldValue*>(&arg));
    Function_CallByIndex(self, other, result, static_cast<int>(pointers.size()), index, pointers.data());
    return result;
}
