#pragma once
// The link between the runner and the game's compiled units: scripts, object
// events and room creation codes compiled to C++ functions of this program.
// The runner finds them through one CompiledCodeLink and its code table.

#include <cstdint>

struct ScriptValue;
class CInstance;

// Compiled units are bound to code objects; bytecode is never run. Fixed on.
extern bool g_UseCompiledCode;

// A script unit stores its return value into `result` (what it held released
// first) and answers &result; a script without a return leaves `result` as set.
using ScriptUnit = ScriptValue* (*)(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                    ScriptValue** args);
// Object event and room creation units.
using EventUnit = void (*)(CInstance* self, CInstance* other);

// One entry of the code table; its position is the code index the game data
// uses. Exactly one of the two units is set.
struct CodeTableEntry
{
    const char* name;
    EventUnit eventUnit;
    ScriptUnit scriptUnit;
};

// A variable name the compiled code uses; `id` is filled by the link step.
struct VariableNameRecord
{
    const char* name;
    int32_t id;
};

// A built-in the compiled code calls by index; `index` is filled by the link step.
struct FunctionNameRecord
{
    const char* name;
    int32_t index;
};

struct CompiledCodeLink
{
    uint8_t* container;      // the stored game-data container; null when none
    uint32_t containerSize;  // its size, the "FORM" header included
    int32_t globalSlotCount; // global slots the compiled code uses
    int32_t instanceSlotCount;
    int32_t codeCount;
    VariableNameRecord** variableNames; // null-terminated
    FunctionNameRecord** functionNames; // null-terminated
    CodeTableEntry* codeTable;          // codeCount entries
    // Names of the compiled code's own slots, by slot number (entries may be
    // null). They let access by name reach the slot the compiled code uses.
    const char* const* globalSlotNames;   // globalSlotCount entries, or null
    const char* const* instanceSlotNames; // instanceSlotCount entries, or null
};

extern CompiledCodeLink* g_CompiledCodeLink;

// Fills a link from the compiled code's own tables. The game installs its
// provider with CompiledCode_SetProvider; tests install their own.
using CompiledCodeProvider = void (*)(CompiledCodeLink* link);
void CompiledCode_SetProvider(CompiledCodeProvider provider);
void CompiledCode_GetLink(CompiledCodeLink* link);

// Makes the runner's link record from the provider (once per game load).
CompiledCodeLink* CompiledCode_Load();
// Takes the link's slot counts before the global object is made.
void CompiledCode_ApplySlotCounts(const CompiledCodeLink* link);
// After the last chunk: fills every record's id and index, and the names of
// the compiled slots.
void CompiledCode_LinkStep(CompiledCodeLink* link);
// Frees the runner's link record and clears g_CompiledCodeLink.
void CompiledCode_Free();

// The code table entry of a code index, null outside the table.
CodeTableEntry* CompiledCode_Entry(int codeIndex);
