#pragma once
// What a compiled unit uses to read as plain C++: a value that releases itself,
// argument and slot accessors that never index past their arrays, and calls of
// built-ins by name record and of scripts by index.
//
//   ScriptValue* qbl_Script_addFuel(CInstance* self, CInstance* other, ScriptValue& result,
//                                   int argc, ScriptValue** args) {
//       CallFrameScope frame("qbl_Script_addFuel", 1);
//       ScriptValue& fuel = InstanceSlot(self, kSlotFuel);
//       fuel += Argument(argc, args, 0);
//       frame.Line(2);
//       UnitValue shown;
//       CallBuiltIn(g_FnShowDebugMessage, self, other, shown, fuel);
//       return &result;
//   }

#include <utility>

#include "core/BuiltInFunction.h"
#include "core/CallFrame.h"
#include "core/CompiledCode.h"
#include "core/Script.h"
#include "core/ScriptValue.h"
#include "core/UserVariable.h"
#include "core/ZxObjectBase.h"

// A local value of a unit, released when it leaves scope.
struct UnitValue : ScriptValue
{
    UnitValue() = default;
    UnitValue(double number) : ScriptValue(ScriptValue::Real(number)) {}
    UnitValue(int number) : ScriptValue(ScriptValue::Real(number)) {}
    UnitValue(const char* text) : ScriptValue(ScriptValue::String(text)) {}
    UnitValue(const ScriptValue& value) : ScriptValue(value) {}
    UnitValue(ScriptValue&& value) : ScriptValue(std::move(value)) {}
    UnitValue(const UnitValue& value) : ScriptValue(value) {}
    UnitValue& operator=(const ScriptValue& value)
    {
        ScriptValue::operator=(value);
        return *this;
    }
    UnitValue& operator=(ScriptValue&& value)
    {
        ScriptValue::operator=(std::move(value));
        return *this;
    }
    UnitValue& operator=(const UnitValue& value)
    {
        ScriptValue::operator=(value);
        return *this;
    }
    ~UnitValue() { Free(); }
};

// Argument k of a script unit; undefined past the argument count.
const ScriptValue& Argument(int argc, ScriptValue** args, int k);

// Slot n of an object (self, another instance, the global object). A slot the
// object does not have answers a scratch value whose writes are dropped. An
// instance passes as its script object where its record (world/Instance.h)
// is in view.
ScriptValue& ObjectSlot(ZxObjectBase* object, int n);
inline ScriptValue& InstanceSlot(ZxObjectBase* self, int n)
{
    return ObjectSlot(self, n);
}
inline ScriptValue& GlobalSlot(int n)
{
    return ObjectSlot(g_GlobalObject, n);
}

// Calls a built-in through its name record. An index that is not a built-in
// leaves the result undefined.
template <typename... Args>
ScriptValue& CallBuiltIn(const FunctionNameRecord& function, CInstance* self, CInstance* other,
                         ScriptValue& result, const Args&... args)
{
    UnitValue values[sizeof...(Args) + 1] = {UnitValue(args)...};
    ScriptValue* pointers[sizeof...(Args) + 1] = {};
    for (size_t k = 0; k < sizeof...(Args); ++k)
        pointers[k] = &values[k];
    return *Function_CallByIndex(self, other, result, static_cast<int>(sizeof...(Args)), function.index,
                                 pointers);
}

// Calls the script of a run-time index with the given arguments.
template <typename... Args>
ScriptValue& CallScript(int scriptIndex, CInstance* self, CInstance* other, ScriptValue& result,
                        const Args&... args)
{
    UnitValue values[sizeof...(Args) + 1] = {UnitValue(args)...};
    ScriptValue* pointers[sizeof...(Args) + 1] = {};
    for (size_t k = 0; k < sizeof...(Args); ++k)
        pointers[k] = &values[k];
    return *Script_CallByIndex(self, other, result, static_cast<int>(sizeof...(Args)), scriptIndex, pointers);
}
