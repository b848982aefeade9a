// Load-time readers of the CODE, VARI and FUNC chunks, which fix up bytecode
// in place, and the line-information helpers of error reports.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/BuiltInFunction.h"
#include "core/Bytecode.h"
#include "core/Code.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/ShellHooks.h"
#include "core/UserVariable.h"

namespace
{

// The opcode numbering changed at version 15: translate one old instruction word.
uint32_t TranslateOpcode(uint32_t word)
{
    uint32_t old = (word >> 24) & 0x1F;
    uint32_t renumbered = old;
    if (old >= 1 && old <= 16)
        renumbered = old + 4;
    else if (old >= 17 && old <= 22)
        renumbered = 21;
    else if (old >= 23 && old <= 30)
        renumbered = old - 1;
    word = (word & ~(0x1Fu << 24)) | (renumbered << 24);
    if (renumbered == 21) word = (word & ~0xFF00u) | ((old - 16) << 8); // comparison kind 1..6
    return word;
}

bool TranslateInstructions(ChunkData& data, size_t start, uint32_t length)
{
    size_t end = start + length;
    for (size_t at = start; at < end;)
    {
        if (end - at < 4) return false;
        uint32_t word = *data.U32At(at);
        data.WriteU32At(at, TranslateOpcode(word));
        at += VM_InstructionSize(word);
    }
    return true;
}

uint32_t WordAt(const uint8_t* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Every code entry read is sound. Asked once all of CODE is read, since
// entries before version 15 may share bytes that a later entry renumbers
// again, and after FUNC, whose fix-ups write whole words into the code.
bool CodeEntriesAreSound(const std::vector<CodeChunkEntry>& entries)
{
    for (const CodeChunkEntry& entry : entries)
        if (entry.instructions != nullptr &&
            !Code_IsSound(entry.instructions, entry.length, entry.startOffset))
            return false;
    return true;
}

// True when the instruction at a container offset and its operand word lie
// inside the CODE chunk, 4-aligned.
bool FixUpInsideCode(long long position)
{
    const long long begin = static_cast<long long>(g_Code.chunkOffset);
    const long long end = begin + static_cast<long long>(g_Code.chunkSize);
    return position % 4 == 0 && position >= begin && position + 8 <= end;
}

// Whether the code's bytes lie inside the CODE chunk.
bool InCodeChunk(const ChunkData& data, size_t start, size_t length)
{
    return start >= data.chunkOffset && data.InChunk(start - data.chunkOffset, length);
}

bool ReadCodeEntry(ChunkData& data, uint32_t offset, CodeChunkEntry& entry)
{
    auto nameRef = data.U32At(offset);
    auto length = data.U32At(size_t{offset} + 4);
    if (!nameRef || !length) return false;
    entry.name = data.StringAt(*nameRef);
    if (entry.name == nullptr) return false;
    entry.length = *length;
    if (g_BytecodeVersion < 15)
    {
        size_t start = size_t{offset} + 8;
        if (!InCodeChunk(data, start, *length)) return false;
        entry.instructions = data.container + start;
        return TranslateInstructions(data, start, *length);
    }
    auto counts = data.U32At(size_t{offset} + 8);
    auto relative = data.U32At(size_t{offset} + 12);
    auto startOffset = data.U32At(size_t{offset} + 16);
    if (!counts || !relative || !startOffset) return false;
    entry.localsCount = static_cast<uint16_t>(*counts & 0xFFFF);
    entry.argumentCount = static_cast<uint16_t>(*counts >> 16);
    entry.startOffset = *startOffset;
    long long start = static_cast<long long>(offset) + 12 + static_cast<int32_t>(*relative);
    if (start < 0 || !InCodeChunk(data, static_cast<size_t>(start), *length)) return false;
    entry.instructions = data.container + start;
    return true;
}

// Shows a load error as a fatal report. Answers whether loading goes on: in a
// game started by a change of game only that game ends, and the unresolved
// (negative) value is written into the occurrences; otherwise the chunk walk
// stops and the run ends.
bool LoadError(const char* format, const char* name)
{
    char text[1024];
    std::snprintf(text, sizeof(text), format, name);
    ShowError(text, true);
    if (!g_Error.errorEndsGameOnly) return false;
    Shell_RequestEndGame();
    return true;
}

// Walks a chain of occurrences inside the bytecode and writes `value` into each.
// `nextBits` is the width of the signed distance kept in the old word (0: the whole word).
// Each occurrence is a word of its own in the container, so the occurrences of
// one chunk draw on one budget, the container's words: a damaged count or a
// chain that goes round in a circle ends the load instead of the walk going
// on for 2^31 steps.
bool FixOccurrences(ChunkData& data, uint32_t first, int32_t occurrences, int nextBits, bool keepTop,
                    uint32_t value, size_t& budget)
{
    if (occurrences > 0 && static_cast<size_t>(occurrences) > budget) return false;
    if (occurrences > 0) budget -= static_cast<size_t>(occurrences);
    long long position = first;
    for (int32_t i = 0; i < occurrences; ++i)
    {
        if (!FixUpInsideCode(position)) return false;
        auto word = data.U32At(static_cast<size_t>(position) + 4);
        if (!word) return false;
        uint32_t written = keepTop ? ((*word & 0xF0000000u) | (value & 0x0FFFFFFFu)) : value;
        data.WriteU32At(static_cast<size_t>(position) + 4, written);
        int32_t step;
        if (nextBits == 0)
        {
            step = static_cast<int32_t>(*word);
        }
        else
        {
            uint32_t low = *word & ((1u << nextBits) - 1);
            uint32_t sign = 1u << (nextBits - 1);
            step = static_cast<int32_t>((low ^ sign) - sign);
        }
        position += step;
    }
    return true;
}

// A user variable's slot must lie inside the slot array of its kind: the
// global object's, a locals object's or every instance's.
bool SlotWithinCount(int32_t instanceType, int32_t slot)
{
    int32_t count = g_UserVariables.instanceSlotCount;
    if (instanceType == kScopeGlobal) count = g_UserVariables.globalSlotCount;
    if (instanceType == kScopeLocal || instanceType == kScopeLocalAlt) count = g_Code.maxLocalsCount;
    return slot >= 0 && slot < count;
}

} // namespace

void CODE_NoteChunk(const ChunkData& data)
{
    g_Code.chunkOffset = data.chunkOffset;
    g_Code.chunkSize = data.chunkSize;
}

bool STRG_Load(const ChunkData& data)
{
    auto count = data.ChunkU32(0);
    if (!count || !data.InChunk(4, size_t{*count} * 4)) return false;
    std::vector<const char*> strings(*count);
    for (uint32_t i = 0; i < *count; ++i)
    {
        // An entry is the offset of the text's length word.
        const uint32_t entry = *data.ChunkU32(4 + size_t{i} * 4);
        strings[i] = entry == 0 || entry > UINT32_MAX - 4 ? nullptr : data.StringAt(entry + 4);
    }
    g_Code.strings = std::move(strings);
    return true;
}

bool CODE_Load(ChunkData& data)
{
    CODE_NoteChunk(data);
    auto count = data.ChunkU32(0);
    if (!count || !data.InChunk(4, size_t{*count} * 4)) return false;
    std::vector<CodeChunkEntry> entries(*count);
    for (uint32_t i = 0; i < *count; ++i)
    {
        uint32_t offset = *data.ChunkU32(4 + size_t{i} * 4);
        if (offset == 0) continue;
        CodeChunkEntry& entry = entries[i];
        if (!ReadCodeEntry(data, offset, entry)) return false;
    }
    if (!CodeEntriesAreSound(entries)) return false;
    g_Code.chunkEntries = std::move(entries);
    g_Code.chunkPresent = true;
    return true;
}

bool VARI_Load(ChunkData& data)
{
    bool modern = g_BytecodeVersion >= 15;
    size_t budget = data.containerSize / 4;
    size_t at = 0;
    size_t recordSize = modern ? 20 : 12;
    if (modern)
    {
        auto globals = data.ChunkU32(0);
        auto instances = data.ChunkU32(4);
        auto locals = data.ChunkU32(8);
        if (!globals || !instances || !locals) return false;
        uint32_t instanceCount = *instances == 0 ? 2 : *instances;
        // The name tables hold one entry per slot; a count beyond the chunk's records is corrupt.
        if (*globals > data.chunkSize || instanceCount > data.chunkSize + 2) return false;
        // A code's locals count is a 16-bit field; so is their largest.
        if (*locals > UINT16_MAX) return false;
        Variable_SizeNameTables(static_cast<int>(*globals), static_cast<int>(instanceCount));
        // The bytecode's slots are the ones the global object and instances get.
        g_UserVariables.globalSlotCount = static_cast<int>(*globals);
        g_UserVariables.instanceSlotCount = static_cast<int>(instanceCount);
        g_RunnerLog->Output("got %d global variables\n", static_cast<int>(*globals));
        g_RunnerLog->Output("got %d instance variables\n", static_cast<int>(instanceCount));
        g_RunnerLog->Output("got %d local variables\n", static_cast<int>(*locals));
        g_Code.maxLocalsCount = static_cast<int32_t>(*locals);
        at = 12;
    }
    else
    {
        // Older bytecode has no slots: its variables live in the named variables.
        g_UserVariables.globalSlotCount = 0;
        g_UserVariables.instanceSlotCount = 0;
    }
    for (; data.InChunk(at, recordSize); at += recordSize)
    {
        const char* name = data.StringAt(*data.ChunkU32(at));
        if (name == nullptr) return false;
        int32_t id;
        int32_t occurrences;
        uint32_t first;
        if (modern)
        {
            auto instanceType = static_cast<int32_t>(*data.ChunkU32(at + 4));
            auto variableKind = static_cast<int32_t>(*data.ChunkU32(at + 8));
            if (variableKind == kScopeBuiltIn) instanceType = kScopeBuiltIn;
            // A slot outside its slot array names no variable there is.
            const bool inSlots = instanceType == kScopeBuiltIn || SlotWithinCount(instanceType, variableKind);
            id = inSlots ? Variable_RegisterName(name, instanceType, variableKind) : -1;
            occurrences = static_cast<int32_t>(*data.ChunkU32(at + 12));
            first = *data.ChunkU32(at + 16);
        }
        else
        {
            id = Variable_IdByName(name);
            occurrences = static_cast<int32_t>(*data.ChunkU32(at + 4));
            first = *data.ChunkU32(at + 8);
        }
        if (id < 0 && !LoadError("Error on load\nUnable to find variable %s\n", name)) return false;
        if (!FixOccurrences(data, first, occurrences, modern ? 28 : 29, true, static_cast<uint32_t>(id),
                            budget))
            return false;
    }
    return true;
}

bool FUNC_Load(ChunkData& data)
{
    bool modern = g_BytecodeVersion >= 15;
    size_t budget = data.containerSize / 4;
    size_t at = 0;
    size_t end = data.chunkSize;
    if (modern)
    {
        auto count = data.ChunkU32(0);
        if (!count || !data.InChunk(4, size_t{*count} * 12)) return false;
        at = 4;
        end = 4 + size_t{*count} * 12;
    }
    for (; at + 12 <= end; at += 12)
    {
        const char* name = data.StringAt(*data.ChunkU32(at));
        if (name == nullptr) return false;
        int index = -1;
        Function_Find(name, &index);
        if (index < 0 && !LoadError("Error on load\nUnable to find function %s\n", name)) return false;
        auto occurrences = static_cast<int32_t>(*data.ChunkU32(at + 4));
        if (!FixOccurrences(data, *data.ChunkU32(at + 8), occurrences, 0, false, static_cast<uint32_t>(index),
                            budget))
            return false;
    }
    if (!CodeEntriesAreSound(g_Code.chunkEntries)) return false;
    return !modern || Variable_LoadLocalNames(data, end);
}

bool Code_IsSound(const uint8_t* code, uint32_t length, uint32_t start)
{
    std::vector<bool> boundary(length / 4 + 1, false);
    std::vector<uint32_t> targets;
    uint32_t at = 0;
    while (at < length)
    {
        if (length - at < 4) return false;
        boundary[at / 4] = true;
        const uint32_t word = WordAt(code + at);
        const uint32_t size = VM_InstructionSize(word);
        if (size > length - at) return false;
        // The pushes of a local, a global and a built-in read their
        // variable's reference after their word whatever the word says.
        const uint32_t opcode = VM_Opcode(word);
        if ((opcode == OP_PUSH_LOCAL || opcode == OP_PUSH_GLOBAL || opcode == OP_PUSH_BUILTIN) &&
            length - at - 4 < 4)
            return false;
        if (opcode == OP_PUSH)
        {
            if (VM_PushReadSize(word) > length - at - 4) return false;
            if (VM_Type1(word) == VM_TYPE_STRING && WordAt(code + at + 4) >= g_Code.strings.size())
                return false;
        }
        if (VM_TakesBranch(word))
        {
            const int64_t target = int64_t{at} + 4 * int64_t{VM_BranchWords(word)};
            if (target < 0 || target > int64_t{length}) return false;
            targets.push_back(static_cast<uint32_t>(target));
        }
        at += size;
    }
    boundary[length / 4] = true;
    for (uint32_t target : targets)
        if (!boundary[target / 4]) return false;
    return start >= length || (start % 4 == 0 && boundary[start / 4]);
}

bool Code_IsInstructionStart(const uint8_t* code, uint32_t length, uint32_t offset)
{
    uint32_t at = 0;
    while (at < offset && length - at >= 4)
        at += VM_InstructionSize(WordAt(code + at));
    return at == offset && offset < length && length - offset >= 4;
}

std::optional<LineEntry> Debug_FindLineEntry(const VMBuffer* lineInfo, int codeOffset)
{
    if (lineInfo == nullptr || lineInfo->data == nullptr || lineInfo->size < 8) return std::nullopt;
    std::optional<LineEntry> found;
    for (int32_t at = 0; at + 8 <= lineInfo->size; at += 8)
    {
        LineEntry entry;
        std::memcpy(&entry, lineInfo->data + at, sizeof(entry));
        if (entry.codeOffset > codeOffset) break;
        found = entry;
    }
    return found;
}

namespace
{

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

const char* Debug_SourceLineText(const LineEntry* entry, const char* text)
{
    static char line[256];
    if (entry == nullptr || text == nullptr) return "<unknown source line>";
    // The source position counts characters.
    int characters = 0;
    for (const char* c = text; *c != '\0'; ++c)
        characters += IsContinuation(*c) ? 0 : 1;
    int target = std::min(entry->sourcePosition, characters - 1);
    const char* at = text;
    for (int seen = 0; *at != '\0'; ++at)
    {
        if (IsContinuation(*at)) continue;
        if (seen++ == target) break;
    }
    const char* start = at;
    while (start > text && start[-1] != '\n')
        --start;
    size_t length = 0;
    while (start[length] != '\0' && start[length] != '\r' && length < sizeof(line) - 1)
        ++length;
    std::memcpy(line, start, length);
    line[length] = '\0';
    return line;
}

int Debug_SourceLineNumber(const LineEntry* entry, const char* text, char** outName)
{
    if (entry == nullptr || text == nullptr || text[0] == '\0') return -1;
    int length = static_cast<int>(std::strlen(text));
    int position = std::max(0, std::min(entry->sourcePosition, length - 1));
    if (position == 0) return 1;
    int lineFeeds = 0;
    for (int at = position; at > 0;)
    {
        do
        {
            --at;
        } while (at > 0 && IsContinuation(text[at]));
        if (text[at] != '\n') continue;
        const char* directive = text + at + 1;
        if (std::strncmp(directive, "#line ", 6) != 0)
        {
            ++lineFeeds;
            continue;
        }
        const char* cursor = directive + 6;
        while (*cursor == ' ')
            ++cursor;
        const char* nameStart = cursor;
        while (*cursor != '\0' && *cursor != ' ' && *cursor != '\n')
            ++cursor;
        size_t nameLength = static_cast<size_t>(cursor - nameStart);
        while (*cursor == ' ')
            ++cursor;
        int number = std::atoi(cursor);
        if (outName != nullptr)
        {
            *outName = new char[nameLength + 1];
            std::memcpy(*outName, nameStart, nameLength);
            (*outName)[nameLength] = '\0';
        }
        return number + lineFeeds - 1;
    }
    return lineFeeds + 1;
}
