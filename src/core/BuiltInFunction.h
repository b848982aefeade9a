#pragma once
// The built-in function table: every function that scripts can call by name
// and that the runner implements itself. Subsystems register their families
// at start-up; compiled units and the interpreter call them by index.

#include <cstddef>
#include <cstdint>
#include <span>

struct ScriptValue;
class CInstance;

// A built-in routine. `args` is borrowed: the routine reads it and never
// releases it. `result` arrives undefined and receives the function's value.
using BuiltInRoutine = void (*)(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);

struct BuiltInFunction
{
    char name[64];
    BuiltInRoutine routine;
    int32_t argumentCount; // -1: any number of arguments
    uint8_t flag;
    int32_t reserved; // -1 at registration
};

// One numbering for everything callable by name.
constexpr int kFunctionIndexScriptBase = 100000;
constexpr int kFunctionIndexScriptExecute = 499999; // interpreter's own script_execute
constexpr int kFunctionIndexExtensionBase = 500000;

// Records grow in steps of this many.
constexpr int kFunctionTableGrowth = 500;

// Appends a record; no check for an existing name (lookups find the first).
void Function_Add(const char* name, BuiltInRoutine routine, int argumentCount, uint8_t flag);

// Gives the first record of exactly `name` the new routine; no record, no change.
void Function_Replace(const char* name, BuiltInRoutine routine);

// Scripts first, then extension functions, then (bytecode only) the interpreter's
// script_execute, then built-ins. Answers false and -1 when nothing bears the name.
bool Function_Find(const char* name, int* index);

// What Function_Find asks of the extensions, which lie above core. The
// extension subsystem installs the hooks at start-up; until then no name is an
// extension function.
struct FunctionHooks
{
    // The id of the extension function called `name`, -1 when none.
    int (*findExtensionFunction)(const char* name) = nullptr;
};
void Function_SetHooks(const FunctionHooks& hooks);

// Where the table's records lie, set again by every change of the table:
// the interpreter finds a built-in's record at each call, inline.
struct FunctionRecords
{
    BuiltInFunction* first = nullptr;
    int count = 0;
    // Grows at every change of the records (an addition, which may move
    // them all, a routine replaced, the table's release) and at every start
    // of profiling, under which a call is timed, and is never 0: a record's
    // address kept with an earlier value is trusted only while that value
    // stands, and 0 trusts none.
    uint32_t changes = 1;
};
extern FunctionRecords g_FunctionRecords;

// Counts a change (see FunctionRecords::changes).
void Function_NoteChange();

// The record at `index`, null past the table.
inline BuiltInFunction* Function_Record(int index)
{
    return static_cast<unsigned>(index) < static_cast<unsigned>(g_FunctionRecords.count)
               ? g_FunctionRecords.first + index
               : nullptr;
}

// For 0 <= index < count writes the four outputs; otherwise leaves them untouched.
void Function_GetByIndex(int index, BuiltInFunction** record, BuiltInRoutine* routine, int* argumentCount,
                         int* flag);

// The call compiled units make: no lookup, no checks; `args` points to argc values
// that are copied bit for bit (ownership stays with the caller). Answers &result.
ScriptValue* Function_CallByIndex(CInstance* self, CInstance* other, ScriptValue& result, int argc, int index,
                                  ScriptValue** args);

// Releases the table; count and capacity become 0.
void Function_Free();

// Number of records in use, and the capacity of the table.
int Function_Count();
int Function_Capacity();

// The record being called through Function_CallByIndex; argument error messages
// start with its name.
extern BuiltInFunction* g_CurrentFunction;

// One row of a built-in family's table: registered in table order, so the
// built-ins' indices follow the table.
struct FunctionTableEntry
{
    const char* name;
    BuiltInRoutine routine;
    int32_t argumentCount; // -1: any number
    uint8_t flag;
};

// Where a table was registered: the source file and line of the call.
struct FunctionTableSite
{
    const char* file = "";
    uint32_t line = 0;
};

// Appends the rows in order, each remembering `site`: the call that
// registered it.
void Function_AddTableFrom(std::span<const FunctionTableEntry> rows, FunctionTableSite site);

// The call's own file and line come from the compiler's builtins, which every
// compiler the project builds with knows (the standard source_location is not
// yet in all of them).
template <size_t N>
void Function_AddTable(const FunctionTableEntry (&table)[N], const char* file = __builtin_FILE(),
                       uint32_t line = __builtin_LINE())
{
    Function_AddTableFrom(table, FunctionTableSite{file, line});
}

// The Function_AddTable call that registered record `index`; an empty site
// (line 0) for a record added on its own or an index out of range.
FunctionTableSite Function_GetSite(int index);
