// The one pending batch of vertices all drawing goes through. A caller
// reserves room for n vertices of one primitive kind, texture and vertex
// format and writes them where it is told; the batch is drawn in one device
// call when something incompatible comes (another kind, texture or format, a
// changed render state, a strip or fan, no room) or at GraphicsFlush. The
// vertices live in one growing ring buffer, in a pool of buffers recycled
// five frames after use, or in system memory drawn from there.
#pragma once

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

struct D3DTextureRecord;

// One device vertex buffer and its bookkeeping.
struct VertexBuffer
{
    VertexBuffer* prev = nullptr;
    VertexBuffer* next = nullptr;
    uint32_t flags = 0;
    gfx::VertexBuffer* buffer = nullptr;
    uint32_t format = 0; // FVF or vertex-format id (0 for the ring)
    int32_t stride = 0;
    int32_t lockStart = 0;
    int32_t used = 0;     // next free position: vertices, or bytes when byte-counted
    int32_t capacity = 0; // vertices, or bytes when byte-counted
    uint8_t* lockedPointer = nullptr;
    uint64_t frameStamp = 0; // frame counter at the end of the last frame that used it
};
constexpr uint32_t kBufferLocked = 1;
constexpr uint32_t kBufferDynamic = 2;
constexpr uint32_t kBufferUsedThisFrame = 4;
constexpr uint32_t kBufferByteCounted = 8;

// Primitive kinds (the device's primitive types).
constexpr int32_t kPrimitivePointList = 1;
constexpr int32_t kPrimitiveLineList = 2;
constexpr int32_t kPrimitiveLineStrip = 3;
constexpr int32_t kPrimitiveTriangleList = 4;
constexpr int32_t kPrimitiveTriangleStrip = 5;
constexpr int32_t kPrimitiveTriangleFan = 6;

constexpr int32_t kBatchStartCapacity = 294912; // bytes of the ring and of the system-memory storage

struct VertexBatchState
{
    int32_t kind = -1; // of the open batch; -1 when none
    D3DTextureRecord* texture = nullptr;
    uint32_t format = 0; // as the caller passed it (size or id)
    int32_t stride = 0;
    bool noContinue = true;
    bool inSystemMemory = false; // the open batch's vertices are in sysMemory
    VertexBuffer* current = nullptr;
    uint8_t* writeBase = nullptr;
    int32_t sysCount = 0;
    uint8_t* sysMemory = nullptr;
    int32_t sysCapacity = kBatchStartCapacity;
    VertexBuffer* ring = nullptr;
    int32_t ringCapacity = kBatchStartCapacity;
    int32_t poolMinimum = 16384; // vertices
    uint64_t frameCounter = 10;
    int32_t bufferCount = 0;
    int64_t bufferBytes = 0;
    uint32_t textureStage = 0;
    int32_t drawCalls = 0; // device draws this frame
    VertexBuffer* head = nullptr;
    VertexBuffer* tail = nullptr;
    bool useRing = true;
    bool noVertexBuffers = false;
};
extern VertexBatchState g_VertexBatch;

// Vertex formats: a size (16, 24, 36) stands for its FVF, any other number is
// an FVF itself or a vertex-format id.
uint32_t VertexFormat_FromSize(uint32_t format);
int32_t VertexFormat_Size(uint32_t format);

// A pointer to count vertices of the batch; the caller writes exactly count
// vertices of the format's size there before the next call that can flush.
uint8_t* VertexBatch_Reserve(int32_t kind, D3DTextureRecord* texture, uint32_t format, int32_t count);
// The primitives that count vertices of the kind draw (kinds outside 1..6 count as points).
int32_t VertexBatch_PrimitiveCount(int32_t kind, int32_t vertices);
// Gives back the last count reserved vertices of the open batch.
void VertexBatch_Unreserve(int32_t count);
// The most vertices a caller should reserve in one call.
constexpr int32_t VertexBatch_MaxVertices()
{
    return 65536;
}
// Draws and closes the open batch, then sends every changed render state.
void GraphicsFlush();
// The end of a frame: every buffer unlocked, the ones used stamped.
void VertexBatch_EndFrame();
// The texture record is going away: an open batch that holds it draws untextured.
void VertexBatch_ForgetTexture(const D3DTextureRecord* record);

// The vertex-buffer method: 0 one ring buffer, 1 a pool per format, 2 system
// memory. The options (command line, options file) choose it at start-up;
// setting it flushes first, and any other number then changes nothing.
void VertexBatch_UseOptions();
void VertexBatch_SetMethod(int32_t method);
int32_t VertexBatch_GetMethod();

bool VertexBuffer_Create(VertexBuffer* buffer, uint32_t format, int32_t size, uint32_t flags);
void VertexBuffer_Lock(VertexBuffer* buffer);
void VertexBuffer_Unlock(VertexBuffer* buffer);
// Releases every buffer of the batch and its system-memory storage.
void VertexBuffer_FreeAll();

// The device buffer of a frozen script vertex buffer: made with
// VertexBuffer_Create (flags 0: static, write-only) and owned by its script
// buffer, never by the batch's list, so frame recycling and FreeAll never
// touch it. Update copies at most the buffer's capacity; Submit draws count
// vertices of the record's format at once, after the open batch.
void VertexBuffer_Update(VertexBuffer* buffer, const uint8_t* source, int64_t bytes);
void VertexBuffer_Submit(int32_t kind, int32_t count, D3DTextureRecord* texture, VertexBuffer* buffer);
// Draws count vertices of the buffer at once, without flushing: with the
// render states of the last flush and the texture bound now.
void VertexBuffer_DrawNow(int32_t kind, int32_t count, VertexBuffer* buffer);
// Someone else set the device's stream source and vertex layout: the batch
// opens afresh, with no current buffer and no continuation.
void VertexBatch_StreamChanged();
// Releases the device buffer; the owner then frees the record.
void VertexBuffer_FreeDeviceBuffer(VertexBuffer* buffer);

// Back to the state of process start (tests); frees what FreeAll frees.
void VertexBatch_Reset();
