/*
 * Creates the code objects, keeps them by position and runs them, either through a compiled event
 * unit or by handing bytecode to the installed hook. Code_Add makes an object, and its constructor
 * binds it to a compiled entry or a chunk entry. That choice is made once, so g_UseCompiledCode
 * and the chunk tables must be set before objects are added. Code_Reset deletes the objects and
 * empties the tables.
 */
#include "core/Code.h"

#include "core/CompiledCode.h"
#include "core/Error.h"
#include "core/ProfilerSection.h"
#include "core/ScriptValue.h"

int g_BytecodeVersion = 0;
bool g_CodeExecutionEnabled = true;
CodeContext g_Code;

namespace
{

CodeHooks s_hooks;

void LinkIntoChain(CCode* code)
{
    code->next = g_Code.chainHead;
    g_Code.chainHead = code;
    ++g_Code.chainCount;
}

void UnlinkFromChain(CCode* code)
{
    // Walks the links rather than the objects, so the head and a later object are removed the same
    // way. An object not in the chain changes nothing.
    for (CCode** link = &g_Code.chainHead; *link != nullptr; link = &(*link)->next)
    {
        if (*link == code)
        {
            *link = code->next;
            --g_Code.chainCount;
            return;
        }
    }
}

void BindBytecode(CCode* code, int index)
{
    // An index outside the chunk leaves bytecode unset, and Code_Execute then runs nothing.
    if (index < 0 || index >= static_cast<int>(g_Code.chunkEntries.size())) return;
    const CodeChunkEntry& entry = g_Code.chunkEntries[static_cast<size_t>(index)];
    code->bytecode = new VMBuffer;
    code->bytecode->size = static_cast<int32_t>(entry.length);
    code->bytecode->data = entry.instructions;
    // For earlier bytecode versions the counts and the start offset keep their initial values.
    if (g_BytecodeVersion >= 15)
    {
        code->bytecode->localsCount = entry.localsCount;
        code->bytecode->argumentCount = entry.argumentCount;
        code->localsCount = entry.localsCount;
        code->argumentCount = entry.argumentCount;
        code->startOffset = entry.startOffset;
    }
    code->name = entry.name;
    // The debug table may be shorter than the chunk's or empty, so it has its own bounds check.
    if (index < static_cast<int>(g_Code.debugEntries.size()))
    {
        const CodeDebugEntry& debug = g_Code.debugEntries[static_cast<size_t>(index)];
        if (debug.text != nullptr) code->text = debug.text;
        if (debug.lineTable != nullptr)
        {
            code->lineInfo = new VMBuffer;
            // The table's length is given in words of four bytes: 10 words make a size of 40.
            code->lineInfo->size = static_cast<int32_t>(debug.lineWords * 4);
            code->lineInfo->data = debug.lineTable;
        }
    }
}

} // namespace

void Code_SetHooks(const CodeHooks& hooks)
{
    s_hooks = hooks;
}

// Flag 1 gives kind 2 and every other flag kind 1, the two kinds Code_Execute accepts.
CCode::CCode(int codeIndex, uint8_t flag) : kind(flag == 1 ? 2 : 1), index(codeIndex)
{
    if (g_UseCompiledCode)
    {
        entry = CompiledCode_Entry(codeIndex);
        if (entry != nullptr) name = entry->name;
    }
    else
    {
        BindBytecode(this, codeIndex);
    }
    // Taken after binding, which may have replaced the text with the debug entry's.
    reportText = text;
    // Objects with a negative index stay out of the chain; the destructor makes the same test.
    if (codeIndex >= 0) LinkIntoChain(this);
}

CCode::~CCode()
{
    if (index >= 0) UnlinkFromChain(this);
    delete bytecode;
    delete lineInfo;
}

int Code_Add(int index, uint8_t flag)
{
    auto& code = g_Code;
    if (code.list.size() + 1 > code.capacity)
    {
        // Grows by half, rounded up: 5 becomes 8. From 0 the formula stays at 0, so the first
        // addition takes the compiled code count if there is one, and otherwise room for one
        // entry.
        size_t grown = (code.capacity * 3 + 1) / 2;
        if (grown == 0 && g_CompiledCodeLink != nullptr && g_CompiledCodeLink->codeCount > 0)
            grown = static_cast<size_t>(g_CompiledCodeLink->codeCount);
        code.capacity = grown > code.list.size() ? grown : code.list.size() + 1;
        code.list.reserve(code.capacity);
    }
    // An entry that makes no object still takes a position as null, so the returned positions
    // follow the order of the calls.
    bool makes = (g_UseCompiledCode || code.chunkPresent) && index != -1;
    code.list.push_back(makes ? new CCode(index, flag) : nullptr);
    return static_cast<int>(code.list.size()) - 1;
}

CCode* Code_GetByIndex(int position)
{
    if (position < 0 || position >= static_cast<int>(g_Code.list.size())) return nullptr;
    return g_Code.list[static_cast<size_t>(position)];
}

size_t Code_ListCapacity()
{
    return g_Code.capacity;
}

void Code_Reset()
{
    // Called first, while the objects and their positions still exist.
    if (s_hooks.forgetCodePositions != nullptr) s_hooks.forgetCodePositions();
    // Each destructor takes its object off the chain, so the chain's head and count need no reset
    // here.
    for (CCode* code : g_Code.list)
        delete code;
    g_Code.list = {};
    g_Code.capacity = 0;
    // Emptied with their memory: a reset game keeps nothing of the last one's tables.
    g_Code.chunkEntries = {};
    g_Code.chunkPresent = false;
    g_Code.debugEntries = {};
    g_Code.chunkOffset = 0;
    g_Code.chunkSize = 0;
    g_Code.strings = {};
    g_Code.maxLocalsCount = 0;
}

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool flag)
{
    if (!g_CodeExecutionEnabled) return true;
    // Cleared even when the code turns out to have nothing to run, but left alone while execution
    // is switched off.
    g_Error.errorOccurred = false;
    if (code == nullptr || code->kind < 1 || code->kind > 2) return true;
    // A compiled entry takes precedence over bytecode. An entry without an event unit runs
    // nothing, and neither result nor flag is used on this path.
    if (code->entry != nullptr)
    {
        if (code->entry->eventUnit != nullptr) code->entry->eventUnit(self, other);
        return true;
    }
    if (code->bytecode == nullptr || code->bytecode->size < 1) return true;
    if (s_hooks.executeBytecode == nullptr) return true;
    Profiler_Timed(PROFILE_CODE, static_cast<uint32_t>(code->index),
                   [&] { s_hooks.executeBytecode(code, self, other, result, flag); });
    return true;
}

EventUnit Code_CompiledEventUnit(const CCode* code)
{
    // Applies the same kind test as Code_Execute; null means there is no compiled event unit to
    // call directly.
    if (code == nullptr || code->kind < 1 || code->kind > 2 || code->entry == nullptr) return nullptr;
    return code->entry->eventUnit;
}

bool Code_ExecuteReportingErrors(CInstance* self, CInstance* other, CCode* code, ScriptValue* result,
                                 bool flag)
{
    if (Code_Execute(self, other, code, result, flag)) return true;
    Error_Report(Error_LastText(), false);
    g_Error.errorOccurred = false;
    return false;
}

bool Script_ExecuteCode(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool flag)
{
    if (Code_Execute(self, other, code, result, flag)) return true;
    if (result != nullptr) result->SetString("ERROR");
    return false;
}
