#pragma once
// Code objects: the runner's handle on one piece of game code (object event,
// timeline moment, creation code, or a script's code), bound to its compiled
// unit or, in the bytecode configuration, to its bytecode.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/ChunkData.h"
#include "core/CompiledCode.h"

struct ScriptValue;
class CInstance;
struct CodeTableEntry;

// Bytecode version byte of the container header; set when the header is read.
extern int g_BytecodeVersion;
// Cleared by -oldexec: code objects then do nothing (scripts still run).
extern bool g_CodeExecutionEnabled;

// What the interpreter works out from a buffer's bytes once and keeps with
// them; only the interpreter knows what it holds.
struct VMBufferDerived
{
    virtual ~VMBufferDerived() = default;
};

// A stretch of instructions (or of line-table entries) inside a container;
// the bytes are not owned.
struct VMBuffer
{
    virtual ~VMBuffer() = default;
    int32_t size = 0;
    int32_t localsCount = 0;
    int32_t argumentCount = 0;
    const uint8_t* data = nullptr;
    std::unique_ptr<VMBufferDerived> derived;
};

class CCode
{
  public:
    CCode(int index, uint8_t flag);
    virtual ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    CCode* next = nullptr; // code chain
    int32_t kind = 1;
    const char* text = "";
    VMBuffer* bytecode = nullptr;
    VMBuffer* lineInfo = nullptr;
    const char* reportText = "";
    const char* name = nullptr;
    int32_t index = -1;
    CodeTableEntry* entry = nullptr;
    uint32_t startOffset = 0;
    uint32_t localsCount = 0;
    uint32_t argumentCount = 0;
};

// One entry of the CODE chunk as the loader found it.
struct CodeChunkEntry
{
    const char* name = nullptr;
    const uint8_t* instructions = nullptr;
    uint32_t length = 0;
    uint16_t localsCount = 0;
    uint16_t argumentCount = 0;
    uint32_t startOffset = 0;
};

// Source text and line table of a code index from a debug container.
struct CodeDebugEntry
{
    const char* text = nullptr;
    const uint8_t* lineTable = nullptr; // {i32 code offset, i32 source position} pairs
    uint32_t lineWords = 0;             // stored word count of the table
};

// Process-wide code state; Code_Reset empties it (game end and tests).
struct CodeContext
{
    std::vector<CCode*> list; // code list: positions never move, may hold null
    size_t capacity = 0;
    CCode* chainHead = nullptr;
    int chainCount = 0;
    std::vector<CodeChunkEntry> chunkEntries; // bytecode of the CODE chunk
    bool chunkPresent = false;
    std::vector<CodeDebugEntry> debugEntries; // from a debug container, by code index
    // Where the CODE chunk lies in the container: every fix-up and every
    // instruction must fall inside it.
    size_t chunkOffset = 0;
    size_t chunkSize = 0;
    // The container's string table as texts, by string index; null where an
    // entry is 0 or does not hold a readable text.
    std::vector<const char*> strings;
    int32_t maxLocalsCount = 0; // the VARI header's largest locals count
};
extern CodeContext g_Code;

int Code_Add(int index, uint8_t flag);
CCode* Code_GetByIndex(int position);
size_t Code_ListCapacity();
// Deletes every code object of the list and forgets the CODE chunk.
void Code_Reset();

// The bytecode interpreter, which lies above core, installs its executor at
// start-up; until then bytecode does nothing.
struct CodeHooks
{
    void (*executeBytecode)(CCode* code, CInstance* self, CInstance* other, ScriptValue* result,
                            bool flag) = nullptr;
    // The code list is about to be freed: nothing may keep positions in it.
    void (*forgetCodePositions)() = nullptr;
};
void Code_SetHooks(const CodeHooks& hooks);

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool flag);
// The compiled event function that Code_Execute runs for `code` while code
// execution is on, with nothing else to do but clear the error flag first;
// null when running `code` takes more than that or does nothing. Lets a walk
// that performs one event on many instances call it straight.
EventUnit Code_CompiledEventUnit(const CCode* code);
bool Code_ExecuteReportingErrors(CInstance* self, CInstance* other, CCode* code, ScriptValue* result,
                                 bool flag);
bool Script_ExecuteCode(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool flag);

// Chunk readers. Each checks every length and offset against the data and
// answers false (changing nothing further) at the first that does not fit.
bool CODE_Load(ChunkData& data);
// Notes where the CODE chunk lies, for the fix-ups of VARI and FUNC, which the
// early pass reads before the chunk walk reaches CODE.
void CODE_NoteChunk(const ChunkData& data);
bool STRG_Load(const ChunkData& data);
bool VARI_Load(ChunkData& data);
bool FUNC_Load(ChunkData& data);

// What the interpreter trusts of a code's instructions without checking
// again while it runs: every instruction, and what push reads after its
// word, lies inside the code; every branch lands on an instruction of the
// code or at its end; every string index names an entry of the string table;
// execution starts on an instruction (or at or past the end, running nothing).
bool Code_IsSound(const uint8_t* code, uint32_t length, uint32_t start);
// True when an instruction of the code starts at the byte offset.
bool Code_IsInstructionStart(const uint8_t* code, uint32_t length, uint32_t offset);

// Line information for error reports and the debugger.
struct LineEntry
{
    int32_t codeOffset;
    int32_t sourcePosition;
};
// The last entry whose code offset is not greater than `codeOffset`.
std::optional<LineEntry> Debug_FindLineEntry(const VMBuffer* lineInfo, int codeOffset);
const char* Debug_SourceLineText(const LineEntry* entry, const char* text);
// `outName`, when given, receives a new copy (delete[]) of a "#line" directive's name.
int Debug_SourceLineNumber(const LineEntry* entry, const char* text, char** outName);
