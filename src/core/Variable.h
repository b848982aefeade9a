#pragma once
// The built-in variable table and access to variables by id. Built-in
// variables are rows of getter and setter routines; user variables (ids from
// 100000) are slots of an object's slot array or, for an object without one,
// entries of its named variables.

#include <cstdint>

#include "core/ScriptValue.h"
#include "core/UserVariable.h"

class CInstance;
class ZxObjectBase;

using BuiltInGetter = bool (*)(CInstance* self, int arrayIndex, ScriptValue* out);
using BuiltInSetter = bool (*)(CInstance* self, int arrayIndex, const ScriptValue* in);

// A number's store into a row of an instance, as the row's setter stores a
// value it has narrowed to that number.
using BuiltInNumberStore = void (*)(CInstance* self, double value);

// The field of an instance that a row's getter reads whole as a real and
// nothing more, a float or an int, and whether its setter only writes a
// number into the float, so that bytecode can take the row's reads (and
// then its stores) in place; no member for rows whose getter does more.
// `numberStore` is the setter's store of a number, for a row whose setter
// does more than that write but only keeps the instance's own derived
// fields in step (runs no script, reports nothing, cannot fail): bytecode
// stores numbers through it rather than through the setter. Null for every
// other row.
struct BuiltInField
{
    float CInstance::*member;
    int CInstance::*intMember;
    bool storedPlainly;
    BuiltInNumberStore numberStore;
};

struct BuiltInVariable
{
    char* name;
    BuiltInGetter getter;
    BuiltInSetter setter; // null: read-only
    bool settable;
    // The running script's argument the row reads whole (argument0 to
    // argument15), so that bytecode can take it in place; one of the marks
    // below for the rows that read the arguments otherwise; -1 for other rows.
    int8_t argument;
    BuiltInField field;
};

// The rows that read the running script's arguments other than whole:
// `argument[k]`, the argument its index names, and `argument_count`.
constexpr int8_t kArgumentRowByIndex = -2;
constexpr int8_t kArgumentRowCount = -3;

constexpr int kBuiltInVariableCapacity = 500;
// Ids below this are rows of the table.
constexpr VariableId kBuiltInVariableLimit = 10000;

// Special targets of the accessors by target and of `with`.
constexpr int kTargetSelf = -1;
constexpr int kTargetOther = -2;
constexpr int kTargetAll = -3;
constexpr int kTargetNoone = -4;
constexpr int kTargetGlobal = -5;
constexpr int kTargetSelfAlt = -6;
constexpr int kTargetLocal = -7;
constexpr int kFirstInstanceId = 100000;

extern BuiltInVariable g_BuiltInVariables[kBuiltInVariableCapacity];
extern int g_BuiltInVariableCount;
// Set when a read by target found no instance; read by the bytecode interpreter.
extern bool g_NoInstanceFound;

// Table.
void Variable_BuiltIn_Add(const char* name, BuiltInGetter getter, BuiltInSetter setter, int8_t argument = -1,
                          BuiltInField field = {});
int Variable_BuiltIn_Find(const char* name);
const char* Variable_BuiltIn_Name(int index);
// Registration routines of the built-in variable families; Variable_BuiltIn_Init
// runs them in order after clearing the table. The runner installs the
// standard ones at start-up (runner/BuiltInVariables.h).
using BuiltInVariableRegistration = void (*)();
void Variable_BuiltIn_SetRegistrations(const BuiltInVariableRegistration* routines, int count);
void Variable_BuiltIn_Init();
void Variable_BuiltIn_Free();

// Access by id, self given.
bool Variable_GetValue(CInstance* self, VariableId id, int arrayIndex, ScriptValue* out);
bool Variable_SetValue(CInstance* self, VariableId id, int arrayIndex, const ScriptValue* in);

// Access by target: -3 all, 0..99999 an object index, 100000 and up an instance id.
bool Variable_GetBuiltInOf(int target, VariableId id, int arrayIndex, ScriptValue* out);
bool Variable_SetBuiltInOf(int target, VariableId id, int arrayIndex, const ScriptValue* in);
bool Variable_GetSlotOf(int target, int slot, int arrayIndex, ScriptValue* out);
bool Variable_SetSlotOf(int target, int slot, int arrayIndex, const ScriptValue* in);
const char* Variable_TargetObjectName(int target);
