/*
 * Gathers vertices from many small draws into one device call. VertexBatch_Reserve continues the
 * open batch while kind, texture, format and render states match and there is room; otherwise it
 * flushes and opens another in a shared ring buffer, a pooled buffer of the format, or system
 * memory. GraphicsFlush draws the open batch and only then applies pending render states, so
 * vertices are drawn with the states they were reserved under. The state sits in g_VertexBatch,
 * and VertexBatch_EndFrame, called after the last flush of a frame, makes pooled buffers reusable.
 */
#include "graphics/VertexBatch.h"

#include <cstring>

#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ProfilerSection.h"
#include "core/RunnerOptions.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Texture.h"
#include "graphics/VertexFormat.h"

VertexBatchState g_VertexBatch;

namespace
{

// What a flush leaves as the batch's texture: no record has this address, so
// the next reserve never continues a batch that is not there.
D3DTextureRecord g_flushedTexture;

// Decides the unit of a buffer's used, capacity and lockStart: bytes when this is true, whole
// vertices when it is not. Code that mixes the two must scale by the stride.
bool ByteCounted(const VertexBuffer* buffer)
{
    return (buffer->flags & kBufferByteCounted) != 0;
}

// In these kinds each vertex joins on to the ones before it, so two of them in one batch would be
// drawn connected.
bool IsStrip(int32_t kind)
{
    return kind == kPrimitiveLineStrip || kind == kPrimitiveTriangleStrip || kind == kPrimitiveTriangleFan;
}

void Link(VertexBuffer* buffer)
{
    VertexBatchState& b = g_VertexBatch;
    buffer->prev = b.tail;
    buffer->next = nullptr;
    if (b.tail != nullptr)
        b.tail->next = buffer;
    else
        b.head = buffer;
    b.tail = buffer;
}

// Works for a buffer at either end or alone: a missing neighbour means that head or tail is
// updated instead.
void Unlink(VertexBuffer* buffer)
{
    VertexBatchState& b = g_VertexBatch;
    (buffer->prev ? buffer->prev->next : b.head) = buffer->next;
    (buffer->next ? buffer->next->prev : b.tail) = buffer->prev;
    buffer->prev = buffer->next = nullptr;
}

// Does not touch the list, so a linked buffer has to go through Unlink first or its neighbours
// keep pointing at freed memory.
void Destroy(VertexBuffer* buffer)
{
    if (buffer->buffer != nullptr) buffer->buffer->Release();
    delete buffer;
}

// A new buffer at the tail of the list, usable at once (its stamp is old
// enough); null when the device could not make it.
VertexBuffer* NewBuffer(uint32_t format, int32_t size, uint32_t flags)
{
    auto* buffer = new VertexBuffer;
    if (!VertexBuffer_Create(buffer, format, size, flags))
    {
        delete buffer;
        return nullptr;
    }
    Link(buffer);
    // At frame 100 the stamp is 93, and 93 + 4 < 100 passes the age test in OpenInPool.
    buffer->frameStamp = g_VertexBatch.frameCounter - 7;
    return buffer;
}

bool Fits(int32_t count)
{
    const VertexBatchState& b = g_VertexBatch;
    if (b.inSystemMemory) return int64_t(b.sysCount + count) * b.stride <= b.sysCapacity;
    const VertexBuffer* current = b.current;
    if (current == nullptr) return false;
    // The ring counts bytes, so the vertices are scaled by the stride before the comparison.
    if (ByteCounted(current) && current->used + int64_t(b.stride) * count > current->capacity) return false;
    return current->used + count <= current->capacity;
}

bool Continues(int32_t kind, const D3DTextureRecord* texture, uint32_t format, int32_t count)
{
    const VertexBatchState& b = g_VertexBatch;
    // Dirty render states end the batch: the flush in Open draws the old vertices first and
    // applies the new states afterwards.
    return texture == b.texture && kind == b.kind && format == b.format && RenderStateBlock_Dirty() == 0 &&
           !b.noContinue && Fits(count);
}

// Storage doubles until it holds the bytes.
int32_t Grown(int32_t capacity, int64_t bytes)
{
    // Needs a positive capacity, since doubling zero gets nowhere. From 1000, a request for 3000
    // bytes gives 4000.
    int64_t grown = capacity;
    while (grown < bytes)
        grown *= 2;
    return int32_t(grown);
}

void OpenInSystemMemory(int32_t count)
{
    VertexBatchState& b = g_VertexBatch;
    int64_t bytes = int64_t(b.stride) * count;
    if (bytes > b.sysCapacity)
    {
        // The old contents need not be copied: Open has already flushed, so no vertices are
        // waiting here.
        MemoryManager::Free(b.sysMemory);
        b.sysMemory = nullptr;
        b.sysCapacity = Grown(b.sysCapacity, bytes);
    }
    if (b.sysMemory == nullptr)
        b.sysMemory =
            static_cast<uint8_t*>(MemoryManager::Alloc(uint32_t(b.sysCapacity), __FILE__, __LINE__, true));
    b.inSystemMemory = true;
    b.writeBase = b.sysMemory;
}

bool OpenInRing(int32_t count)
{
    VertexBatchState& b = g_VertexBatch;
    int64_t bytes = int64_t(b.stride) * count;
    if (bytes > b.ringCapacity)
    {
        if (b.ring != nullptr)
        {
            // Open has flushed by now, which unlocked the ring, so it can be replaced by a larger
            // one.
            Unlink(b.ring);
            Destroy(b.ring);
            b.ring = nullptr;
        }
        b.ringCapacity = Grown(b.ringCapacity, bytes);
    }
    // The ring takes vertices of different layouts, hence format 0 and a count in bytes; the
    // layout comes from the batch when it is drawn.
    if (b.ring == nullptr) b.ring = NewBuffer(0, b.ringCapacity, kBufferDynamic | kBufferByteCounted);
    b.current = b.ring;
    if (b.current == nullptr) return false;
    // Wraps to the start when the tail is too short. With a capacity of 1000 and 900 used, 200
    // more bytes begin again at 0, and the lock at offset 0 then asks for Discard.
    if (b.current->used + bytes > b.current->capacity) b.current->used = 0;
    return true;
}

// A buffer of the format with room for count vertices, last used at least
// five frames ago (so the device no longer reads it).
bool OpenInPool(uint32_t fvf, int32_t count)
{
    VertexBatchState& b = g_VertexBatch;
    b.current = nullptr;
    // The stamp changes only at the end of a frame, so a buffer chosen once can take further
    // batches in the same frame while it has room. One stamped in frame 100 is free again from
    // frame 105, as 100 + 4 < 105.
    for (VertexBuffer* buffer = b.head; buffer != nullptr; buffer = buffer->next)
        if (!ByteCounted(buffer) && buffer->format == fvf && buffer->capacity - buffer->used >= count &&
            buffer->frameStamp + 4 < b.frameCounter)
        {
            b.current = buffer;
            break;
        }
    // Small requests still get a buffer of poolMinimum vertices, which leaves room for later
    // batches of the format.
    if (b.current == nullptr)
        b.current = NewBuffer(fvf, count > b.poolMinimum ? count : b.poolMinimum, kBufferDynamic);
    return b.current != nullptr;
}

void Open(int32_t kind, D3DTextureRecord* texture, uint32_t format, int32_t count)
{
    // Must come before the fields below change: the flush draws the previous batch with the kind,
    // texture, format and stride still stored there.
    GraphicsFlush();
    VertexBatchState& b = g_VertexBatch;
    b.kind = kind;
    b.texture = texture;
    b.format = format;
    uint32_t fvf = VertexFormat_FromSize(format);
    b.stride = VertexFormat_Size(fvf);
    b.inSystemMemory = false;
    bool opened = !b.noVertexBuffers && GR_D3DDevice() != nullptr &&
                  (b.useRing ? OpenInRing(count) : OpenInPool(fvf, count));
    if (opened)
    {
        VertexBuffer_Lock(b.current);
        // The lock starts at the first unused position, so offsets from writeBase are measured
        // from lockStart, not from the start of the buffer.
        b.writeBase = b.current->lockedPointer;
    }
    else
    {
        // Without a device (or a buffer) the vertices still need a home.
        OpenInSystemMemory(count);
    }
    // Closes a strip or fan to further vertices at once; lists of points, lines or triangles may
    // grow.
    b.noContinue = IsStrip(kind);
}

// The cast relies on the kind numbers matching the device's own; anything outside the range is
// drawn as points.
gfx::PrimitiveType TypeOf(int32_t kind)
{
    return kind >= kPrimitivePointList && kind <= kPrimitiveTriangleFan ? gfx::PrimitiveType(kind)
                                                                        : gfx::PrimitiveType::PointList;
}

void SetLayout(gfx::Device& device, uint32_t format)
{
    uint32_t fvf = VertexFormat_FromSize(format);
    // With this bit set the format names a registered record instead of a set of FVF flags, so the
    // layout is given as a vertex declaration.
    if (fvf & kVertexFormatIdBit)
    {
        VertexFormat* record = GetVertexFormat(fvf);
        device.SetFVF(0);
        device.SetVertexDeclaration(record != nullptr ? record->declaration : nullptr);
        return;
    }
    device.SetFVF(fvf);
}

// The buffer is unlocked whatever the count, so the next lock starts past
// these vertices: a batch too short for one primitive must not leave them in
// front of the next batch's.
void DrawPrimitive(int32_t kind, int32_t vertices)
{
    VertexBatchState& b = g_VertexBatch;
    if (!b.inSystemMemory) VertexBuffer_Unlock(b.current);
    int32_t count = VertexBatch_PrimitiveCount(kind, vertices);
    gfx::Device* device = GR_D3DDevice();
    if (count < 1 || device == nullptr) return;
    if (b.inSystemMemory)
    {
        SetLayout(*device, b.format);
        device->DrawPrimitiveUP(TypeOf(kind), uint32_t(count), b.sysMemory, uint32_t(b.stride));
    }
    else
    {
        VertexBuffer* current = b.current;
        // The ring's own format is 0, so its layout has to come from the batch.
        SetLayout(*device, current == b.ring ? b.format : current->format);
        // lockStart is already in bytes for the ring. In a pooled buffer it counts vertices: 100
        // at a stride of 24 gives 2400. As the stream offset skips the earlier vertices, the draw
        // below starts at vertex 0.
        uint32_t offset = ByteCounted(current) ? uint32_t(current->lockStart)
                                               : uint32_t(current->lockStart) * uint32_t(b.stride);
        device->SetStreamSource(0, current->buffer, offset, uint32_t(b.stride));
        device->DrawPrimitive(TypeOf(kind), 0, uint32_t(count));
    }
    ++b.drawCalls;
}

// In system memory this also resets the count, so it may be called only once per batch. For a
// buffer the count is what was reserved since the lock: 480 bytes of the ring at a stride of 24
// are 20 vertices.
int32_t OpenVertexCount()
{
    VertexBatchState& b = g_VertexBatch;
    if (b.inSystemMemory)
    {
        int32_t count = b.sysCount;
        b.sysCount = 0;
        return count;
    }
    const VertexBuffer* current = b.current;
    int32_t span = current->used - current->lockStart;
    return ByteCounted(current) ? (b.stride > 0 ? span / b.stride : 0) : span;
}

} // namespace

// Seven vertices make 3 separate lines, 6 joined lines, 2 separate triangles or 5 in a strip or
// fan; leftovers are ignored. Too few vertices for a strip or fan can give zero or less, so
// callers test for less than 1.
int32_t VertexBatch_PrimitiveCount(int32_t kind, int32_t vertices)
{
    switch (kind)
    {
    case kPrimitiveLineList:
        return vertices / 2;
    case kPrimitiveLineStrip:
        return vertices - 1;
    case kPrimitiveTriangleList:
        return vertices / 3;
    case kPrimitiveTriangleStrip:
    case kPrimitiveTriangleFan:
        return vertices - 2;
    default:
        return vertices;
    }
}

// Turns the three known vertex sizes into FVF flags; any other value is taken to be a format
// already and passes through unchanged.
uint32_t VertexFormat_FromSize(uint32_t format)
{
    switch (format)
    {
    case 16:
        return gfx::Fvf::XYZ | gfx::Fvf::Diffuse;
    case 24:
        return gfx::Fvf::XYZ | gfx::Fvf::Diffuse | gfx::Fvf::Tex1;
    case 36:
        return gfx::Fvf::XYZ | gfx::Fvf::Normal | gfx::Fvf::Diffuse | gfx::Fvf::Tex1;
    default:
        return format;
    }
}

// Adds up the parts whose bits are set: position 12, diffuse 4 and one texture pair 8 make 24. A
// format with the id bit takes its size from its record, or 0 when there is none.
int32_t VertexFormat_Size(uint32_t format)
{
    if (format & kVertexFormatIdBit)
    {
        const VertexFormat* record = GetVertexFormat(format);
        return record != nullptr ? record->size : 0;
    }
    static constexpr struct
    {
        uint32_t bit;
        int32_t bytes;
    } kParts[] = {{gfx::Fvf::XYZ, 12},
                  {gfx::Fvf::XYZRHW, 16},
                  {gfx::Fvf::Normal, 12},
                  {gfx::Fvf::Diffuse, 4},
                  {gfx::Fvf::Tex1, 8}};
    int32_t size = 0;
    for (const auto& part : kParts)
        if (format & part.bit) size += part.bytes;
    return size;
}

// Returns where the caller must write count vertices. The pointer holds only until the batch is
// flushed, which the next reserve may do, so the vertices have to be written before then.
uint8_t* VertexBatch_Reserve(int32_t kind, D3DTextureRecord* texture, uint32_t format, int32_t count)
{
    VertexBatchState& b = g_VertexBatch;
    if (!Continues(kind, texture, format, count)) Open(kind, texture, format, count);
    uint8_t* at;
    if (b.inSystemMemory)
    {
        at = b.writeBase + int64_t(b.stride) * b.sysCount;
        b.sysCount += count;
    }
    else if (ByteCounted(b.current))
    {
        // Both values are bytes here, so no stride is applied; the pooled branch below counts
        // vertices and multiplies.
        at = b.writeBase + (b.current->used - b.current->lockStart);
        b.current->used += b.stride * count;
    }
    else
    {
        at = b.writeBase + int64_t(b.current->used - b.current->lockStart) * b.stride;
        b.current->used += count;
    }
    return at;
}

// Gives back the last count vertices of the open batch, for a caller that reserved more than it
// wrote. It must come before another reserve or a flush, since it only moves the end of the batch
// back.
void VertexBatch_Unreserve(int32_t count)
{
    VertexBatchState& b = g_VertexBatch;
    if (b.inSystemMemory)
        b.sysCount -= count;
    else if (b.current == nullptr)
        return;
    else if (ByteCounted(b.current))
        b.current->used -= b.stride * count;
    else
        b.current->used -= count;
}

void GraphicsFlush()
{
    const ProfilerSection section(PROFILE_GRAPHICS_FLUSH);
    VertexBatchState& b = g_VertexBatch;
    if (b.kind >= 0)
    {
        GR_D3D_SetTexture(b.textureStage, b.texture);
        DrawPrimitive(b.kind, OpenVertexCount());
        // Marking the buffer full keeps OpenInPool from choosing it again until the end of the
        // frame resets it, so each batch gets a different buffer.
        if (g_GraphicsDevice.batchWorkaround && !b.inSystemMemory && !ByteCounted(b.current))
            b.current->used = b.current->capacity;
        // No batch is open from here on, so a second flush draws nothing.
        b.kind = -1;
        b.noContinue = true;
        b.texture = &g_flushedTexture;
        b.format = 0;
    }
    // Runs even when no batch was open, so a flush also brings the device's states up to date.
    RenderStateBlock_Apply();
}

// Drops an open batch without drawing it, so the frame's last flush has to come first.
void VertexBatch_EndFrame()
{
    VertexBatchState& b = g_VertexBatch;
    for (VertexBuffer* buffer = b.head; buffer != nullptr; buffer = buffer->next)
    {
        if ((buffer->flags & kBufferLocked) && buffer->lockedPointer != nullptr) VertexBuffer_Unlock(buffer);
        if (buffer->flags & kBufferUsedThisFrame)
        {
            // Pooled buffers start the next use empty, while the ring keeps its write position
            // from frame to frame.
            if (!ByteCounted(buffer)) buffer->used = 0;
            buffer->frameStamp = b.frameCounter;
            buffer->flags &= ~kBufferUsedThisFrame;
        }
    }
    ++b.frameCounter;
    b.current = nullptr;
    b.kind = -1;
    b.noContinue = true;
    if (g_GraphicsDevice.batchWorkaround) b.poolMinimum = 4096;
}

// Keeps a later flush from handing the device a record that is going away; a batch still open with
// it is flushed with no texture.
void VertexBatch_ForgetTexture(const D3DTextureRecord* record)
{
    if (g_VertexBatch.texture == record) g_VertexBatch.texture = nullptr;
}

void VertexBatch_UseOptions()
{
    g_VertexBatch.useRing = g_RunnerOptions.singleVertexBuffer;
    g_VertexBatch.noVertexBuffers = g_RunnerOptions.noVertexBuffer;
}

void VertexBatch_SetMethod(int32_t method)
{
    // The waiting vertices are drawn the old way before the flags change, and this happens even
    // for a number that is refused.
    GraphicsFlush();
    if (method < 0 || method > 2) return; // not a method: the flags stay
    g_VertexBatch.useRing = method == 0;
    g_VertexBatch.noVertexBuffers = method == 2;
}

// "-novb" leaves the ring flag on: the method still reads 0 while drawing
// uses system memory.
int32_t VertexBatch_GetMethod()
{
    if (g_VertexBatch.useRing) return 0;
    return g_VertexBatch.noVertexBuffers ? 2 : 1;
}

// size is in bytes with kBufferByteCounted and in vertices otherwise. On failure an error is
// raised and the struct still belongs to the caller, as NewBuffer shows by deleting it.
bool VertexBuffer_Create(VertexBuffer* buffer, uint32_t format, int32_t size, uint32_t flags)
{
    VertexBatchState& b = g_VertexBatch;
    buffer->format = format;
    buffer->stride = VertexFormat_Size(format);
    buffer->capacity = size;
    buffer->frameStamp = 0;
    if (flags & kBufferByteCounted) buffer->flags |= kBufferByteCounted;
    int64_t length = (flags & kBufferByteCounted) ? int64_t(size) : int64_t(size) * buffer->stride;
    uint32_t fvf = (format & kVertexFormatIdBit) ? 0 : format;
    gfx::Device* device = GR_D3DDevice();
    bool dynamic = (flags & kBufferDynamic) != 0;
    gfx::Pool staticPool = g_GraphicsDevice.useManagedPool ? gfx::Pool::Managed : gfx::Pool::Default;
    gfx::Result made = gfx::Err::Fail;
    // A format of unknown size has stride 0 and so length 0, which counts as a failure.
    if (device != nullptr && length > 0)
    {
        made = device->CreateVertexBuffer(uint32_t(length),
                                          dynamic ? gfx::Usage::Dynamic : gfx::Usage::WriteOnly, fvf,
                                          dynamic ? gfx::Pool::SystemMem : staticPool, &buffer->buffer);
        if (gfx::Succeeded(made) && dynamic) buffer->flags |= kBufferDynamic;
        // The second attempt is not dynamic and leaves that flag off, so later locks do not ask
        // for Discard or NoOverwrite.
        if (!gfx::Succeeded(made))
            made = device->CreateVertexBuffer(uint32_t(length), gfx::Usage::WriteOnly, fvf,
                                              gfx::Pool::Default, &buffer->buffer);
    }
    if (!gfx::Succeeded(made))
    {
        Error_Raise(
            "Fatal Error: Can not create vertex buffer of size %d bytes\n%d vertex buffers allocated with "
            "total size of %d KB\n",
            int32_t(length), b.bufferCount, int32_t(b.bufferBytes / 1024));
        return false;
    }
    b.bufferBytes += length;
    b.bufferCount += 1;
    return true;
}

void VertexBuffer_Lock(VertexBuffer* buffer)
{
    if (buffer->flags & kBufferLocked) return;
    // Remembers where this batch begins; the draw offset and the vertex count are both worked out
    // from it.
    buffer->lockStart = buffer->used;
    bool byteCounted = ByteCounted(buffer);
    int64_t scale = byteCounted ? 1 : buffer->stride;
    uint32_t offset = uint32_t(buffer->used * scale);
    uint32_t size = uint32_t((buffer->capacity - buffer->used) * scale);
    bool dynamic = (buffer->flags & kBufferDynamic) != 0;
    uint32_t lockFlags = 0;
    // The first lock of a pooled buffer in a frame discards its old contents. Later locks use
    // NoOverwrite, a promise not to touch vertices already handed over, which spares the device
    // from waiting. The ring never gets the used flag, so it discards only at offset 0, after a
    // wrap.
    if (!byteCounted && !(buffer->flags & kBufferUsedThisFrame))
    {
        buffer->flags |= kBufferUsedThisFrame;
        lockFlags = dynamic ? uint32_t(gfx::Lock::Discard) : 0u;
    }
    else if (dynamic)
    {
        lockFlags = offset > 0 ? gfx::Lock::NoOverwrite : gfx::Lock::Discard;
    }
    void* pointer = nullptr;
    buffer->buffer->Lock(offset, size, &pointer, lockFlags);
    buffer->lockedPointer = static_cast<uint8_t*>(pointer);
    buffer->flags |= kBufferLocked;
}

void VertexBuffer_Unlock(VertexBuffer* buffer)
{
    if (!(buffer->flags & kBufferLocked)) return;
    buffer->buffer->Unlock();
    buffer->flags &= ~kBufferLocked;
    buffer->lockedPointer = nullptr;
}

// Vertices still waiting are lost. The capacities are kept, so the next batch allocates at the
// size already reached.
void VertexBuffer_FreeAll()
{
    VertexBatchState& b = g_VertexBatch;
    while (b.head != nullptr)
    {
        VertexBuffer* buffer = b.head;
        Unlink(buffer);
        Destroy(buffer);
    }
    b.ring = nullptr;
    b.current = nullptr;
    MemoryManager::Free(b.sysMemory);
    b.sysMemory = nullptr;
    b.sysCount = 0;
    b.kind = -1;
    b.noContinue = true;
}

// Overwrites the buffer from its first byte and cuts the source off at the capacity. It does not
// move used or lockStart, and does nothing while the buffer is locked.
void VertexBuffer_Update(VertexBuffer* buffer, const uint8_t* source, int64_t bytes)
{
    if ((buffer->flags & kBufferLocked) || source == nullptr || buffer->buffer == nullptr) return;
    int64_t capacity = ByteCounted(buffer) ? buffer->capacity : int64_t(buffer->capacity) * buffer->stride;
    int64_t n = bytes < capacity ? bytes : capacity;
    if (n < 1) return;
    uint32_t lockFlags = (buffer->flags & kBufferDynamic) ? uint32_t(gfx::Lock::Discard) : 0u;
    void* pointer = nullptr;
    if (!gfx::Succeeded(buffer->buffer->Lock(0, uint32_t(n), &pointer, lockFlags)) || pointer == nullptr)
    {
        Error_Report("Error: Could not update vertex buffer", false);
        return;
    }
    std::memcpy(pointer, source, size_t(n));
    if (!gfx::Succeeded(buffer->buffer->Unlock()))
        Error_Report("Error: Could not unlock vertex buffer", false);
}

void VertexBuffer_Submit(int32_t kind, int32_t count, D3DTextureRecord* texture, VertexBuffer* buffer)
{
    if (buffer == nullptr || count < 1) return;
    // Earlier vertices have to be drawn first to keep the drawing order, and the texture is set
    // afterwards because the flush sets its own on the same stage.
    GraphicsFlush();
    GR_D3D_SetTexture(g_VertexBatch.textureStage, texture);
    VertexBuffer_DrawNow(kind, count, buffer);
}

// Draws without flushing or setting a texture; Submit does both beforehand.
void VertexBuffer_DrawNow(int32_t kind, int32_t count, VertexBuffer* buffer)
{
    int32_t primitives = VertexBatch_PrimitiveCount(kind, count);
    gfx::Device* device = GR_D3DDevice();
    if (primitives < 1 || device == nullptr || buffer->buffer == nullptr) return;
    // The device must not draw from a buffer that is still locked.
    VertexBuffer_Unlock(buffer);
    SetLayout(*device, buffer->format);
    device->SetStreamSource(0, buffer->buffer, uint32_t(buffer->lockStart) * uint32_t(buffer->stride),
                            uint32_t(buffer->stride));
    device->DrawPrimitive(TypeOf(kind), 0, uint32_t(primitives));
    ++g_VertexBatch.drawCalls;
}

// Forgets the open batch without drawing it, so the next reserve opens a new one and sets the
// stream again.
void VertexBatch_StreamChanged()
{
    VertexBatchState& b = g_VertexBatch;
    b.current = nullptr;
    b.kind = -1;
    b.noContinue = true;
}

// Keeps the struct and clears its pointer, which DrawNow and Update test before using the buffer.
void VertexBuffer_FreeDeviceBuffer(VertexBuffer* buffer)
{
    if (buffer->buffer == nullptr) return;
    VertexBuffer_Unlock(buffer);
    buffer->buffer->Release();
    buffer->buffer = nullptr;
}

void VertexBatch_Reset()
{
    // Has to come first: resetting the state would lose the list head, and the buffers could no
    // longer be released.
    VertexBuffer_FreeAll();
    g_VertexBatch = VertexBatchState{};
}
