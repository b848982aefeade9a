/*
 * Keeps the table of records behind the scripts' vertex buffer indices and carries their vertices
 * to the vertex batch or a static device buffer. Begin rewinds the record and sets the format
 * being built, writers call EnsureRoom before they store, and End turns that format into the
 * finished one, which submitting, freezing and sizing go by. Conversions from binary buffers reach
 * the finished state in one step. The table owns the records; a record owns its memory or device
 * buffer and a counted reference to each format it holds. Freezing goes one way, since the memory
 * is freed after the upload.
 */
#include "graphics/VertexBuilder.h"

#include <algorithm>
#include <cstring>

#include "core/MemoryManager.h"
#include "data/Buffer.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/VertexBatch.h"
#include "graphics/VertexFormat.h"

VertexBufferTable g_VertexBuffers;

namespace
{

// The largest vertex buffer: that of the scripts' binary buffers.
constexpr int64_t kMaxVertexBufferBytes = 0x7fffffffLL - 1024;

// Makes the slot hold a counted reference to the format, or to none when it is null. The new
// reference is taken before the old one is released, so holding the same format again can't drop
// its count to zero in between.
void Hold(VertexFormat** slot, VertexFormat* format)
{
    if (format != nullptr) VertexFormat_AddRef(format);
    if (*slot != nullptr) VertexFormat_Release(*slot);
    *slot = format;
}

void FreeDeviceBuffer(VertexBufferRecord* record)
{
    if (record->device == nullptr) return;
    VertexBuffer_FreeDeviceBuffer(record->device);
    delete record->device;
    record->device = nullptr;
}

// Counted vertices the batch or a device buffer can take: some, of a format
// with bytes, and no more bytes than the largest vertex buffer. Fast writes
// during a build in a small format count vertices of the earlier build's
// finished format, which can reach far past the bytes written.
bool Drawable(const VertexBufferRecord& record)
{
    const VertexFormat* format = record.finished;
    return format != nullptr && format->size >= 1 && record.vertexCount >= 1 &&
           int64_t(record.vertexCount) * format->size <= kMaxVertexBufferBytes;
}

// A record whose memory holds `bytes` bytes of vertices of the format, as
// vertex_end leaves one.
void Finish(VertexBufferRecord* record, VertexFormat* format, int32_t bytes, int32_t vertices)
{
    Hold(&record->finished, format);
    record->writeOffset = bytes;
    record->vertexCount = vertices;
}

} // namespace

// Index 0 is a valid answer, and a deleted buffer's index is given out again. With slots 0 to 31
// full, the table grows to 64 and the new record gets index 32, in a slot that Resize left null.
int32_t CreateVertexBufferRecord(int32_t capacity)
{
    VertexBufferTable& table = g_VertexBuffers;
    int32_t index = 0;
    while (index < table.length && table.slots[index] != nullptr)
        ++index;
    if (index == table.length)
    {
        int32_t length = table.length == 0 ? 32 : table.length * 2;
        MemoryManager::Resize(&table.slots, uint32_t(length) * sizeof(VertexBufferRecord*), __FILE__,
                              __LINE__);
        table.length = length;
    }
    auto* record = new VertexBufferRecord;
    record->capacity = std::max(capacity, 0);
    record->memory =
        static_cast<uint8_t*>(MemoryManager::Alloc(uint32_t(record->capacity), __FILE__, __LINE__, true));
    table.slots[index] = record;
    return index;
}

VertexBufferRecord* GetVertexBufferRecord(int32_t index)
{
    const VertexBufferTable& table = g_VertexBuffers;
    return index >= 0 && index < table.length ? table.slots[index] : nullptr;
}

void VertexBuilder_Delete(int32_t index)
{
    VertexBufferRecord* record = GetVertexBufferRecord(index);
    if (record == nullptr) return;
    MemoryManager::Free(record->memory);
    FreeDeviceBuffer(record);
    Hold(&record->building, nullptr);
    Hold(&record->finished, nullptr);
    delete record;
    g_VertexBuffers.slots[index] = nullptr;
}

void VertexBuilder_Begin(VertexBufferRecord* record, VertexFormat* format)
{
    record->writeOffset = 0;
    record->elementIndex = 0;
    record->writtenMask = 0;
    record->vertexCount = 0;
    record->elementsPerVertex = format->count;
    Hold(&record->building, format);
}

void VertexBuilder_End(VertexBufferRecord* record)
{
    // The finished slot takes its reference before the building slot gives up its own, so the
    // format stays counted throughout.
    Hold(&record->finished, record->building);
    Hold(&record->building, nullptr);
}

// Takes the end in 64 bits so that an offset plus a size can't overflow before the test. With
// capacity 256, a 24-byte vertex and an end of 264, the memory grows to 256 + 128 + 24 = 408.
// Resize may move the memory, so callers work out their address afterwards.
void VertexBuilder_EnsureRoom(VertexBufferRecord* record, int64_t end)
{
    if (end <= record->capacity) return;
    int64_t vertexSize = record->building != nullptr ? record->building->size : 0;
    int64_t grown = std::max<int64_t>(record->capacity + record->capacity / 2 + vertexSize, end);
    if (grown > kMaxVertexBufferBytes) MemoryManager::OutOfMemory(uint64_t(grown));
    MemoryManager::Resize(&record->memory, uint32_t(grown), __FILE__, __LINE__);
    record->capacity = int32_t(grown);
}

int32_t VertexBuilder_Bytes(const VertexBufferRecord& record)
{
    if (record.finished == nullptr) return 0;
    int64_t whole = int64_t(record.vertexCount) * record.finished->size;
    // Ten counted vertices of 36 bytes with only 160 bytes written answer 160, not 360, so copies
    // stay inside the written bytes.
    return int32_t(std::clamp<int64_t>(whole, 0, record.writeOffset));
}

void VertexBuilder_Submit(VertexBufferRecord* record, int32_t kind, D3DTextureRecord* texture)
{
    if (!Drawable(*record)) return;
    const VertexFormat* format = record->finished;
    if (record->frozen)
    {
        VertexBuffer_Submit(kind, record->vertexCount, texture, record->device);
        return;
    }
    uint8_t* at = VertexBatch_Reserve(kind, texture, format->id, record->vertexCount);
    int64_t room = int64_t(record->vertexCount) * format->size;
    int32_t held = VertexBuilder_Bytes(*record);
    if (held > 0) std::memcpy(at, record->memory, size_t(held));
    // The batch draws the whole reservation, so what the memory can't supply is zeroed: with 360
    // bytes reserved and 160 held, the last 200.
    std::memset(at + held, 0, size_t(room - held));
}

void VertexBuilder_Freeze(VertexBufferRecord* record)
{
    if (record->frozen || !Drawable(*record) || GR_D3DDevice() == nullptr) return;
    auto* device = new VertexBuffer;
    if (!VertexBuffer_Create(device, record->finished->id, record->vertexCount, 0))
    {
        delete device;
        return;
    }
    // The memory goes only after this copy. Format, count and offset stay, so Drawable still
    // passes for the frozen record.
    VertexBuffer_Update(device, record->memory, VertexBuilder_Bytes(*record));
    record->device = device;
    record->frozen = true;
    MemoryManager::Free(record->memory);
    record->memory = nullptr;
}

int32_t VertexBuilder_FromBuffer(const IBuffer& buffer, VertexFormat* format)
{
    int32_t used = std::clamp(buffer.GetUsedSize(), 0, buffer.GetSize());
    int32_t index = CreateVertexBufferRecord(std::max(used, 256));
    VertexBufferRecord* record = g_VertexBuffers.slots[index];
    if (used > 0) std::memcpy(record->memory, buffer.GetData(), size_t(used));
    // With 100 used bytes and a 24-byte format the record counts 4 vertices; the 4 bytes left over
    // stay in memory, but VertexBuilder_Bytes answers 96. A format without bytes gives no
    // vertices.
    Finish(record, format, used, format->size > 0 ? used / format->size : 0);
    return index;
}

int32_t VertexBuilder_FromBufferExt(const IBuffer& buffer, VertexFormat* format, int32_t offset,
                                    int32_t count)
{
    // A count below 1 gives a valid, empty vertex buffer, not -1.
    int64_t bytes = count < 1 ? 0 : int64_t(count) * format->size;
    if (bytes > kMaxVertexBufferBytes) return -1;
    int32_t index = CreateVertexBufferRecord(int32_t(bytes));
    VertexBufferRecord* record = g_VertexBuffers.slots[index];
    if (bytes > 0)
        CopyMemoryToMemory(record->memory, int32_t(bytes), buffer.GetData(), buffer.GetSize(), offset,
                           int32_t(bytes), 0, false, buffer.GetKind() == eBuffer_Wrap);
    Finish(record, format, int32_t(bytes), std::max(count, 0));
    return index;
}

void VertexBuilder_ReleaseDeviceBuffers()
{
    const VertexBufferTable& table = g_VertexBuffers;
    for (int32_t index = 0; index < table.length; ++index)
        if (table.slots[index] != nullptr) FreeDeviceBuffer(table.slots[index]);
}

void VertexBuilder_FreeAll()
{
    VertexBufferTable& table = g_VertexBuffers;
    for (int32_t index = 0; index < table.length; ++index)
        VertexBuilder_Delete(index);
    MemoryManager::Free(table.slots);
    table = VertexBufferTable{};
}
