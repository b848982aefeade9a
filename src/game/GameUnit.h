#pragma once
// What the game's units are written with, on top of the compiled-unit kit:
// every resource's index by its name (res::oController, res::Play), and
// every name the game binds, each declared once for the whole game in
// content/manifest/names.json: its instance variables (var::), globals
// (global::), built-in routines (fn::) and built-in variables (builtin::).
//
//   void qbl_Object_oController_Create_0(CInstance* self, CInstance* other) {
//       Var(self, var::hull) = 250;
//       Set(self, builtin::alarm, 99, 0);
//       if (Real(Global(global::rmult)) > 1) Call(fn::room_goto, self, other, res::Menu);
//   }
//
// A name the units use is added to that list; the content build refuses a
// built-in the runtime does not register. The names are handed to the
// runner when the game links. Instance variables are slots of every
// instance; globals are slots of the global object, so access by name
// (variable_global_get, the debugger, saved games) reaches the same value.
// InstanceVar, GlobalVar, BuiltIn and BuiltInVar find a listed name by its
// text, and register one the list lacks after the listed ones.

#include "core/CompiledUnit.h"
#include "core/Variable.h"
#include "game/GameNames.h"
#include "game/GameVar.h"
#include "game/ResourceIndex.h"
#include "world/Instance.h"

// Values of the runtime's named constants the game passes to built-ins.
inline constexpr int kAlignLeft = 0; // fa_left, fa_top
inline constexpr int kAlignCentre = 1;
inline constexpr int kAlignRight = 2;
inline constexpr double kWhite = 16777215; // c_white
inline constexpr double kBlack = 0;
// os_type values (os_windows ... os_linux) and os_browser's "not a browser".
inline constexpr int kOsWindows = 0;
inline constexpr int kOsMacOS = 1;
inline constexpr int kOsIos = 3;
inline constexpr int kOsAndroid = 4;
inline constexpr int kOsLinux = 6;
inline constexpr int kNotABrowser = -1;

// Registers (or finds) the instance variable or global of a name.
GameVar InstanceVar(const char* name);
GameVar GlobalVar(const char* name);
// Registers (or finds) the record of a built-in routine or built-in variable.
const FunctionNameRecord& BuiltIn(const char* name);
const VariableNameRecord& BuiltInVar(const char* name);

// The names registered so far, by slot, and the records, null-terminated.
struct GameNames
{
    const char* const* instanceSlotNames;
    int instanceSlotCount;
    const char* const* globalSlotNames;
    int globalSlotCount;
    FunctionNameRecord** functions;
    VariableNameRecord** variables;
};
GameNames Game_RegisteredNames();

// An instance variable of an instance, a global.
inline ScriptValue& Var(CInstance* instance, GameVar variable)
{
    return ObjectSlot(instance, variable.slot);
}
inline ScriptValue& Global(GameVar variable)
{
    return GlobalSlot(variable.slot);
}

// A built-in variable of an instance (arrays such as alarm take an index).
UnitValue Get(CInstance* instance, const VariableNameRecord& variable, int arrayIndex = ARRAY_INDEX_NONE);
void Set(CInstance* instance, const VariableNameRecord& variable, const ScriptValue& value,
         int arrayIndex = ARRAY_INDEX_NONE);
inline void Set(CInstance* instance, const VariableNameRecord& variable, double value,
                int arrayIndex = ARRAY_INDEX_NONE)
{
    Set(instance, variable, ScriptValue::Real(value), arrayIndex);
}

// `target.variable` for a target that is an object index, an instance id or
// one of the special targets (a read takes the first instance, a write goes
// to every one, as in the game's scripts).
UnitValue GetOf(int target, GameVar variable, int arrayIndex = ARRAY_INDEX_NONE);
void SetOf(int target, GameVar variable, const ScriptValue& value, int arrayIndex = ARRAY_INDEX_NONE);
UnitValue GetOf(int target, const VariableNameRecord& variable, int arrayIndex = ARRAY_INDEX_NONE);
void SetOf(int target, const VariableNameRecord& variable, const ScriptValue& value,
           int arrayIndex = ARRAY_INDEX_NONE);

// A value as a number (bools their payload, undefined NaN) or as a whole
// number (truncated; NaN is 0, beyond the int range the nearest end).
inline double Real(const ScriptValue& value)
{
    return Value_ToNumber(value);
}
int Int(const ScriptValue& value);
// The truth of a value as conditions read it (above 0.5 for numbers).
bool Truth(const ScriptValue& value);

// Calls a built-in or a script and answers its result.
template <typename... Args>
UnitValue Call(const FunctionNameRecord& function, CInstance* self, CInstance* other, const Args&... args)
{
    UnitValue result;
    CallBuiltIn(function, self, other, result, args...);
    return result;
}
template <typename... Args>
UnitValue Run(int scriptIndex, CInstance* self, CInstance* other, const Args&... args)
{
    UnitValue result;
    CallScript(scriptIndex, self, other, result, args...);
    return result;
}
