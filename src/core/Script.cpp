/*
 * Loads the game's scripts from a chunk, binds each to something runnable and runs them by index.
 * Script_Prepare has to follow Script_Load, because loading leaves a script with neither an entry
 * nor a CCode. A call through Script_Execute then goes to the interpreter when the script has a
 * CCode, and to its compiled unit otherwise. The running call's arguments sit in g_ArgumentValues
 * and g_ArgumentCount, which Script_Execute saves, replaces and restores, so a nested call sees
 * its own arguments and the outer one gets its back.
 */
#include "core/Script.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/Error.h"
#include "core/ScriptValue.h"

ScriptValue* g_ArgumentValues = nullptr;
int g_ArgumentCount = 0;
ScriptTable g_ScriptTable;

namespace
{

constexpr int kMaxScriptExecuteArguments = 16; // the script index and 15 arguments

// Slots hold null for empty SCPT entries; a script's index is its slot.
struct ScriptList
{
    // Owns the scripts; table holds raw pointers to the same objects, so the two have to be
    // replaced together.
    std::vector<std::unique_ptr<CScript>> scripts;
    std::vector<CScript*> table; // the slots' scripts, as g_ScriptTable shows them
    std::vector<std::string> names;
    std::vector<bool> named; // the slot holds a name (empty slots do not)
};

ScriptList& Scripts()
{
    static ScriptList list;
    return list;
}

// Replaces the list, and the table that Script_Data reads with it.
void SetScripts(ScriptList list)
{
    list.table.clear();
    for (const auto& script : list.scripts)
        list.table.push_back(script.get());
    // The previous scripts are destroyed here together with their code, so a CScript pointer
    // fetched earlier must not be used afterwards.
    Scripts() = std::move(list);
    // Set after the move, so that pointer and size describe the list that lives on and not the
    // parameter.
    g_ScriptTable = {Scripts().table.data(), Scripts().table.size()};
}

// The compiled unit bound to a script index, null for anything that cannot be called.
ScriptUnit UnitOf(int index)
{
    CScript* script = Script_Data(index);
    if (script == nullptr || script->entry == nullptr) return nullptr;
    return script->entry->scriptUnit;
}

} // namespace

CScript::~CScript()
{
    delete code;
}

// Reads two words at the record: a reference to the name, then the code index. Nothing is changed
// until both words and the name are found, so a false return leaves the script as it was.
bool CScript::LoadFromChunk(const ChunkData& data, uint32_t recordOffset)
{
    auto nameRef = data.U32At(recordOffset);
    auto index = data.U32At(size_t{recordOffset} + 4);
    if (!nameRef || !index) return false;
    const char* stored = data.StringAt(*nameRef);
    if (stored == nullptr) return false;
    name = stored;
    // Drops any earlier binding; Compile has to run again before the script can execute.
    delete code;
    code = nullptr;
    entry = nullptr;
    text = nullptr;
    codeIndex = static_cast<int32_t>(*index);
    return true;
}

// Binds the script to its code index. Compiled mode reports success whatever the lookup gives, so
// a null entry shows only when the script is called; code stays null there, which is what steers
// Script_Execute to the unit.
bool CScript::Compile()
{
    if (g_UseCompiledCode)
    {
        entry = CompiledCode_Entry(codeIndex);
        return true;
    }
    if (!g_Code.chunkPresent) return false;
    delete code;
    code = new CCode(codeIndex, 0);
    return true;
}

// The chunk holds a count and then that many 32-bit offsets: for a count of 3 they lie at bytes 4,
// 8 and 12. The InChunk test covers them all, which lets the loop dereference each read unchecked.
// The new list is built aside, so a failed load keeps the current one.
bool Script_Load(const ChunkData& data)
{
    auto count = data.ChunkU32(0);
    if (!count || !data.InChunk(4, size_t{*count} * 4)) return false;
    ScriptList loaded;
    loaded.scripts.resize(*count);
    loaded.names.resize(*count);
    loaded.named.resize(*count);
    for (uint32_t i = 0; i < *count; ++i)
    {
        uint32_t offset = *data.ChunkU32(4 + size_t{i} * 4);
        if (offset == 0) continue;
        auto script = std::make_unique<CScript>();
        if (!script->LoadFromChunk(data, offset)) return false;
        loaded.names[i] = script->name;
        loaded.named[i] = true;
        loaded.scripts[i] = std::move(script);
    }
    SetScripts(std::move(loaded));
    return true;
}

// Binds in slot order and stops at the first failure, leaving the later scripts unbound.
bool Script_Prepare()
{
    for (auto& script : Scripts().scripts)
    {
        if (script == nullptr || script->Compile()) continue;
        std::string text = "COMPILATION ERROR in Script: ";
        text += script->name;
        text += "\n";
        text += Error_LastText();
        ShowError(text.c_str(), true);
        return false;
    }
    return true;
}

int Script_Number()
{
    return static_cast<int>(Scripts().scripts.size());
}

bool Script_Exists(int index)
{
    return Script_Data(index) != nullptr;
}

// The pointer refers to the list's own string and lasts only until the list is replaced.
const char* Script_GetName(int index)
{
    const ScriptList& list = Scripts();
    if (index < 0 || index >= Script_Number() || !list.named[static_cast<size_t>(index)])
        return "<undefined>";
    return list.names[static_cast<size_t>(index)].c_str();
}

// A linear search: of two scripts with the same name the lower index wins. The name must not be
// null.
int Script_Find(const char* name)
{
    const ScriptList& list = Scripts();
    for (size_t i = 0; i < list.names.size(); ++i)
    {
        if (list.named[i] && list.names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

bool Script_Execute(int index, CInstance* self, CInstance* other, int argc, ScriptValue* result,
                    ScriptArgs* args)
{
    CScript* script = Script_Data(index);
    if (script == nullptr) return false;
    ScriptValue* values = args != nullptr ? args->values : nullptr;
    if (script->code == nullptr)
    {
        ScriptUnit unit = UnitOf(index);
        if (unit == nullptr) return false;
        ScriptValue* savedValues = g_ArgumentValues;
        int savedCount = g_ArgumentCount;
        g_ArgumentValues = values;
        g_ArgumentCount = argc;
        // A negative argc would turn into a huge size, so it is raised to 0 first.
        std::vector<ScriptValue*> pointers(static_cast<size_t>(std::max(argc, 0)));
        // Units take an array of pointers: for argc 2 it holds &values[0] and &values[1], so the
        // unit works on the caller's values directly.
        for (int k = 0; k < argc; ++k)
            pointers[static_cast<size_t>(k)] = &values[k];
        unit(self, other, *result, argc, pointers.data());
        // The arguments are consumed by the call.
        for (int k = 0; k < argc && values != nullptr; ++k)
            values[k].Clear();
        g_ArgumentValues = savedValues;
        g_ArgumentCount = savedCount;
        return true;
    }
    // An empty body counts as a successful run, but result keeps its old content and the arguments
    // are not cleared.
    if (script->code->bytecode != nullptr && script->code->bytecode->size == 0) return true;
    ScriptValue* savedValues = g_ArgumentValues;
    int savedCount = g_ArgumentCount;
    g_ArgumentValues = values;
    g_ArgumentCount = argc;
    Script_ExecuteCode(self, other, script->code, result, self != nullptr);
    for (int k = 0; k < argc && values != nullptr; ++k)
        values[k].Clear();
    g_ArgumentValues = savedValues;
    g_ArgumentCount = savedCount;
    return true;
}

// Calls the compiled unit with pointers the caller already has. Unlike Script_Execute it neither
// sets the argument globals nor clears the arguments, and it cannot run a script that has only a
// CCode. The result is 0 when there is no unit.
ScriptValue* Script_CallByIndex(CInstance* self, CInstance* other, ScriptValue& result, int argc, int index,
                                ScriptValue** args)
{
    result.SetReal(0.0);
    ScriptUnit unit = UnitOf(index);
    if (unit == nullptr)
    {
        Error_Report("Trying to execute non-existing script.", false);
        return &result;
    }
    return unit(self, other, result, argc, args);
}

void Script_Clear()
{
    SetScripts(ScriptList{});
}

void Script_Free()
{
    SetScripts(ScriptList{});
}

// A missing argument is not an error: with g_ArgumentCount at 2, k = 2 gives undefined and still
// answers true.
bool Script_ReadArgument(int k, int arrayIndex, ScriptValue* out)
{
    if (k < 0 || k >= g_ArgumentCount || g_ArgumentValues == nullptr)
    {
        out->SetUndefined();
        return true;
    }
    ScriptValue::GetIndexed(*out, g_ArgumentValues[k], arrayIndex);
    return true;
}

// A write to an argument that was not passed is dropped and still answers true.
bool Script_WriteArgument(int k, int arrayIndex, const ScriptValue* in)
{
    if (k < 0 || k >= g_ArgumentCount || g_ArgumentValues == nullptr) return true;
    ScriptValue::SetIndexed(g_ArgumentValues[k], *in, arrayIndex);
    return true;
}

// Script_Execute clears the values it is given, so the script runs on copies and the caller's
// array keeps its contents. The script writes to localResult, which starts at 0, and result is
// assigned only after the run.
void Script_ExecuteWithCopies(int index, CInstance* self, CInstance* other, int count,
                              const ScriptValue* values, ScriptValue& result)
{
    count = std::min(count, kMaxScriptExecuteArguments - 1);
    ScriptValue local[kMaxScriptExecuteArguments - 1];
    for (int k = 0; k < count; ++k)
        local[k] = values[k];
    ScriptValue localResult = ScriptValue::Real(0.0);
    int savedCount = g_ArgumentCount;
    g_ArgumentCount = count;
    ScriptArgs scriptArgs{count, local};
    Script_Execute(index, self, other, count, &localResult, &scriptArgs);
    g_ArgumentCount = savedCount;
    if (g_Error.errorOccurred) Error_Report(Error_LastText(), false);
    result = localResult;
    localResult.Free();
    for (int k = 0; k < count; ++k)
        local[k].Free();
}

namespace
{

void F_ScriptExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Script_Exists(ZXGI32(args, 0)) ? 1.0 : 0.0);
}

void F_ScriptGetName(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString(Script_GetName(ZXGI32(args, 0)));
}

void F_ScriptGetText(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CScript* script = Script_Data(ZXGI32(args, 0));
    // A script that names nothing answers a string value without text.
    result.SetString(script != nullptr ? script->GetText() : nullptr);
}

void F_ScriptExecute(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args)
{
    int index = argc > 0 ? ZXGI32(args, 0) : -1;
    if (!Script_Exists(index))
    {
        Error_Report("Trying to execute non-existing script.", false);
        return;
    }
    // The first argument is the script index, so the script's own begin at args + 1: an argc of 3
    // passes 2, and an argc of 20 is cut to 16 and passes 15.
    Script_ExecuteWithCopies(index, self, other, std::min(argc, kMaxScriptExecuteArguments) - 1, args + 1,
                             result);
}

// The script rows of the "Resource.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
constexpr FunctionTableEntry kScriptFunctions[] = {
    {"script_name", F_ScriptGetName, 1, 1},     {"script_exists", F_ScriptExists, 1, 1},
    {"script_get_name", F_ScriptGetName, 1, 1}, {"script_get_text", F_ScriptGetText, 1, 1},
    {"script_execute", F_ScriptExecute, -1, 1},
};

} // namespace

void InitFunctions_Script()
{
    Function_AddTable(kScriptFunctions);
}
