/*
 * Keeps the built-in functions in registration order and mirrors the table's address and size into
 * g_FunctionRecords, which Function_Record reads. Registration goes through Function_Add, so a
 * record's position is the index callers use later. Name lookups scan for the first match, while
 * calls go straight by index. Additions, a replaced routine and the release all raise the change
 * counter, so a holder of a record's address can tell that it may be stale.
 */
#include "core/BuiltInFunction.h"

#include <cstring>
#include <span>
#include <vector>

#include "core/CompiledCode.h"
#include "core/ProfilerSection.h"
#include "core/Script.h"
#include "core/ScriptValue.h"

BuiltInFunction* g_CurrentFunction = nullptr;
FunctionRecords g_FunctionRecords;

void Function_NoteChange()
{
    // After 4294967295 the counter wraps to 0, the value that trusts no kept address, so it moves
    // on to 1.
    if (++g_FunctionRecords.changes == 0) g_FunctionRecords.changes = 1;
}

namespace
{

// The table keeps its records by registration position; the capacity grows in
// fixed steps so that the registration count decides the final size.
struct FunctionTable
{
    std::vector<BuiltInFunction> records;
    // Beside each record, the table call that registered it (empty for a
    // record added on its own), so a built-in can be traced to its source.
    std::vector<FunctionTableSite> sites;
    // Counts the growth steps asked for; the vector's own capacity may be larger.
    int capacity = 0;
};

FunctionTable& Table()
{
    // Built on first use, so registration does not depend on the order in which globals are
    // initialised.
    static FunctionTable table;
    return table;
}

FunctionHooks s_hooks;

void PublishRecords(std::vector<BuiltInFunction>& records)
{
    g_FunctionRecords.first = records.data();
    g_FunctionRecords.count = static_cast<int>(records.size());
    Function_NoteChange();
}

int FindBuiltIn(const char* name)
{
    const auto& records = Table().records;
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (std::strcmp(records[i].name, name) == 0) return static_cast<int>(i);
    }
    return -1;
}

} // namespace

void Function_Add(const char* name, BuiltInRoutine routine, int argumentCount, uint8_t flag)
{
    FunctionTable& table = Table();
    // The first addition sees 0 >= 0 and reserves 500 places; the 501st sees 500 >= 500 and
    // reserves 1000. Reserving may move every record.
    if (static_cast<int>(table.records.size()) >= table.capacity)
    {
        table.capacity += kFunctionTableGrowth;
        table.records.reserve(static_cast<size_t>(table.capacity));
    }
    // The record starts zeroed and at most 63 characters are copied, so the name always ends in a
    // NUL; a longer one is cut.
    BuiltInFunction record{};
    std::strncpy(record.name, name, sizeof(record.name) - 1);
    record.routine = routine;
    record.argumentCount = argumentCount;
    record.flag = flag;
    record.reserved = -1;
    table.records.push_back(record);
    // One site per record keeps both vectors the same length, so one index serves both.
    table.sites.emplace_back();
    PublishRecords(table.records);
}

void Function_AddTableFrom(std::span<const FunctionTableEntry> rows, FunctionTableSite site)
{
    for (const FunctionTableEntry& entry : rows)
    {
        Function_Add(entry.name, entry.routine, entry.argumentCount, entry.flag);
        Table().sites.back() = site;
    }
}

FunctionTableSite Function_GetSite(int index)
{
    const FunctionTable& table = Table();
    if (index < 0 || index >= static_cast<int>(table.sites.size())) return {};
    return table.sites[static_cast<size_t>(index)];
}

void Function_Replace(const char* name, BuiltInRoutine routine)
{
    int index = FindBuiltIn(name);
    if (index < 0) return;
    Table().records[static_cast<size_t>(index)].routine = routine;
    Function_NoteChange();
}

bool Function_Find(const char* name, int* index)
{
    *index = -1;
    if (name == nullptr || name[0] == '\0') return false;
    int found = Script_Find(name);
    // Each source has its own range: script 3 becomes 100003, extension function 3 becomes 500003,
    // and a built-in keeps its table position.
    if (found >= 0)
    {
        *index = kFunctionIndexScriptBase + found;
        return true;
    }
    found = s_hooks.findExtensionFunction != nullptr ? s_hooks.findExtensionFunction(name) : -1;
    if (found >= 0)
    {
        *index = kFunctionIndexExtensionBase + found;
        return true;
    }
    // With compiled code in use, this name goes on to the built-in table like any other.
    if (!g_UseCompiledCode && std::strcmp(name, "script_execute") == 0)
    {
        *index = kFunctionIndexScriptExecute;
        return true;
    }
    *index = FindBuiltIn(name);
    return *index >= 0;
}

void Function_SetHooks(const FunctionHooks& hooks)
{
    s_hooks = hooks;
}

void Function_GetByIndex(int index, BuiltInFunction** record, BuiltInRoutine* routine, int* argumentCount,
                         int* flag)
{
    BuiltInFunction* found = Function_Record(index);
    if (found == nullptr) return;
    *record = found;
    *routine = found->routine;
    *argumentCount = found->argumentCount;
    *flag = found->flag;
}

ScriptValue* Function_CallByIndex(CInstance* self, CInstance* other, ScriptValue& result, int argc, int index,
                                  ScriptValue** args)
{
    // Cleared before the lookup, so an index that names nothing does not leave an old value in the
    // result.
    result.Clear();
    // A run-time index that names no built-in calls nothing.
    BuiltInFunction* record = Function_Record(index);
    if (record == nullptr) return &result;
    g_CurrentFunction = record;
    // Bitwise copies without references: the caller's values keep ownership.
    constexpr int kOnStack = 16;
    // Raw bytes, so no ScriptValue constructor or destructor runs for the copies. Up to 16
    // arguments fit here; 17 or more use heapBytes, which lives until the routine has returned.
    alignas(ScriptValue) unsigned char stackBytes[kOnStack * sizeof(ScriptValue)];
    std::vector<unsigned char> heapBytes;
    unsigned char* bytes = stackBytes;
    if (argc > kOnStack)
    {
        heapBytes.resize(static_cast<size_t>(argc) * sizeof(ScriptValue));
        bytes = heapBytes.data();
    }
    // The caller passes pointers to separate values, while a routine expects one contiguous array.
    for (int k = 0; k < argc; ++k)
        std::memcpy(bytes + k * sizeof(ScriptValue), args[k], sizeof(ScriptValue));
    auto* copies = reinterpret_cast<ScriptValue*>(bytes);
    Profiler_Timed(PROFILE_BUILTIN, static_cast<uint32_t>(index),
                   [&] { record->routine(result, self, other, argc, copies); });
    return &result;
}

void Function_Free()
{
    FunctionTable& table = Table();
    table.records = {};
    table.sites = {};
    table.capacity = 0;
    // Publishing the empty table makes Function_Record answer null for every index and raises the
    // counter, so kept addresses stop counting as current.
    PublishRecords(table.records);
    g_CurrentFunction = nullptr;
}

int Function_Count()
{
    return static_cast<int>(Table().records.size());
}

int Function_Capacity()
{
    return Table().capacity;
}
