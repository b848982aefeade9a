// The variable built-ins: read, write and test a variable named only at run
// time. A name the compiled code gave a slot reaches that slot; any other
// user name lives in the object's named variables, so a value written by
// name is always read back by name. The local forms reach self's built-in
// rows too (variable_local_set("speed", 4) goes through the speed setter).
// The exists forms answer whether the read succeeds: a slot always reads,
// and a name never set reads as a missing named variable.

#include "core/VariableFunctions.h"

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/InstanceHooks.h"
#include "core/RunnerOptions.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "core/VariableList.h"
#include "core/ZxObjectBase.h"

namespace
{

// Negative indices pass to the value layer; 32000 and more are refused.
bool IndexAllowed(int32_t index)
{
    if (index < ARRAY_ROW_WIDTH) return true;
    Error_Report("Array index >= 32000", false);
    return false;
}

// The element index of the array forms from the arguments after the name
// (one index, or two forming i * 32000 + j); false when one is refused.
bool ElementIndex(ScriptValue* args, int indexCount, int32_t* index)
{
    if (indexCount == 0)
    {
        *index = ARRAY_INDEX_NONE;
        return true;
    }
    int32_t i = ZXGI32(args, 1);
    if (!IndexAllowed(i)) return false;
    if (indexCount == 1)
    {
        *index = i;
        return true;
    }
    int32_t j = ZXGI32(args, 2);
    if (!IndexAllowed(j)) return false;
    *index = static_cast<int32_t>(static_cast<int64_t>(i) * ARRAY_ROW_WIDTH + j);
    return true;
}

// Whether the object has a slot or a named variable for the name.
bool HoldsName(ZxObjectBase& object, const char* name)
{
    int slot = Variable_SlotByName(&object, name);
    if (object.slots != nullptr && slot >= 0 && slot < object.slotCount) return true;
    return object.properties->FindByName(name) != nullptr;
}

// A name never set reads as a missing named variable does: 0, or 12345678.9
// and a failed read under the unset-variable option.
bool ReadMissing(ScriptValue* out)
{
    if (!g_RunnerOptions.unsetVariableValue)
    {
        out->SetReal(0.0);
        return true;
    }
    out->SetReal(CVariableList::kUnsetVariableValue);
    return false;
}

// Where a named variable lives: a built-in row of self (local forms of an
// instance only: a script object run as self has none of an instance's
// fields), or a user variable of the object.
struct NamedTarget
{
    ZxObjectBase* object;
    CInstance* self; // set for the local forms
    const char* name;

    int BuiltInRow() const { return ZxObjectBase_IsInstance(self) ? Variable_BuiltIn_Find(name) : -1; }
    bool Get(int32_t index, ScriptValue* out) const
    {
        if (object == nullptr) return false;
        int row = BuiltInRow();
        if (row >= 0) return Variable_GetValue(self, row, index, out);
        if (!HoldsName(*object, name)) return ReadMissing(out);
        return Variable_GetNamed(object, name, index, out);
    }
    void Set(int32_t index, const ScriptValue* in) const
    {
        if (object == nullptr) return;
        int row = BuiltInRow();
        if (row >= 0)
        {
            Variable_SetValue(self, row, index, in);
        }
        else
        {
            Variable_SetNamed(object, name, index, in);
        }
    }
};

// The target named by argument 0; false when it holds no text, which the
// converter has reported.
bool TargetOf(ScriptValue* args, CInstance* self, bool local, NamedTarget* target)
{
    const char* name = ZXGS(args, 0);
    if (name == nullptr) return false;
    if (local)
    {
        *target = {Instances_Hooks().objectOf(self), self, name};
    }
    else
    {
        *target = {g_GlobalObject, nullptr, name};
    }
    return true;
}

template <int IndexCount, bool Local> void GetForm(ScriptValue& result, CInstance* self, ScriptValue* args)
{
    NamedTarget target{};
    int32_t index = ARRAY_INDEX_NONE;
    if (!TargetOf(args, self, Local, &target) || !ElementIndex(args, IndexCount, &index)) return;
    target.Get(index, &result);
}

template <int IndexCount, bool Local> void SetForm(CInstance* self, ScriptValue* args)
{
    NamedTarget target{};
    int32_t index = ARRAY_INDEX_NONE;
    if (!TargetOf(args, self, Local, &target) || !ElementIndex(args, IndexCount, &index)) return;
    target.Set(index, &args[IndexCount + 1]);
}

template <bool Local> void ExistsForm(ScriptValue& result, CInstance* self, ScriptValue* args)
{
    NamedTarget target{};
    ScriptValue temporary = ScriptValue::Unset();
    bool found = TargetOf(args, self, Local, &target) && target.Get(ARRAY_INDEX_NONE, &temporary);
    temporary.Free();
    result.SetReal(found ? 1 : 0);
}

} // namespace

void F_VariableGlobalExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ExistsForm<false>(result, nullptr, args);
}
void F_VariableGlobalGet(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    GetForm<0, false>(result, nullptr, args);
}
void F_VariableGlobalArrayGet(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    GetForm<1, false>(result, nullptr, args);
}
void F_VariableGlobalArray2Get(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    GetForm<2, false>(result, nullptr, args);
}
void F_VariableGlobalSet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    SetForm<0, false>(nullptr, args);
}
void F_VariableGlobalArraySet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    SetForm<1, false>(nullptr, args);
}
void F_VariableGlobalArray2Set(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    SetForm<2, false>(nullptr, args);
}

void F_VariableLocalExists(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    ExistsForm<true>(result, self, args);
}
void F_VariableLocalGet(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    GetForm<0, true>(result, self, args);
}
void F_VariableLocalArrayGet(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    GetForm<1, true>(result, self, args);
}
void F_VariableLocalArray2Get(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    GetForm<2, true>(result, self, args);
}
void F_VariableLocalSet(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    SetForm<0, true>(self, args);
}
void F_VariableLocalArraySet(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    SetForm<1, true>(self, args);
}
void F_VariableLocalArray2Set(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    SetForm<2, true>(self, args);
}

// The variable rows of the "Misc.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kVariableFunctions[] = {
    {"variable_global_exists", F_VariableGlobalExists, 1, 0},
    {"variable_global_get", F_VariableGlobalGet, 1, 0},
    {"variable_global_array_get", F_VariableGlobalArrayGet, 2, 0},
    {"variable_global_array2_get", F_VariableGlobalArray2Get, 3, 0},
    {"variable_global_set", F_VariableGlobalSet, 2, 0},
    {"variable_global_array_set", F_VariableGlobalArraySet, 3, 0},
    {"variable_global_array2_set", F_VariableGlobalArray2Set, 4, 0},
    {"variable_local_exists", F_VariableLocalExists, 1, 0},
    {"variable_local_get", F_VariableLocalGet, 1, 0},
    {"variable_local_array_get", F_VariableLocalArrayGet, 2, 0},
    {"variable_local_array2_get", F_VariableLocalArray2Get, 3, 0},
    {"variable_local_set", F_VariableLocalSet, 2, 0},
    {"variable_local_array_set", F_VariableLocalArraySet, 3, 0},
    {"variable_local_array2_set", F_VariableLocalArray2Set, 4, 0},
};

void InitFunctions_Variables()
{
    Function_AddTable(kVariableFunctions);
}
