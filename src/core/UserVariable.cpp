/*
 * Gives user variables their ids, remembers the names behind them, and reads, writes and deletes
 * the variables on the global object and along the scope chain. An id is kUserVariableBase plus a
 * slot; smaller ids go to the built-in variables. Below bytecode version 15 one name table serves
 * all scopes; from 15 on globals, instances and locals have their own. The tables and counts live
 * in g_UserVariables. Variable_SizeNameTables must run before Variable_RegisterName for names to
 * be kept, and Variable_CreateGlobalObject before Variable_GetGlobal and Variable_SetGlobal, which
 * use g_GlobalObject without a null test.
 */
#include "core/UserVariable.h"

#include <algorithm>
#include <cstring>

#include "core/BuiltInFunction.h"
#include "core/ChunkData.h"
#include "core/Code.h"
#include "core/ScriptValue.h"
#include "core/Variable.h"
#include "core/VariableList.h"
#include "core/ZxObjectBase.h"

UserVariableState g_UserVariables;
ZxObjectBase* g_GlobalObject = nullptr;
ZxObjectBase* g_CurrentScope = nullptr;

namespace
{

int FindIn(const std::vector<std::string>& table, const char* name)
{
    for (size_t i = 0; i < table.size(); ++i)
    {
        // Sizing a table leaves empty strings in slots not yet registered; skipping them keeps an
        // empty name from matching such a gap. Of duplicate names the lowest slot wins.
        if (!table[i].empty() && table[i] == name) return static_cast<int>(i);
    }
    return -1;
}

const char* EntryOrUnknown(const std::vector<std::string>& table, int n, int count)
{
    // Both limits matter: Variable_SizeNameTables can set a count below the size of a table it did
    // not shrink. The pointer returned below points into the table and lasts only until that entry
    // or the table changes.
    if (n < 0 || n >= count || n >= static_cast<int>(table.size())) return kUnknownVariableName;
    return table[static_cast<size_t>(n)].c_str();
}

bool IsInstanceScope(int scope)
{
    // A scope number above kUserVariableBase is taken as an instance scope too, so it is looked up
    // in the instance names.
    return scope == kScopeInstance || scope == kScopeInstanceAlt1 || scope == kScopeInstanceAlt2 ||
           scope > kUserVariableBase;
}

} // namespace

VariableId Variable_FindName(const char* name)
{
    auto& names = g_UserVariables.variableNames;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (names[i] == name) return kUserVariableBase + static_cast<int>(i);
    }
    return -1;
}

VariableId Variable_FindOrAddName(const char* name)
{
    VariableId id = Variable_FindName(name);
    if (id >= 0) return id;
    g_UserVariables.variableNames.emplace_back(name);
    // The size already includes the new name, hence the minus one: the third name gets
    // kUserVariableBase + 2, the same id Variable_FindName works out from its index. Names are
    // only added at the end, so ids given out earlier keep their meaning.
    return kUserVariableBase + static_cast<int>(g_UserVariables.variableNames.size()) - 1;
}

VariableId Variable_IdByName(const char* name)
{
    // Built-in names come first, so a user variable cannot take over the name of a built-in one.
    int builtIn = Variable_BuiltIn_Find(name);
    return builtIn >= 0 ? builtIn : Variable_FindOrAddName(name);
}

void Variable_SizeNameTables(int globalCount, int instanceCount)
{
    auto& state = g_UserVariables;
    // The tables only grow, which keeps names registered before a repeated call. The counts below
    // are set even when smaller, and lookups by id then refuse slots past them.
    if (globalCount > static_cast<int>(state.globalNames.size()))
        state.globalNames.resize(static_cast<size_t>(globalCount));
    if (instanceCount > static_cast<int>(state.instanceNames.size()))
        state.instanceNames.resize(static_cast<size_t>(instanceCount));
    state.globalNameCount = globalCount;
    state.instanceNameCount = instanceCount;
}

VariableId Variable_RegisterName(const char* name, int scope, int slot)
{
    if (scope == kScopeBuiltIn) return Variable_BuiltIn_Find(name);
    auto store = [&](std::vector<std::string>& table)
    {
        // A slot beyond the sized table is still a valid id; only its name is not kept.
        if (slot >= 0 && slot < static_cast<int>(table.size())) table[static_cast<size_t>(slot)] = name;
    };
    // Other scopes store no name, but still get an id worked out from the slot.
    if (scope == kScopeGlobal) store(g_UserVariables.globalNames);
    if (scope == kScopeInstance) store(g_UserVariables.instanceNames);
    // Ids are 32-bit words: a slot from a damaged container that carries the
    // id past the largest wraps to a negative id, which the caller refuses.
    return static_cast<VariableId>(static_cast<uint32_t>(kUserVariableBase) + static_cast<uint32_t>(slot));
}

int Variable_GlobalSlotByName(const char* name)
{
    return FindIn(g_UserVariables.globalNames, name);
}

int Variable_InstanceSlotByName(const char* name)
{
    return FindIn(g_UserVariables.instanceNames, name);
}

int Variable_SlotByName(const ZxObjectBase* object, const char* name)
{
    // The global object's slots follow the global numbering only while the object model is
    // inactive; once it is active they are found through the instance names, like those of other
    // objects.
    if (object == g_GlobalObject && !g_UserVariables.objectModelActive)
        return Variable_GlobalSlotByName(name);
    return Variable_InstanceSlotByName(name);
}

const char* Variable_NameById(const char* codeName, int scope, VariableId id)
{
    if (id < kUserVariableBase) return Variable_BuiltIn_Name(id);
    const auto& state = g_UserVariables;
    int n = id - kUserVariableBase;
    // These versions number user variables in one table, so the scope plays no part.
    if (g_BytecodeVersion < 15)
    {
        return EntryOrUnknown(state.variableNames, n, static_cast<int>(state.variableNames.size()));
    }
    if (scope == kScopeGlobal) return EntryOrUnknown(state.globalNames, n, state.globalNameCount);
    if (scope == kScopeLocal || scope == kScopeLocalAlt)
    {
        for (const auto& entry : state.localNames)
        {
            // Local slots start again in each code entry, so a number means nothing without the
            // code's name; a null codeName therefore ends in the unknown name.
            if (codeName != nullptr && entry.codeName == codeName)
                return EntryOrUnknown(entry.names, n, static_cast<int>(entry.names.size()));
        }
        return kUnknownVariableName;
    }
    if (IsInstanceScope(scope)) return EntryOrUnknown(state.instanceNames, n, state.instanceNameCount);
    return kUnknownVariableName;
}

VariableId Variable_IdByNameInScope(int scope, const char* name)
{
    const int builtIn = Variable_BuiltIn_Find(name);
    if (builtIn >= 0) return builtIn;
    // Unlike Variable_IdByName this only looks: an unknown name gives -1 and is not added.
    if (g_BytecodeVersion < 15) return Variable_FindName(name);
    const auto& state = g_UserVariables;
    int n = -1;
    int count = 0;
    if (scope == kScopeGlobal)
    {
        n = FindIn(state.globalNames, name);
        count = state.globalNameCount;
    }
    else if (IsInstanceScope(scope))
    {
        n = FindIn(state.instanceNames, name);
        count = state.instanceNameCount;
    }
    // A name can still stand in the table beyond the current count, and is then refused. Local
    // scopes set neither value, so they end here with -1.
    return n >= 0 && n < count ? kUserVariableBase + n : -1;
}

bool Variable_LoadLocalNames(const ChunkData& data, size_t offset)
{
    auto word = [&](size_t at) { return data.ChunkU32(at); };
    // The layout is a count, then for each code entry its number of locals and a reference to its
    // name, followed by 8 bytes per local. An entry with 3 locals takes 8 + 24 = 32 bytes.
    auto count = word(offset);
    if (!count) return false;
    offset += 4;
    // Filled on the side and moved into the state at the end, so a failure halfway leaves the
    // earlier local names untouched.
    std::vector<LocalVariableNames> table;
    for (uint32_t i = 0; i < *count; ++i)
    {
        auto localCount = word(offset);
        auto codeName = word(offset + 4);
        if (!localCount || !codeName) return false;
        offset += 8;
        // Each local takes 8 bytes: a bound on the count before anything is reserved.
        if (!data.InChunk(offset, size_t{*localCount} * 8)) return false;
        LocalVariableNames entry;
        if (*codeName != 0)
        {
            const char* text = data.StringAt(*codeName);
            if (text == nullptr) return false;
            entry.codeName = text;
        }
        entry.names.reserve(*localCount);
        for (uint32_t k = 0; k < *localCount; ++k, offset += 8)
        {
            // Reading the word without a test relies on the InChunk check above, which covered all
            // the pairs of this entry.
            uint32_t nameRef = *word(offset + 4); // the stored local index is not used
            // A zero reference becomes an empty name instead of being skipped, since a name's
            // place in the list is its slot.
            const char* text = nameRef != 0 ? data.StringAt(nameRef) : "";
            if (text == nullptr) return false;
            entry.names.emplace_back(text);
        }
        table.push_back(std::move(entry));
    }
    g_UserVariables.localNames = std::move(table);
    return true;
}

void Variable_Names_Free() {}

void Variable_ResetGlobalDeclared()
{
    // Also clears marks set earlier, so no global counts as declared afterwards.
    g_UserVariables.globalDeclared.assign(kGlobalDeclaredSize, 0);
}

bool Variable_GlobalIsDeclared(VariableId id)
{
    // Widened first, because subtracting the base from a very negative 32-bit id could overflow.
    long long n = static_cast<long long>(id) - kUserVariableBase;
    const auto& declared = g_UserVariables.globalDeclared;
    return n >= 0 && n < static_cast<long long>(declared.size()) && declared[static_cast<size_t>(n)] != 0;
}

// ---- the global object and access to variables through it ----

namespace
{

bool IsSet(const ScriptValue& value)
{
    return value.Kind() != VALUE_KIND_UNSET;
}

// The slot of a user id inside an object's slot array; null beyond it.
ScriptValue* SlotFor(ZxObjectBase* object, VariableId id)
{
    // Ids of built-in variables lie below the base and give a negative slot, so they end in null
    // as well. With slotCount 4 the ids from the base to the base + 3 have a slot.
    long long slot = static_cast<long long>(id) - kUserVariableBase;
    if (object->slots == nullptr || slot < 0 || slot >= object->slotCount) return nullptr;
    return &object->slots[slot];
}

// A name of a built-in function reads as a function object that calls it.
bool MakeFunctionObject(const char* name, ScriptValue* out)
{
    int index = -1;
    if (!Function_Find(name, &index) || index < 0 || index >= Function_Count()) return false;
    BuiltInFunction* record = nullptr;
    BuiltInRoutine routine = nullptr;
    int argumentCount = 0;
    int flag = 0;
    Function_GetByIndex(index, &record, &routine, &argumentCount, &flag);
    // Nothing is cached here: each read that ends in a function name allocates another object. The
    // routine's address is kept under "[[Call_Cpp]]".
    ZxObjectBase* object = ObjectPool_Alloc(g_UserVariables.instanceSlotCount, VALUE_KIND_UNSET);
    object->AddPointerProperty("[[Call_Cpp]]", reinterpret_cast<void*>(routine), 0);
    out->SetObject(object);
    return true;
}

// Assignment that keeps the slot's flags; a slot assigned for the first time
// gets the flags of a new variable.
void AssignKeepingFlags(ScriptValue& slot, const ScriptValue& in, int arrayIndex)
{
    // The kind and the flags are read before the assignment, which may change both.
    bool wasUnset = !IsSet(slot);
    uint32_t flags = slot.flags;
    ScriptValue::SetIndexed(slot, in, arrayIndex);
    slot.flags = wasUnset ? VALUE_FLAGS_NEW_VARIABLE : flags;
}

// Where a variable lives along the scope chain.
struct ScopedVariable
{
    ZxObjectBase* scope = nullptr;
    ScriptValue* slot = nullptr;
    CVariableNode* node = nullptr;
};

// Whether a name is one of the script object model's internal entries
// ("[[Class]]", "[[Call_Cpp]]" and the rest), which are no variables.
bool IsObjectModelInternalName(const char* name)
{
    return name[0] == '[' && name[1] == '[';
}

// The script object model keeps what an object's internal entries and its
// "length" tell in the object's marks. A write or delete by name made here
// may change them, so the marks are forgotten and looked up by name again.
void ForgetModelMarksOfName(ZxObjectBase* object, const char* name)
{
    if (IsObjectModelInternalName(name) || std::strcmp(name, "length") == 0) object->modelMarks = 0;
}

// Walks from the current scope outwards and stops at the first one where the variable is set,
// trying the slot before the property of that name. So an inner variable hides an outer one, while
// an unset one hides nothing. At most one of slot and node is filled in; both are null when the
// chain has no such variable.
ScopedVariable FindScoped(VariableId id, int arrayIndex, bool forRead)
{
    const char* name = nullptr;
    for (ZxObjectBase* scope = g_CurrentScope; scope != nullptr; scope = scope->outer)
    {
        if (ScriptValue* slot = SlotFor(scope, id))
        {
            bool set = IsSet(*slot);
            // A read of an array element needs that element to be set, or the search goes on
            // outwards. A write does not ask this, because it may be about to create the element.
            if (set && forRead && arrayIndex != ARRAY_INDEX_NONE)
            {
                ScriptValue element;
                set = ScriptValue::GetIndexed(element, *slot, arrayIndex) && IsSet(element);
                element.Free();
            }
            if (set) return {scope, slot, nullptr};
        }
        // Looked up only once a slot has failed to answer, then kept for the outer scopes.
        if (name == nullptr) name = Variable_NameById(nullptr, kScopeInstanceAlt2, id);
        CVariableNode* node = scope->properties->FindByName(name);
        if (node != nullptr && IsSet(node->value)) return {scope, nullptr, node};
    }
    return {};
}

} // namespace

void Variable_CreateGlobalObject()
{
    if (g_GlobalObject != nullptr) return;
    // The object may be addressed by global or by instance slot numbers, so it gets room for the
    // larger range: 10 globals and 25 instance variables give 25 slots.
    int slots = std::max(g_UserVariables.globalSlotCount, g_UserVariables.instanceSlotCount);
    g_GlobalObject = new ZxObjectBase(slots, VALUE_KIND_UNSET);
    g_CurrentScope = g_GlobalObject;
}

void Variable_FreeGlobalObject()
{
    // Both pointers are cleared after the delete, whatever scope was current, so that neither is
    // left pointing at the freed object.
    delete g_GlobalObject;
    g_GlobalObject = nullptr;
    g_CurrentScope = nullptr;
}

// Tries the slot, or the property stored under the id when the id has no slot, then a property of
// that name, and last a built-in function of that name. A global object without slots answers from
// its properties by id alone.
bool Variable_GetGlobal(VariableId id, int arrayIndex, ScriptValue* out)
{
    ZxObjectBase* global = g_GlobalObject;
    if (global->slots == nullptr) return global->properties->GetValue(id, arrayIndex, out);
    bool answer = false;
    if (ScriptValue* slot = SlotFor(global, id))
    {
        answer = ScriptValue::GetIndexed(*out, *slot, arrayIndex);
        if (IsSet(*out)) return answer;
    }
    else if (CVariableNode* node = global->properties->FindById(id))
    {
        // Ids beyond the slot array are stored under the id by the setter.
        return ScriptValue::GetIndexed(*out, node->value, arrayIndex);
    }
    const char* name = Variable_NameById(nullptr, kScopeGlobal, id);
    if (CVariableNode* node = global->properties->FindByName(name))
    {
        *out = node->value;
        return true;
    }
    if (MakeFunctionObject(name, out)) return true;
    // Nothing was found by name either, so the slot's own answer stands; it is false when the id
    // had no slot.
    return answer;
}

bool Variable_SetGlobal(VariableId id, int arrayIndex, const ScriptValue* in)
{
    ZxObjectBase* global = g_GlobalObject;
    ScriptValue* slot = global->slots != nullptr ? SlotFor(global, id) : nullptr;
    if (slot == nullptr)
    {
        // Stored under the id, not the name, because that is the key Variable_GetGlobal uses for
        // ids without a slot.
        global->properties->SetValue(id, arrayIndex, in);
        return true;
    }
    AssignKeepingFlags(*slot, *in, arrayIndex);
    return true;
}

bool Variable_GetScoped(VariableId id, int arrayIndex, ScriptValue* out)
{
    *out = ScriptValue::Unset();
    ScopedVariable found = FindScoped(id, arrayIndex, true);
    if (found.slot != nullptr)
    {
        ScriptValue::GetIndexed(*out, *found.slot, arrayIndex);
    }
    else if (found.node != nullptr)
    {
        *out = found.node->value;
    }
    if (IsSet(*out)) return true;
    // A variable hides a built-in function of the same name, since the function is tried only when
    // the chain gave no value.
    return MakeFunctionObject(Variable_NameById(nullptr, kScopeInstanceAlt2, id), out);
}

bool Variable_SetScoped(VariableId id, int arrayIndex, const ScriptValue* in)
{
    ScopedVariable found = FindScoped(id, arrayIndex, false);
    if (found.slot != nullptr)
    {
        AssignKeepingFlags(*found.slot, *in, arrayIndex);
        return true;
    }
    if (found.node != nullptr)
    {
        ForgetModelMarksOfName(found.scope, Variable_NameById(nullptr, kScopeInstanceAlt2, id));
        AssignKeepingFlags(found.node->value, *in, arrayIndex);
        return true;
    }
    // The variable is set nowhere along the chain, so it is made in the current scope, not in the
    // global one. Having no scope at all is the only case that fails.
    if (g_CurrentScope == nullptr) return false;
    if (ScriptValue* slot = SlotFor(g_CurrentScope, id))
    {
        AssignKeepingFlags(*slot, *in, arrayIndex);
    }
    else
    {
        g_CurrentScope->properties->SetValue(id, arrayIndex, in);
    }
    return true;
}

// Answers false only for a variable that exists and lacks the configurable flag; deleting one that
// is not there counts as done.
bool Variable_DeleteScoped(VariableId id, int arrayIndex)
{
    if (g_CurrentScope == nullptr) return true;
    ScopedVariable found = FindScoped(id, arrayIndex, false);
    if (found.slot != nullptr)
    {
        if ((found.slot->flags & VALUE_FLAG_CONFIGURABLE) == 0) return false;
        // A slot's position is its variable's id, so the slot cannot be taken out of the array;
        // the unset value is written into it instead.
        ScriptValue::SetIndexed(*found.slot, ScriptValue::Unset(), arrayIndex);
        return true;
    }
    if (found.node != nullptr)
    {
        if ((found.node->value.flags & VALUE_FLAG_CONFIGURABLE) == 0) return false;
        ForgetModelMarksOfName(found.scope, Variable_NameById(nullptr, kScopeInstanceAlt2, id));
        // A property leaves the list as a whole, whatever arrayIndex says.
        found.scope->properties->Remove(found.node);
    }
    return true;
}

bool Variable_GetNamed(ZxObjectBase* object, const char* name, int arrayIndex, ScriptValue* out)
{
    int slot = Variable_SlotByName(object, name);
    if (object->slots != nullptr && slot >= 0 && slot < object->slotCount)
        return ScriptValue::GetIndexed(*out, object->slots[slot], arrayIndex);
    CVariableNode* node = object->properties->FindByName(name);
    if (node == nullptr) return false;
    return ScriptValue::GetIndexed(*out, node->value, arrayIndex);
}

void Variable_SetNamed(ZxObjectBase* object, const char* name, int arrayIndex, const ScriptValue* in)
{
    // An internal entry is the object model's own record (a routine it calls
    // through, the class its fast paths trust), never a variable to set.
    if (IsObjectModelInternalName(name)) return;
    ForgetModelMarksOfName(object, name);
    int slot = Variable_SlotByName(object, name);
    // An object may have fewer slots than there are known names. The value then goes to a
    // property, where Variable_GetNamed finds it because it makes the same range test.
    if (object->slots != nullptr && slot >= 0 && slot < object->slotCount)
    {
        ScriptValue::SetIndexed(object->slots[slot], *in, arrayIndex);
        return;
    }
    CVariableNode* node = object->properties->FindByName(name);
    if (node == nullptr)
    {
        // The node joins the list before it has its value, so new and existing properties share
        // the assignment below.
        node = CVariableList_NewNamedNode(name);
        object->properties->Insert(node);
    }
    ScriptValue::SetIndexed(node->value, *in, arrayIndex);
}

// Drops the global object, the current scope, the name tables and the counts together. Ids handed
// out earlier no longer have a name here, and the global object must be created again before
// globals are used.
void Variable_ResetUserState()
{
    Variable_FreeGlobalObject();
    g_UserVariables = UserVariableState{};
}
