/*
 * Reads and writes script variables by id, by slot or by target, and holds the table of built-in
 * rows, where a row's index is the variable's id. Registration routines fill the table through
 * Variable_BuiltIn_Add while Variable_BuiltIn_Init runs; before that, built-in ids fail. A call by
 * target first resolves the target to instances, one for a read and each qualifying one for a
 * write, then reaches the variable through its id or slot. User ids go to the object's slot array
 * when they fit it and to its named variables otherwise.
 */
#include "core/Variable.h"

#include <cstring>

#include "core/Error.h"
#include "core/InstanceHooks.h"
#include "core/MemoryManager.h"
#include "core/SharedString.h"
#include "core/ShellHooks.h"
#include "core/VariableList.h"
#include "core/ZxObjectBase.h"

BuiltInVariable g_BuiltInVariables[kBuiltInVariableCapacity];
// Also the id that the next Variable_BuiltIn_Add hands out, since rows are filled without gaps.
int g_BuiltInVariableCount = 0;
bool g_NoInstanceFound = false;

namespace
{

// The rows Variable_BuiltIn_Init registers: the runner installs the standard
// ones at start-up, a test may choose others.
const BuiltInVariableRegistration* g_Registrations = nullptr;
int g_RegistrationCount = 0;

const InstanceHooks& Instances()
{
    return Instances_Hooks();
}

// The test for instances met while walking a list; an id named directly goes through InstanceById,
// which asks isDestroyed instead.
bool Qualifies(const CInstance* instance)
{
    return instance != nullptr && Instances().isLive(instance);
}

// An instance named by id qualifies unless it is marked.
CInstance* InstanceById(int id)
{
    CInstance* instance = Instances().findById(id);
    return instance != nullptr && !Instances().isDestroyed(instance) ? instance : nullptr;
}

// Calls visit on each qualifying candidate of an object index, in order, until
// it answers false. The activation list is looked at only for reads.
template <typename Visit> void ForEachObjectCandidate(int objectIndex, bool withActivation, Visit visit)
{
    // An instance that does not qualify answers true, so the walk steps over it rather than ending
    // there.
    auto qualifying = [&](CInstance* instance) { return !Qualifies(instance) || visit(instance); };
    Instances_ForEachOfObject(objectIndex, withActivation, qualifying);
}

template <typename Visit> void ForEachAllCandidate(Visit visit)
{
    auto qualifying = [&](CInstance* instance) { return !Qualifies(instance) || visit(instance); };
    Instances_ForEachInRoom(qualifying);
}

// The visitor answers false on its first call, which ends the walk, so found holds the first
// qualifying instance or stays null.
CInstance* FirstOfObject(int objectIndex)
{
    CInstance* found = nullptr;
    ForEachObjectCandidate(objectIndex, true,
                           [&](CInstance* instance)
                           {
                               found = instance;
                               return false;
                           });
    return found;
}

CInstance* FirstOfAll()
{
    CInstance* found = nullptr;
    ForEachAllCandidate(
        [&](CInstance* instance)
        {
            found = instance;
            return false;
        });
    return found;
}

// The instance a read by target uses, null when none qualifies.
CInstance* ReadTarget(int target)
{
    if (target >= kFirstInstanceId) return InstanceById(target);
    if (target >= 0) return FirstOfObject(target);
    if (target == kTargetAll) return FirstOfAll();
    // The remaining negative targets, such as kTargetSelf and kTargetOther, are not resolved here
    // and read as no instance.
    return nullptr;
}

// Every instance a write by target reaches, in order.
template <typename Visit> void ForEachWriteTarget(int target, Visit visit)
{
    // A visit returns nothing, so this wrapper answers true to carry the walk past the first
    // instance.
    auto always = [&](CInstance* instance)
    {
        visit(instance);
        return true;
    };
    if (target >= kFirstInstanceId)
    {
        if (CInstance* instance = InstanceById(target)) visit(instance);
    }
    else if (target >= 0)
    {
        // FirstOfObject passes true here; a write passes false and so leaves the activation list
        // out.
        ForEachObjectCandidate(target, false, always);
    }
    else if (target == kTargetAll)
    {
        ForEachAllCandidate(always);
    }
}

// The slot of a user id in an object with a slot array; -1 when the id lies
// beyond it (such a variable lives in the named variables instead).
int SlotOfId(const ZxObjectBase* object, VariableId id)
{
    // Widened before the subtraction so that a very low id cannot overflow. With a base of 100000
    // and a slotCount of 5, id 100003 gives slot 3, while id 100007 gives 7 and so -1.
    long long slot = static_cast<long long>(id) - kUserVariableBase;
    return slot >= 0 && slot < object->slotCount ? static_cast<int>(slot) : -1;
}

// A slot number from compiled code; null beyond the instance's slot array.
ScriptValue* SlotOf(CInstance* instance, int slot)
{
    ZxObjectBase* object = Instances().objectOf(instance);
    if (object->slots == nullptr || slot < 0 || slot >= object->slotCount) return nullptr;
    return &object->slots[slot];
}

// Frees every row's name and empties the table.
void ClearBuiltInRows()
{
    // Walks the whole capacity, not just the rows in use, so each name is null afterwards and
    // Variable_BuiltIn_Add finds no old name to release.
    for (BuiltInVariable& row : g_BuiltInVariables)
    {
        MemoryManager::Free(row.name);
        row = {};
    }
    g_BuiltInVariableCount = 0;
}

} // namespace

void Variable_BuiltIn_Add(const char* name, BuiltInGetter getter, BuiltInSetter setter, int8_t argument,
                          BuiltInField field)
{
    // A full table drops the new row after the message; with 500 rows the ids run from 0 to 499.
    if (g_BuiltInVariableCount >= kBuiltInVariableCapacity)
    {
        Shell_ShowMessage("INTERNAL ERROR: Adding too many variables");
        return;
    }
    BuiltInVariable& row = g_BuiltInVariables[g_BuiltInVariableCount];
    MemoryManager::Free(row.name);
    row.name = String_Dup(name);
    row.getter = getter;
    row.setter = setter;
    // Variable_SetValue tests this flag rather than the setter pointer, so the two must agree.
    row.settable = setter != nullptr;
    row.argument = argument;
    row.field = field;
    ++g_BuiltInVariableCount;
}

// Compares exact, case-sensitive text from row 0 upwards, so a name registered twice answers with
// its lower row. The answer can be used as a VariableId.
int Variable_BuiltIn_Find(const char* name)
{
    for (int i = 0; i < g_BuiltInVariableCount; ++i)
    {
        const char* rowName = g_BuiltInVariables[i].name;
        if (rowName != nullptr && std::strcmp(rowName, name) == 0) return i;
    }
    return -1;
}

// The text belongs to the table and is freed when the rows are cleared, so the pointer must not be
// kept across Variable_BuiltIn_Init or Variable_BuiltIn_Free.
const char* Variable_BuiltIn_Name(int index)
{
    if (index < 0 || index >= g_BuiltInVariableCount) return kUnknownBuiltInVariableName;
    return g_BuiltInVariables[index].name;
}

// Keeps only the pointer, so the array must still exist at each later Variable_BuiltIn_Init; rows
// already in the table stay until then.
void Variable_BuiltIn_SetRegistrations(const BuiltInVariableRegistration* routines, int count)
{
    g_Registrations = routines;
    g_RegistrationCount = count;
}

void Variable_BuiltIn_Init()
{
    // A start-up that finds the rows of an earlier one (no shut-down between)
    // registers them afresh without losing the earlier names.
    ClearBuiltInRows();
    // The order fixes the ids: each routine's rows follow those of the routine before it, so
    // swapping two routines renumbers their variables.
    for (int i = 0; i < g_RegistrationCount; ++i)
        g_Registrations[i]();
}

// The registrations stay set, so a later Variable_BuiltIn_Init fills the table again.
void Variable_BuiltIn_Free()
{
    ClearBuiltInRows();
    g_UserVariables.globalDeclared = {};
}

bool Variable_GetValue(CInstance* self, VariableId id, int arrayIndex, ScriptValue* out)
{
    if (id < kBuiltInVariableLimit)
    {
        // An id past the last row fails: with 160 rows, 159 is the last one that reads.
        if (id < 0 || id >= g_BuiltInVariableCount) return false;
        return g_BuiltInVariables[id].getter(self, arrayIndex, out);
    }
    ZxObjectBase* object = Instances().objectOf(self);
    // -1 stands for both an object without slots and an id beyond them; either way the value is
    // looked up by id in the named variables.
    int slot = object->slots != nullptr ? SlotOfId(object, id) : -1;
    if (slot < 0) return object->properties->GetValue(id, arrayIndex, out);
    return ScriptValue::GetIndexed(*out, object->slots[slot], arrayIndex);
}

// A write to a user variable answers true. A built-in row answers what its setter does, and a
// read-only or unregistered one answers false without calling anything.
bool Variable_SetValue(CInstance* self, VariableId id, int arrayIndex, const ScriptValue* in)
{
    if (id >= kBuiltInVariableLimit)
    {
        ZxObjectBase* object = Instances().objectOf(self);
        int slot = object->slots != nullptr ? SlotOfId(object, id) : -1;
        if (slot < 0)
        {
            object->properties->SetValue(id, arrayIndex, in);
        }
        else
        {
            ScriptValue::SetIndexed(object->slots[slot], *in, arrayIndex);
        }
        return true;
    }
    if (id < 0 || id >= g_BuiltInVariableCount || !g_BuiltInVariables[id].settable) return false;
    return g_BuiltInVariables[id].setter(self, arrayIndex, in);
}

bool Variable_GetBuiltInOf(int target, VariableId id, int arrayIndex, ScriptValue* out)
{
    // Cleared first, so that a set flag after a false answer means this call found no instance.
    g_NoInstanceFound = false;
    CInstance* instance = ReadTarget(target);
    if (instance == nullptr)
    {
        g_NoInstanceFound = true;
        return false;
    }
    return Variable_GetValue(instance, id, arrayIndex, out);
}

bool Variable_SetBuiltInOf(int target, VariableId id, int arrayIndex, const ScriptValue* in)
{
    // Targets such as self and other are turned away without an error; only those that can name
    // instances get as far as the message below.
    if (target < 0 && target != kTargetAll) return false;
    bool answer = false;
    bool written = false;
    ForEachWriteTarget(target,
                       [&](CInstance* instance)
                       {
                           // With several instances, the last one written decides the answer: true
                           // followed by false gives false.
                           answer = Variable_SetValue(instance, id, arrayIndex, in);
                           written = true;
                       });
    // Tracked apart from the answer, because a read-only row also answers false although an
    // instance was found.
    if (!written)
    {
        Error_Raise("Unable to find any instance for object index '%d'", target);
        return false;
    }
    return answer;
}

namespace
{

// True says that the instance has the slot; what GetIndexed answers for the element is not passed
// on.
bool ReadSlot(CInstance* instance, int slot, int arrayIndex, ScriptValue* out)
{
    if (instance == nullptr) return false;
    ScriptValue* value = SlotOf(instance, slot);
    // A slot the instance does not have reads as a missing variable.
    if (value == nullptr) return false;
    ScriptValue::GetIndexed(*out, *value, arrayIndex);
    return true;
}

} // namespace

bool Variable_GetSlotOf(int target, int slot, int arrayIndex, ScriptValue* out)
{
    return ReadSlot(ReadTarget(target), slot, arrayIndex, out);
}

// An instance without the slot is passed over and the others are still written. The answer is true
// for any target that can be written, even when no instance was reached.
bool Variable_SetSlotOf(int target, int slot, int arrayIndex, const ScriptValue* in)
{
    if (target < 0 && target != kTargetAll) return false;
    ForEachWriteTarget(target,
                       [&](CInstance* instance)
                       {
                           if (ScriptValue* value = SlotOf(instance, slot))
                               ScriptValue::SetIndexed(*value, *in, arrayIndex);
                       });
    return true;
}

// An object index is looked up directly and needs no instance. For kTargetAll the first qualifying
// instance supplies the object, and for an instance id that instance does.
const char* Variable_TargetObjectName(int target)
{
    constexpr const char* kUnknown = "<unknown_object>";
    if (target == kTargetAll)
    {
        CInstance* instance = FirstOfAll();
        if (instance == nullptr)
        {
            g_NoInstanceFound = true;
            return kUnknown;
        }
        return Instances().objectName(Instances().objectIndexOf(instance));
    }
    if (target < 0) return kUnknown;
    if (target < kFirstInstanceId) return Instances().objectName(target);
    CInstance* instance = InstanceById(target);
    return instance != nullptr ? Instances().objectName(Instances().objectIndexOf(instance)) : kUnknown;
}
