#pragma once
// The script list: the game's named, callable functions, read from the SCPT
// chunk, bound to their compiled units, found by index or exact name and run
// by index.

#include <cstddef>
#include <cstdint>

#include "core/ChunkData.h"

struct ScriptValue;
class CInstance;
class CCode;
struct CodeTableEntry;

class CScript
{
  public:
    CScript() = default;
    virtual ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    CCode* code = nullptr;           // bytecode configuration only
    CodeTableEntry* entry = nullptr; // the bound compiled unit
    const char* text = nullptr;      // source text; SCPT records carry none
    int32_t codeIndex = -1;
    const char* name = nullptr; // as stored in the container

    // Reads {name offset, code index}; false when the name does not resolve.
    bool LoadFromChunk(const ChunkData& data, uint32_t recordOffset);
    bool Compile();
    const char* GetText() const { return text != nullptr ? text : ""; }
    CCode* GetCode() const { return code; }
};

// Arguments owned by the caller of Script_Execute.
struct ScriptArgs
{
    int32_t count;
    ScriptValue* values;
};

// The argument array and count of the script run through Script_Execute.
extern ScriptValue* g_ArgumentValues;
extern int g_ArgumentCount;

bool Script_Load(const ChunkData& data);
bool Script_Prepare();
int Script_Number();
bool Script_Exists(int index);
const char* Script_GetName(int index);
int Script_Find(const char* name);
// The scripts by index (null for an empty slot), published beside the list
// so that the lookup every bytecode call of a script makes takes no call.
struct ScriptTable
{
    CScript* const* slots = nullptr;
    size_t count = 0;
};
extern ScriptTable g_ScriptTable;
inline CScript* Script_Data(int index)
{
    // A negative index, taken as a size, lies past any table: one test for both.
    if (static_cast<size_t>(index) >= g_ScriptTable.count) return nullptr;
    return g_ScriptTable.slots[index];
}
bool Script_Execute(int index, CInstance* self, CInstance* other, int argc, ScriptValue* result,
                    ScriptArgs* args);
// Runs an existing script as script_execute does: on copies of the values
// (strings and arrays shared), with the argument count set for the run, and a
// suppressed error reported afterwards; the script's result goes to result.
void Script_ExecuteWithCopies(int index, CInstance* self, CInstance* other, int count,
                              const ScriptValue* values, ScriptValue& result);
// The call compiled units use for a script chosen at run time: the result is
// preset to real 0. An index that names no script reports "Trying to execute
// non-existing script." (non-fatal) and answers the real 0.
ScriptValue* Script_CallByIndex(CInstance* self, CInstance* other, ScriptValue& result, int argc, int index,
                                ScriptValue** args);
void Script_Clear();
void Script_Free();

// Argument k of the running script for the argument built-in variables: a read
// past the argument count gives undefined, a write past it is ignored.
bool Script_ReadArgument(int k, int arrayIndex, ScriptValue* out);
bool Script_WriteArgument(int k, int arrayIndex, const ScriptValue* in);

// Registers the script rows of the "Resource.." family.
void InitFunctions_Script();
