// Script vertex buffers: vertices that scripts write one element at a time in
// a vertex format of their own, keep in memory and submit for drawing through
// the vertex batch, or freeze once into a device vertex buffer drawn with one
// device call. They convert to and from the scripts' binary buffers.
#pragma once

#include <cstdint>

class IBuffer;
struct D3DTextureRecord;
struct VertexBuffer;
struct VertexFormat;

struct VertexBufferRecord
{
    uint8_t* memory = nullptr; // the vertex bytes; none once frozen
    int32_t capacity = 0;      // bytes allocated
    // Bytes of complete vertices; the fast writers count every element.
    int32_t writeOffset = 0;
    int32_t elementIndex = 0; // elements written of the current vertex (fast writers)
    int32_t elementsPerVertex = 0;
    uint32_t writtenMask = 0; // elements of the current vertex written (validating writers)
    int32_t vertexCount = 0;
    bool frozen = false;
    // Each format held is one counted reference (VertexFormat_AddRef).
    VertexFormat* building = nullptr; // between vertex_begin and vertex_end
    VertexFormat* finished = nullptr; // what submits and conversions use
    VertexBuffer* device = nullptr;   // of a frozen buffer
};

struct VertexBufferTable
{
    VertexBufferRecord** slots = nullptr;
    int32_t length = 0;
};
extern VertexBufferTable g_VertexBuffers;

// A new buffer of zero-filled memory in the lowest empty slot (an empty table
// grows to 32 slots, a full one doubles); answers its index.
int32_t CreateVertexBufferRecord(int32_t capacity);
// The buffer of an index, or null.
VertexBufferRecord* GetVertexBufferRecord(int32_t index);
// Frees the memory, the device buffer and the formats held; empties the slot.
void VertexBuilder_Delete(int32_t index);

// Starts writing vertices of the format from the buffer's start; the memory stays.
void VertexBuilder_Begin(VertexBufferRecord* record, VertexFormat* format);
// The format being built becomes the one submits use.
void VertexBuilder_End(VertexBufferRecord* record);
// Grows the memory (contents kept, new bytes zero) to hold `end` bytes: by
// half its capacity plus a vertex, or to `end` when that is more.
void VertexBuilder_EnsureRoom(VertexBufferRecord* record, int64_t end);
// Bytes of the whole vertices held: vertex count x vertex size, never more
// than was written.
int32_t VertexBuilder_Bytes(const VertexBufferRecord& record);

// Draws the buffer's vertices as primitives of the kind: a frozen one from its
// device buffer, any other copied into the vertex batch.
void VertexBuilder_Submit(VertexBufferRecord* record, int32_t kind, D3DTextureRecord* texture);
// Moves the vertices into a static device buffer and frees the memory; a
// buffer with nothing to draw, or no device buffer made, stays as it is.
void VertexBuilder_Freeze(VertexBufferRecord* record);

// A vertex buffer over a copy of the buffer's used bytes (capacity at least
// 256), holding its whole vertices of the format.
int32_t VertexBuilder_FromBuffer(const IBuffer& buffer, VertexFormat* format);
// A vertex buffer of `count` vertices copied from the buffer at the offset
// (clamped, or wrapped in a wrap buffer; bytes the buffer cannot supply stay
// zero); -1 when that many vertices pass the largest buffer.
int32_t VertexBuilder_FromBufferExt(const IBuffer& buffer, VertexFormat* format, int32_t offset,
                                    int32_t count);

// The 13 writers, submit and freeze use their validating routines (true) or
// release mode's fast ones (false).
void VertexBuilder_SelectChecks(bool checks);

// Graphics shutdown: every frozen buffer's device buffer goes.
void VertexBuilder_ReleaseDeviceBuffers();
// Deletes every vertex buffer and frees the table.
void VertexBuilder_FreeAll();

// The rows of the "Buffers.." family: the three buffer built-ins that read
// vertex buffers (after the surface rows), then the 22 vertex buffer built-ins.
void InitFunctions_BufferVertex();
void InitFunctions_VertexBuffer();
