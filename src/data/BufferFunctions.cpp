// The buffer table and the buffer built-ins. Every routine sets its result
// first, then checks the argument count, the argument kinds and the buffer
// index; a failed check is a report the player may ignore.
#include <cstring>

#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ValueInternal.h"
#include "data/BufferAsync.h"
#include "data/BufferTable.h"
#include "graphics/Surface.h"
#include "lib/Registration.h"

using value_detail::TruncateToInt32;

BufferTable g_BufferTable;

// ---- table ----

int32_t AllocBufferIndex()
{
    for (int32_t i = 0; i < g_BufferTable.length; ++i) {
        if (g_BufferTable.slots[i] == nullptr) return i;
    }
    int32_t first = g_BufferTable.length;
    int32_t length = first == 0 ? 32 : first * 2;
    MemoryManager::Resize(&g_BufferTable.slots, static_cast<uint32_t>(length) * sizeof(IBuffer*), __FILE__, __LINE__);
    for (int32_t i = first; i < length; ++i) g_BufferTable.slots[i] = nullptr;
    g_BufferTable.length = length;
    return first;
}

IBuffer* GetIBuffer(int32_t index)
{
    if (index < 0 || index >= g_BufferTable.length) return nullptr;
    return g_BufferTable.slots[index];
}

int32_t Buffer_AddToTable(IBuffer* buffer)
{
    int32_t index = AllocBufferIndex();
    g_BufferTable.slots[index] = buffer;
    return index;
}

int32_t CreateBuffer(int32_t size, int32_t kind, int32_t alignment)
{
    switch (kind) {
    case eBuffer_Fixed:
    case eBuffer_Grow:
    case eBuffer_Wrap:
    case eBuffer_VBuffer:
        return Buffer_AddToTable(new Buffer_Standard(size, static_cast<BufferKind>(kind), alignment));
    case eBuffer_Fast: return Buffer_AddToTable(new Buffer_Fast(size, eBuffer_Fast, alignment));
    default:
        Error_Raise("%s", "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
                          "buffer_vbuffer");
        return -1;
    }
}

int32_t CreateBufferFromMemory(void* memory, int32_t size, bool owns)
{
    return Buffer_AddToTable(new Buffer_Standard(memory, size, eBuffer_Fixed, 1, owns));
}

void DeleteBuffer(int32_t index)
{
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) return;
    g_BufferTable.slots[index] = nullptr;
    delete buffer;
}

void Buffer_ResetAll()
{
    for (int32_t i = 0; i < g_BufferTable.length; ++i) DeleteBuffer(i);
    MemoryManager::Free(g_BufferTable.slots);
    g_BufferTable = BufferTable{};
    BufferAsync_Reset();
}

// ---- argument checks ----

namespace {

// Checks the count against the pattern's length and each argument's kind:
// 'R' a real, 'S' a string, '*' anything. Reports carry the prefix.
bool CheckArgs(int argc, const ScriptValue* args, const char* pattern, const char* prefix = "")
{
    char text[160];
    if (argc != static_cast<int>(std::strlen(pattern))) {
        std::snprintf(text, sizeof text, "%sIllegal argument count", prefix);
        Error_Report(text, false);
        return false;
    }
    for (int i = 0; i < argc; ++i) {
        uint32_t want = pattern[i] == 'R' ? VALUE_KIND_REAL : pattern[i] == 'S' ? VALUE_KIND_STRING : 0xffffffffu;
        if (want != 0xffffffffu && args[i].kind != want) {
            std::snprintf(text, sizeof text, "%sIllegal argument type", prefix);
            Error_Report(text, false);
            return false;
        }
    }
    return true;
}

int32_t Whole(const ScriptValue& value) { return TruncateToInt32(value.real); }

IBuffer* BufferArg(const ScriptValue& value, const char* prefix = "")
{
    IBuffer* buffer = GetIBuffer(Whole(value));
    if (buffer == nullptr) {
        char text[160];
        std::snprintf(text, sizeof text, "%sIllegal Buffer Index", prefix);
        Error_Report(text, false);
    }
    return buffer;
}

// The common opening of most routines: result, checks, the buffer.
IBuffer* Open(ScriptValue& result, double initial, int argc, const ScriptValue* args, const char* pattern)
{
    result.SetReal(initial);
    if (!CheckArgs(argc, args, pattern)) return nullptr;
    return BufferArg(args[0]);
}

#define BUFFER_ROUTINE(name)                                                                               \
    void name([[maybe_unused]] ScriptValue& result, [[maybe_unused]] CInstance* self,                      \
              [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] ScriptValue* args)

BUFFER_ROUTINE(F_BufferCreate)
{
    result.SetReal(-1.0);
    if (!CheckArgs(argc, args, "RRR", "buffer_create: ")) return;
    int32_t size = Whole(args[0]);
    int32_t alignment = Whole(args[2]);
    if (size < 1) {
        Error_Report("buffer_create: Illegal size", false);
        return;
    }
    if (alignment < 1 || alignment > 1024) {
        Error_Report("buffer_create: Illegal alignment size", false);
        return;
    }
    int32_t index = CreateBuffer(size, Whole(args[1]), alignment);
    if (index >= 0) result.SetReal(index);
}

BUFFER_ROUTINE(F_BufferDelete)
{
    result.SetReal(0.0);
    if (!CheckArgs(argc, args, "R")) return;
    int32_t index = Whole(args[0]);
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) return;
    if (buffer->UseCount() > 0) {
        Error_Report("Cannot delete buffer, it's in use", false);
        return;
    }
    DeleteBuffer(index);
}

BUFFER_ROUTINE(F_BufferWrite)
{
    IBuffer* buffer = Open(result, -1.0, argc, args, "RR*");
    if (buffer == nullptr) return;
    int type = Whole(args[1]);
    const ScriptValue& value = args[2];
    bool number = value.kind == VALUE_KIND_REAL || value.kind == VALUE_KIND_BOOL;
    bool fits = type == eBuffer_String ? value.kind == VALUE_KIND_STRING
                                       : number || (type == eBuffer_Text && value.kind == VALUE_KIND_STRING);
    if (!fits) {
        Error_Report("Wrong qbl type for buffer type", false);
        return;
    }
    result.SetReal(buffer->Write(type, value));
}

BUFFER_ROUTINE(F_BufferRead)
{
    IBuffer* buffer = Open(result, 0.0, argc, args, "RR");
    if (buffer == nullptr) return;
    int answer = buffer->Read(Whole(args[1]), result);
    if (answer < 0 && result.kind == VALUE_KIND_REAL && result.real == -3.0) {
        Error_Report("Attempting to read from outside the buffer, returning 0", false);
        result.SetReal(0.0);
    }
}

BUFFER_ROUTINE(F_BufferPoke)
{
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RRRR")) buffer->Poke(Whole(args[1]), Whole(args[2]), args[3]);
}

BUFFER_ROUTINE(F_BufferPeek)
{
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RRR")) buffer->Peek(Whole(args[1]), Whole(args[2]), result);
}

BUFFER_ROUTINE(F_BufferSeek)
{
    if (IBuffer* buffer = Open(result, -1.0, argc, args, "RRR"))
        result.SetReal(buffer->Seek(Whole(args[1]), Whole(args[2])));
}

BUFFER_ROUTINE(F_BufferSave)
{
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RS")) buffer->Save(args[1].GetText(), 0, -1);
}

BUFFER_ROUTINE(F_BufferSaveExt)
{
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RSRR"))
        buffer->Save(args[1].GetText(), Whole(args[2]), Whole(args[3]));
}

BUFFER_ROUTINE(F_BufferLoad)
{
    result.SetReal(-1.0);
    if (!CheckArgs(argc, args, "S")) return;
    int32_t index = Buffer_AddToTable(new Buffer_Standard());
    if (!g_BufferTable.slots[index]->Load(args[0].GetText(), 0, -1, 0)) {
        DeleteBuffer(index);
        Error_Report("Cannot load buffer file", false);
        return;
    }
    result.SetReal(index);
}

BUFFER_ROUTINE(F_BufferLoadExt)
{
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RSR")) buffer->Load(args[1].GetText(), 0, -1, Whole(args[2]));
}

BUFFER_ROUTINE(F_BufferLoadPartial)
{
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RSRRR"))
        buffer->Load(args[1].GetText(), Whole(args[2]), Whole(args[3]), Whole(args[4]));
}

BUFFER_ROUTINE(F_BufferCopy)
{
    result.SetReal(0.0);
    if (!CheckArgs(argc, args, "RRRRR")) return;
    IBuffer* source = GetIBuffer(Whole(args[0]));
    IBuffer* destination = GetIBuffer(Whole(args[3]));
    if (source == nullptr || destination == nullptr) {
        Error_Report("Illegal Source Buffer Index", false);
        return;
    }
    if (source == destination) {
        Error_Report("Source and Destination buffers can't be the same", false);
        return;
    }
    source->Copy(Whole(args[1]), Whole(args[2]), destination, Whole(args[4]));
}

BUFFER_ROUTINE(F_BufferFill)
{
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RRRRR"))
        buffer->Fill(Whole(args[1]), Whole(args[4]), Whole(args[2]), args[3], 0, true);
}

BUFFER_ROUTINE(F_BufferGetSize)
{
    if (IBuffer* buffer = Open(result, -1.0, argc, args, "R")) result.SetReal(buffer->GetSize());
}

BUFFER_ROUTINE(F_BufferTell)
{
    if (IBuffer* buffer = Open(result, -1.0, argc, args, "R")) result.SetReal(buffer->GetPosition());
}

BUFFER_ROUTINE(F_BufferResize)
{
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RR")) buffer->Resize(Whole(args[1]));
}

BUFFER_ROUTINE(F_BufferMd5)
{
    result.SetString("");
    if (!CheckArgs(argc, args, "RRR")) return;
    if (IBuffer* buffer = BufferArg(args[0])) buffer->MD5(result, Whole(args[1]), Whole(args[2]));
}

BUFFER_ROUTINE(F_BufferSha1)
{
    result.SetString("");
    if (!CheckArgs(argc, args, "RRR")) return;
    if (IBuffer* buffer = BufferArg(args[0])) buffer->SHA1(result, Whole(args[1]), Whole(args[2]));
}

BUFFER_ROUTINE(F_BufferBase64Encode)
{
    if (IBuffer* buffer = Open(result, -1.0, argc, args, "RRR"))
        buffer->Base64Encode(result, Whole(args[1]), Whole(args[2]));
}

BUFFER_ROUTINE(F_BufferBase64Decode)
{
    result.SetReal(-1.0);
    if (!CheckArgs(argc, args, "S")) return;
    int32_t index = Buffer_AddToTable(new Buffer_Standard());
    if (!g_BufferTable.slots[index]->Base64Decode(args[0].GetText(), 0, -1)) {
        DeleteBuffer(index);
        Error_Report("Cannot load buffer file", false);
        return;
    }
    result.SetReal(index);
}

BUFFER_ROUTINE(F_BufferBase64DecodeExt)
{
    if (IBuffer* buffer = Open(result, 0.0, argc, args, "RSR"))
        buffer->Base64Decode(args[1].GetText(), Whole(args[2]), -1);
}

BUFFER_ROUTINE(F_BufferSizeof)
{
    result.SetReal(-1.0);
    if (CheckArgs(argc, args, "R")) result.SetReal(IBuffer::ByteSizeOfType(Whole(args[0])));
}

BUFFER_ROUTINE(F_BufferGetAddress)
{
    result.SetPointer(nullptr);
    if (!CheckArgs(argc, args, "R", "buffer_get_address: ")) return;
    if (IBuffer* buffer = BufferArg(args[0], "buffer_get_address: ")) result.SetPointer(buffer->GetData());
}

// buffer, surface, mode, offset, row gap; reports name the built-in.
IBuffer* SurfaceCall(ScriptValue& result, int argc, ScriptValue* args, const char* prefix)
{
    result.SetReal(-1.0);
    if (!CheckArgs(argc, args, "RRRRR", prefix)) return nullptr;
    IBuffer* buffer = BufferArg(args[0], prefix);
    if (buffer == nullptr) return nullptr;
    if (!Surface_Exists(Whole(args[1]))) {
        char text[160];
        std::snprintf(text, sizeof text, "%ssurface does not exist", prefix);
        Error_Report(text, false);
        return nullptr;
    }
    return buffer;
}

BUFFER_ROUTINE(F_BufferGetSurface)
{
    if (IBuffer* buffer = SurfaceCall(result, argc, args, "Error in buffer_get_surface(): "))
        buffer->GetSurface(Whole(args[1]), Whole(args[2]), Whole(args[3]), Whole(args[4]));
}

BUFFER_ROUTINE(F_BufferSetSurface)
{
    if (IBuffer* buffer = SurfaceCall(result, argc, args, "Error in buffer_set_surface(): "))
        buffer->SetSurface(Whole(args[1]), Whole(args[3]), Whole(args[4]));
}

// The order is fixed: compiled code calls built-ins by index. The vertex
// buffer built-ins of the family follow these.
const FunctionTableEntry kBufferFunctions[] = {
    {"buffer_create", F_BufferCreate, 3, 0},
    {"buffer_delete", F_BufferDelete, 1, 0},
    {"buffer_write", F_BufferWrite, 3, 0},
    {"buffer_read", F_BufferRead, 2, 0},
    {"buffer_poke", F_BufferPoke, 4, 0},
    {"buffer_peek", F_BufferPeek, 3, 0},
    {"buffer_seek", F_BufferSeek, 3, 0},
    {"buffer_save", F_BufferSave, 2, 0},
    {"buffer_save_ext", F_BufferSaveExt, 4, 0},
    {"buffer_load", F_BufferLoad, 1, 0},
    {"buffer_load_ext", F_BufferLoadExt, 3, 0},
    {"buffer_load_partial", F_BufferLoadPartial, 5, 0},
    {"buffer_save_async", F_BufferSaveAsync, 4, 0},
    {"buffer_load_async", F_BufferLoadAsync, 4, 0},
    {"buffer_async_group_begin", F_BufferAsyncGroupBegin, 1, 0},
    {"buffer_async_group_end", F_BufferAsyncGroupEnd, 0, 0},
    {"buffer_async_group_option", F_BufferAsyncGroupOption, 2, 0},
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
    {"buffer_get_surface", F_BufferGetSurface, 5, 0},
    {"buffer_set_surface", F_BufferSetSurface, 5, 0},
};

}  // namespace

const int g_BufferFunctionCount = static_cast<int>(sizeof kBufferFunctions / sizeof kBufferFunctions[0]);

void InitFunctions_Buffer() { Function_AddTable(kBufferFunctions); }
