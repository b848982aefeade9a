/*
 * Binds names to slots and records, and gives units access to variables through them. Lookups go
 * through one registry, built on first use from the game's lists, and a name that is not found is
 * added behind those already there. Game_RegisteredNames then exposes the collected tables to the
 * link. The Get and Set functions pass a slot or a record's id on to the runtime, while Int and
 * Truth turn script values into C++ ones.
 */
#include "game/GameUnit.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace
{

// Names of one kind, each once, with stable addresses for the link's tables.
struct SlotNames
{
    std::map<std::string, int, std::less<>> slotOf;
    std::vector<const char*> names;

    GameVar Register(const char* name)
    {
        const auto found = slotOf.find(name);
        if (found != slotOf.end()) return GameVar{found->second};
        const int slot = static_cast<int>(names.size());
        const auto added = slotOf.emplace(name, slot).first;
        // Map nodes do not move when others are added, so the key's characters stay valid for the
        // table. The slot taken from names.size() above matches the index this push gives.
        names.push_back(added->first.c_str());
        return GameVar{slot};
    }
};

template <typename Record> struct Records
{
    std::map<std::string, Record*, std::less<>> byName;
    // A deque keeps references to its elements valid when it grows at the end, which the pointers
    // in byName and table and the references handed out rely on.
    std::deque<Record> records;
    // Ends with a null entry at all times: registering B turns {A, null} into {A, B, null}.
    std::vector<Record*> table{nullptr};

    Record& Register(const char* name)
    {
        const auto found = byName.find(name);
        if (found != byName.end()) return *found->second;
        const auto added = byName.emplace(name, nullptr).first;
        // The record points at the map's copy of the name, so the caller's text need not outlive
        // the call.
        Record& record = records.emplace_back(Record{added->first.c_str(), -1});
        added->second = &record;
        table.back() = &record;
        table.push_back(nullptr);
        return record;
    }

    // Takes a record defined elsewhere, keeping its address.
    void Adopt(Record* record)
    {
        byName.emplace(record->name, record);
        table.back() = record;
        table.push_back(nullptr);
    }
};

// Function-local, so that registrations made while other files are being
// initialised find them made. The game's list of names comes first, so each
// listed variable's slot is its place in the list, as the units' constants
// say, whatever else registers before.
struct Registry
{
    SlotNames instance;
    SlotNames global;
    Records<FunctionNameRecord> functions;
    Records<VariableNameRecord> variables;

    Registry()
    {
        for (const char* const* name = g_GameInstanceVariableNames; *name; ++name)
            instance.Register(*name);
        for (const char* const* name = g_GameGlobalNames; *name; ++name)
            global.Register(*name);
        for (FunctionNameRecord* const* record = g_GameBuiltIns; *record; ++record)
            functions.Adopt(*record);
        for (VariableNameRecord* const* record = g_GameBuiltInVariables; *record; ++record)
            variables.Adopt(*record);
    }
};

Registry& TheRegistry()
{
    // Constructed on the first call, whichever function makes it, so the lists are in place before
    // any other name is added.
    static Registry registry;
    return registry;
}

} // namespace

GameVar InstanceVar(const char* name)
{
    return TheRegistry().instance.Register(name);
}

GameVar GlobalVar(const char* name)
{
    return TheRegistry().global.Register(name);
}

const FunctionNameRecord& BuiltIn(const char* name)
{
    return TheRegistry().functions.Register(name);
}

const VariableNameRecord& BuiltInVar(const char* name)
{
    return TheRegistry().variables.Register(name);
}

GameNames Game_RegisteredNames()
{
    // The pointers lead into growing vectors, and a later registration may move those. Take the
    // tables again after registering further names.
    Registry& r = TheRegistry();
    return GameNames{r.instance.names.data(),  static_cast<int>(r.instance.names.size()),
                     r.global.names.data(),    static_cast<int>(r.global.names.size()),
                     r.functions.table.data(), r.variables.table.data()};
}

UnitValue Get(CInstance* instance, const VariableNameRecord& variable, int arrayIndex)
{
    UnitValue value;
    Variable_GetValue(instance, variable.id, arrayIndex, &value);
    return value;
}

void Set(CInstance* instance, const VariableNameRecord& variable, const ScriptValue& value, int arrayIndex)
{
    Variable_SetValue(instance, variable.id, arrayIndex, &value);
}

UnitValue GetOf(int target, GameVar variable, int arrayIndex)
{
    UnitValue value;
    Variable_GetSlotOf(target, variable.slot, arrayIndex, &value);
    return value;
}

void SetOf(int target, GameVar variable, const ScriptValue& value, int arrayIndex)
{
    Variable_SetSlotOf(target, variable.slot, arrayIndex, &value);
}

UnitValue GetOf(int target, const VariableNameRecord& variable, int arrayIndex)
{
    UnitValue value;
    Variable_GetBuiltInOf(target, variable.id, arrayIndex, &value);
    return value;
}

void SetOf(int target, const VariableNameRecord& variable, const ScriptValue& value, int arrayIndex)
{
    Variable_SetBuiltInOf(target, variable.id, arrayIndex, &value);
}

int Int(const ScriptValue& value)
{
    const double number = Value_ToNumber(value);
    if (std::isnan(number)) return 0;
    // Clamped before the cast, because converting a double outside the int range is undefined: 3e9
    // gives 2147483647, and -3.7 gives -3.
    return static_cast<int>(std::clamp(std::trunc(number), -2147483648.0, 2147483647.0));
}

bool Truth(const ScriptValue& value)
{
    // Exactly 0.5 is false, and so is NaN, since comparisons with it fail.
    return Value_ToNumber(value) > 0.5;
}
