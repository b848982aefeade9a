// The buffer table and the buffer built-ins. Every routine sets its result
// first, then checks the argument count, the argument kinds and the buffer
// index; a failed check is a report the player may ignore.
#include <cstring>

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ValueInternal.h"
#include "data/BufferAsync.h"
#include "data/BufferTable.h"

using value_detail::TruncateToInt32;

// Keeps buffers alive in one global table of pointers and lets scripts work on them through
// integer indices. A typical built-in checks its arguments against a pattern string, turns the
// first one into an IBuffer through Open or Buffer_Arg, and passes the rest to a method of that
// buffer. Routines that make a buffer enter it in the table and answer its index. DeleteBuffer
// empties the slot again, so an index kept after a delete may later name a different buffer.
// InitFunctions_Buffer registers the routines under their script names.
BufferTable g_BufferTable;

// ---- table ----

int32_t AllocBufferIndex()
{
    // The lowest free index wins, so indices come back soon after a delete: with slots 0 to 4
    // taken and 2 deleted, the next buffer gets 2.
    for (int32_t i = 0; i < g_BufferTable.length; ++i)
    {
        if (g_BufferTable.slots[i] == nullptr) return i;
    }
    int32_t first = g_BufferTable.length;
    // A full table of 32 grows to 64 and answers 32, the first new slot; an empty table answers 0.
    int32_t length = first == 0 ? 32 : first * 2;
    MemoryManager::Resize(&g_BufferTable.slots, static_cast<uint32_t>(length) * sizeof(IBuffer*), __FILE__,
                          __LINE__);
    // The new slots must be null, because null marks a slot as free here and as unknown in
    // GetIBuffer.
    for (int32_t i = first; i < length; ++i)
        g_BufferTable.slots[i] = nullptr;
    g_BufferTable.length = length;
    return first;
}

IBuffer* GetIBuffer(int32_t index)
{
    // Script numbers arrive here without a range check, so both ends are tested. An emptied slot
    // gives null too, which leaves callers a single test.
    if (index < 0 || index >= g_BufferTable.length) return nullptr;
    return g_BufferTable.slots[index];
}

int32_t Buffer_AddToTable(IBuffer* buffer)
{
    int32_t index = AllocBufferIndex();
    // AllocBufferIndex reserves nothing: until the pointer is stored the slot still counts as
    // free, and a second call would answer the same index.
    g_BufferTable.slots[index] = buffer;
    return index;
}

int32_t CreateBuffer(int32_t size, int32_t kind, int32_t alignment)
{
    // The kind is still a plain number from the caller, so it is matched here before the cast to
    // BufferKind.
    switch (kind)
    {
    case eBuffer_Fixed:
    case eBuffer_Grow:
    case eBuffer_Wrap:
    case eBuffer_VBuffer:
        return Buffer_AddToTable(new Buffer_Standard(size, static_cast<BufferKind>(kind), alignment));
    case eBuffer_Fast:
        return Buffer_AddToTable(new Buffer_Fast(size, eBuffer_Fast, alignment));
    default:
        Error_Raise(
            "%s",
            "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
            "buffer_vbuffer");
        // The -1 tells F_BufferCreate that there is no index to answer with.
        return -1;
    }
}

// Does not look at UseCount: F_BufferDelete tests it before calling here, while Buffer_ResetAll
// deletes buffers that are still in use.
void DeleteBuffer(int32_t index)
{
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) return;
    // The slot is emptied before the destructor runs, so a lookup of this index during destruction
    // finds null and not a half-destroyed buffer.
    g_BufferTable.slots[index] = nullptr;
    delete buffer;
}

void Buffer_ResetAll()
{
    for (int32_t i = 0; i < g_BufferTable.length; ++i)
        DeleteBuffer(i);
    MemoryManager::Free(g_BufferTable.slots);
    // With a null pointer and length 0, GetIBuffer refuses every index and the next
    // AllocBufferIndex starts a new table.
    g_BufferTable = BufferTable{};
    BufferAsync_Reset();
}

// ---- argument checks ----

namespace
{

// Reads the real payload without looking at the kind, so the argument must have matched 'R' first.
int32_t Whole(const ScriptValue& value)
{
    return TruncateToInt32(value.real);
}

} // namespace

bool Buffer_CheckArgs(int argc, const ScriptValue* args, const char* pattern, const char* prefix, bool fatal)
{
    char text[160];
    // The count is settled first, so the loop below can index args and pattern together without
    // running past either.
    if (argc != static_cast<int>(std::strlen(pattern)))
    {
        std::snprintf(text, sizeof text, "%sIllegal argument count", prefix);
        Error_Report(text, fatal);
        return false;
    }
    for (int i = 0; i < argc; ++i)
    {
        // A pattern character other than 'R' or 'S' gives the all-ones value, which skips the kind
        // test. The match is exact: a boolean does not pass for 'R'.
        uint32_t want = pattern[i] == 'R'   ? VALUE_KIND_REAL
                        : pattern[i] == 'S' ? VALUE_KIND_STRING
                                            : 0xffffffffu;
        if (want != 0xffffffffu && args[i].kind != want)
        {
            std::snprintf(text, sizeof text, "%sIllegal argument type", prefix);
            Error_Report(text, fatal);
            return false;
        }
    }
    return true;
}

IBuffer* Buffer_Arg(const ScriptValue& value, const char* prefix)
{
    IBuffer* buffer = GetIBuffer(Whole(value));
    if (buffer == nullptr)
    {
        char text[160];
        std::snprintf(text, sizeof text, "%sIllegal Buffer Index", prefix);
        Error_Report(text, false);
    }
    // The report is not fatal, so control comes back here and the caller has to test for null.
    return buffer;
}

namespace
{

// The common opening of most routines: result, checks, the buffer.
IBuffer* Open(ScriptValue& result, double initial, int argc, const ScriptValue* args, const char* pattern)
{
    result.SetReal(initial);
    // Null covers a failed argument check as well as a bad index. Both are already reported by
    // then, and the initial value stands as the answer.
    if (!Buffer_CheckArgs(argc, args, pattern)) return nullptr;
    return Buffer_Arg(args[0]);
}

void F_BufferCreate(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    if (!Buffer_CheckArgs(argc, args, "RRR", "buffer_create: ")) return;
    int32_t size = Whole(args[0]);
    int32_t alignment = Whole(args[2]);
    if (size < 1)
    {
        Error_Report("buffer_create: Illegal size", false);
        return;
    }
    // Fill rounds offsets with alignment_ - 1, so an alignment of 0 must not get through.
    if (alignment < 1 || alignment > 1024)
    {
        Error_Report("buffer_create: Illegal alignment size", false);
        return;
    }
    int32_t index = CreateBuffer(size, Whole(args[1]), alignment);
    // An unknown kind gives -1 here, and the result keeps the -1 set at the start.
    if (index >= 0) result.SetReal(index);
}

void F_BufferDelete(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0.0);
    if (!Buffer_CheckArgs(argc, args, "R")) return;
    int32_t index = Whole(args[0]);
    // Looks the index up directly and not through Buffer_Arg, so deleting an unknown or already
    // deleted buffer does nothing and reports nothing.
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) return;
    // A buffer with users must stay, since DeleteBuffer would destroy it under them.
    if (buffer->UseCount() > 0)
    {
        Error_Report("Cannot delete buffer, it's in use", false);
        return;
    }
    DeleteBuffer(index);
}

void F_BufferWrite(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    IBuffer* buffer = Open(result, -1.0, argc, args, "RR*");
    if (buffer == nullptr) return;
    int type = Whole(args[1]);
    const ScriptValue& value = args[2];
    bool number = value.kind == VALUE_KIND_REAL || value.kind == VALUE_KIND_BOOL;
    // A string type takes only a string, a text type takes a string or a number, and the other
    // types take only a real or a boolean. The pattern's '*' leaves this test to the routine,
    // because it depends on the type argument.
    bool fits = type == eBuffer_String ? value.kind == VALUE_KIND_STRING
                                       : number || (type == eBuffer_Text && value.kind == VALUE_KIND_STRING);
    if (!fits)
    {
        Error_Report("Wrong qbl type for buffer type", false);
        return;
    }
    result.SetReal(buffer->Write(type, value));
}

void F_BufferRead(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    IBuffer* buffer = Open(result, 0.0, argc, args, "RR");
    if (buffer == nullptr) return;
    int answer = buffer->Read(Whole(args[1]), result);
    // Read signals an offset outside the buffer with a negative answer and -3.0 in the result.
    // Both are tested, because -3.0 can also be a value properly read from the buffer.
    if (answer < 0 && result.kind == VALUE_KIND_REAL && result.real == -3.0)
    {
        Error_Report("Attempting to read from outside the buffer, returning 0", false);
        result.SetReal(0.0);
    }
}

void F_BufferPoke(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The last 'R' limits poke to real values; strings and booleans, which buffer_write can
    // accept, are turned away by the pattern.
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RRRR"))
        buffer->Poke(Whole(args[1]), Whole(args[2]), args[3]);
}

void F_BufferPeek(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RRR"))
        buffer->Peek(Whole(args[1]), Whole(args[2]), result);
}

void F_BufferSeek(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (IBuffer* buffer = Open(result, -1.0, argc, args, "RRR"))
        result.SetReal(buffer->Seek(Whole(args[1]), Whole(args[2])));
}

void F_BufferSave(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Offset 0 and size -1 select the whole buffer. What Save answers is not passed on, so the
    // result is 0 either way.
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RS")) buffer->Save(args[1].GetText(), 0, -1);
}

void F_BufferSaveExt(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RSRR"))
        buffer->Save(args[1].GetText(), Whole(args[2]), Whole(args[3]));
}

void F_BufferLoad(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    if (!Buffer_CheckArgs(argc, args, "S")) return;
    // The new buffer enters the table before it has any content, so a failed load has to delete it
    // again or the slot would stay taken.
    int32_t index = Buffer_AddToTable(new Buffer_Standard());
    if (!g_BufferTable.slots[index]->Load(args[0].GetText(), 0, -1, 0))
    {
        DeleteBuffer(index);
        Error_Report("Cannot load buffer file", false);
        return;
    }
    result.SetReal(index);
}

void F_BufferLoadExt(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Reads the whole file, from offset 0 with count -1; the third argument is the offset in the
    // buffer where its bytes go.
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RSR"))
        buffer->Load(args[1].GetText(), 0, -1, Whole(args[2]));
}

void F_BufferLoadPartial(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The order is source offset, count, then destination offset: 10, 4, 0 puts file bytes 10 to
    // 13 at the start of the buffer.
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RSRRR"))
        buffer->Load(args[1].GetText(), Whole(args[2]), Whole(args[3]), Whole(args[4]));
}

void F_BufferCopy(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0.0);
    if (!Buffer_CheckArgs(argc, args, "RRRRR")) return;
    // Two buffers are needed, so both are looked up directly and a single report covers either one
    // missing.
    IBuffer* source = GetIBuffer(Whole(args[0]));
    IBuffer* destination = GetIBuffer(Whole(args[3]));
    if (source == nullptr || destination == nullptr)
    {
        Error_Report("Illegal Source Buffer Index", false);
        return;
    }
    if (source == destination)
    {
        Error_Report("Source and Destination buffers can't be the same", false);
        return;
    }
    source->Copy(Whole(args[1]), Whole(args[2]), destination, Whole(args[4]));
}

void F_BufferFill(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The script passes offset, type, value and size, while Fill wants the size second. Stride 0
    // selects aligned placement, and true zeroes the gaps between elements.
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RRRRR"))
        buffer->Fill(Whole(args[1]), Whole(args[4]), Whole(args[2]), args[3], 0, true);
}

void F_BufferGetSize(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (IBuffer* buffer = Open(result, -1.0, argc, args, "R")) result.SetReal(buffer->GetSize());
}

void F_BufferTell(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (IBuffer* buffer = Open(result, -1.0, argc, args, "R")) result.SetReal(buffer->GetPosition());
}

void F_BufferResize(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    IBuffer* buffer = Open(result, 0.0, argc, args, "RR");
    // Open has already reported a null buffer, so this message is left for a size that Resize
    // refuses.
    if (buffer != nullptr && !buffer->Resize(Whole(args[1])))
        Error_Report("buffer_resize: Illegal size", false);
}

void F_BufferMd5(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Open would put a real in the result, so the checks are written out here to keep it a string.
    // IBuffer::MD5 leaves this empty string in place for an empty buffer.
    result.SetString("");
    if (!Buffer_CheckArgs(argc, args, "RRR")) return;
    if (IBuffer* buffer = Buffer_Arg(args[0])) buffer->MD5(result, Whole(args[1]), Whole(args[2]));
}

void F_BufferSha1(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetString("");
    if (!Buffer_CheckArgs(argc, args, "RRR")) return;
    if (IBuffer* buffer = Buffer_Arg(args[0])) buffer->SHA1(result, Whole(args[1]), Whole(args[2]));
}

void F_BufferBase64Encode(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The kind of the result tells success from failure: a string holds the encoded text, the real
    // -1 means a check failed.
    if (IBuffer* buffer = Open(result, -1.0, argc, args, "RRR"))
        buffer->Base64Encode(result, Whole(args[1]), Whole(args[2]));
}

void F_BufferBase64Decode(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    if (!Buffer_CheckArgs(argc, args, "S")) return;
    int32_t index = Buffer_AddToTable(new Buffer_Standard());
    // Works like F_BufferLoad, with the entry undone on failure. Base64Decode answers false only
    // for null or overlong text.
    if (!g_BufferTable.slots[index]->Base64Decode(args[0].GetText(), 0, -1))
    {
        DeleteBuffer(index);
        Error_Report("Cannot load buffer file", false);
        return;
    }
    result.SetReal(index);
}

void F_BufferBase64DecodeExt(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RSR"))
        buffer->Base64Decode(args[1].GetText(), Whole(args[2]), -1);
}

void F_BufferSizeof(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    // Needs no buffer: the argument is a type, and its size comes from a static method.
    if (Buffer_CheckArgs(argc, args, "R")) result.SetReal(IBuffer::ByteSizeOfType(Whole(args[0])));
}

void F_BufferGetAddress(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // A failed check answers a null pointer here, not a real number.
    result.SetPointer(nullptr);
    if (!Buffer_CheckArgs(argc, args, "R", "buffer_get_address: ")) return;
    if (IBuffer* buffer = Buffer_Arg(args[0], "buffer_get_address: ")) result.SetPointer(buffer->GetData());
}

// This file's own runs of the family.
constexpr FunctionTableEntry kBuffersBuiltIns[] = {
    {"buffer_create", F_BufferCreate, 3, 0},    {"buffer_delete", F_BufferDelete, 1, 0},
    {"buffer_write", F_BufferWrite, 3, 0},      {"buffer_read", F_BufferRead, 2, 0},
    {"buffer_poke", F_BufferPoke, 4, 0},        {"buffer_peek", F_BufferPeek, 3, 0},
    {"buffer_seek", F_BufferSeek, 3, 0},        {"buffer_save", F_BufferSave, 2, 0},
    {"buffer_save_ext", F_BufferSaveExt, 4, 0}, {"buffer_load", F_BufferLoad, 1, 0},
    {"buffer_load_ext", F_BufferLoadExt, 3, 0}, {"buffer_load_partial", F_BufferLoadPartial, 5, 0},
};

// Kept apart from the first table because the async rows are registered between the two. The
// number in each row equals the length of the routine's argument pattern, so the two must change
// together.
constexpr FunctionTableEntry kBufferCopyBuiltIns[] = {
    {"buffer_copy", F_BufferCopy, 5, 0},
    {"buffer_fill", F_BufferFill, 5, 0},
    {"buffer_get_size", F_BufferGetSize, 1, 0},
    {"buffer_tell", F_BufferTell, 1, 0},
    {"buffer_resize", F_BufferResize, 2, 0},
    {"buffer_md5", F_BufferMd5, 3, 0},
    {"buffer_sha1", F_BufferSha1, 3, 0},
    {"buffer_base64_encode", F_BufferBase64Encode, 3, 0},
    {"buffer_base64_decode", F_BufferBase64Decode, 1, 0},
    {"buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3, 0},
    {"buffer_sizeof", F_BufferSizeof, 1, 0},
    {"buffer_get_address", F_BufferGetAddress, 1, 0},
};

} // namespace

// The buffer rows of the "Buffers.." family, in the family's fixed order:
// compiled game code calls built-ins by index. The surface rows
// (graphics/BufferSurface.cpp) and the vertex buffer rows follow them.
void InitFunctions_Buffer()
{
    // These three calls fix the index of each row. A row added or moved in an earlier table shifts
    // all the rows after it.
    Function_AddTable(kBuffersBuiltIns);
    InitFunctions_BufferAsync();
    Function_AddTable(kBufferCopyBuiltIns);
}
