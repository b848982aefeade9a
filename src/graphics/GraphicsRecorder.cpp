/*
 * Records primitives as plain vertex lists and draws them again later at any offset. AddPrimitive
 * breaks strips and fans into separate lines and triangles, so three lists (triangles, lines,
 * points) are enough. Draw copies each list into a static device buffer the first time and reuses
 * that buffer until it is released. Within one recorder triangles are drawn first, then lines,
 * then points, whatever order they were added in.
 */
#include "graphics/GraphicsRecorder.h"

#include <cstring>
#include <limits>

#include "core/MemoryManager.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Matrix.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/TextureRecord.h"
#include "graphics/Transform.h"
#include "graphics/VertexBatch.h"

namespace
{

// The most vertices a list may hold: its block size must fit 32 bits.
constexpr int64_t kMaxListVertices = std::numeric_limits<int32_t>::max() / int64_t(sizeof(VertexPNCT));

// The 32-bit product cannot overflow, because GraphicsRecorder_Grow caps every list at
// kMaxListVertices.
VertexPNCT* NewBlock(int32_t vertices)
{
    return static_cast<VertexPNCT*>(
        MemoryManager::Alloc(uint32_t(vertices) * uint32_t(sizeof(VertexPNCT)), __FILE__, __LINE__, false));
}

void ReleaseBuffer(GraphicsRecorder::List& list)
{
    if (list.buffer == nullptr) return;
    VertexBuffer_FreeDeviceBuffer(list.buffer);
    delete list.buffer;
    list.buffer = nullptr;
}

void FreeList(GraphicsRecorder::List& list)
{
    ReleaseBuffer(list);
    MemoryManager::Free(list.vertices);
    list = {};
}

// The pointer is taken by reference, so each call leaves it three vertices further on.
void PutTriangle(VertexPNCT*& at, const VertexPNCT& a, const VertexPNCT& b, const VertexPNCT& c)
{
    *at++ = a;
    *at++ = b;
    *at++ = c;
}

// Makes the list's static device buffer, once per change of the list.
bool EnsureBuffer(GraphicsRecorder::List& list)
{
    if (list.buffer != nullptr) return true;
    // Trimming waits until the first draw, so spare room is still there while primitives are being
    // added.
    GraphicsRecorder_Trim(list);
    auto* buffer = new VertexBuffer;
    if (!VertexBuffer_Create(buffer, VertexFormat_FromSize(sizeof(VertexPNCT)), list.count, 0))
    {
        delete buffer;
        return false;
    }
    VertexBuffer_Update(buffer, reinterpret_cast<const uint8_t*>(list.vertices),
                        int64_t(list.count) * int64_t(sizeof(VertexPNCT)));
    list.buffer = buffer;
    return true;
}

void DrawList(GraphicsRecorder::List& list, int32_t kind)
{
    if (list.vertices == nullptr || list.count < 1) return;
    // When no buffer can be made the list is skipped, and the next draw tries again.
    if (EnsureBuffer(list)) VertexBuffer_DrawNow(kind, list.count, list.buffer);
}

void RecolourList(GraphicsRecorder::List& list, uint32_t from, uint32_t to)
{
    for (int32_t i = 0; i < list.count; ++i)
        if (list.vertices[i].colour == from) list.vertices[i].colour = to;
}

} // namespace

// Makes room for n more vertices, counts them at once and returns where they start; the caller
// must fill them all. Null means the list would pass its limit, and the list is then unchanged. A
// move frees the old block, so earlier pointers into it end here.
VertexPNCT* GraphicsRecorder_Grow(GraphicsRecorder::List& list, int32_t n)
{
    if (n < 1) return list.vertices + list.count;
    const int64_t wanted = int64_t(list.count) + n;
    if (wanted > kMaxListVertices) return nullptr;
    if (wanted > list.capacity)
    {
        // The first block fits exactly, later ones double: with 10 vertices in a block of 10,
        // adding 25 takes the capacity through 20 to 40.
        int64_t capacity = list.capacity == 0 ? n : list.capacity;
        while (capacity < wanted)
            capacity *= 2;
        if (capacity > kMaxListVertices) capacity = kMaxListVertices;
        VertexPNCT* grown = NewBlock(int32_t(capacity));
        if (list.count > 0) std::memcpy(grown, list.vertices, sizeof(VertexPNCT) * size_t(list.count));
        MemoryManager::Free(list.vertices);
        list.vertices = grown;
        list.capacity = int32_t(capacity);
    }
    VertexPNCT* at = list.vertices + list.count;
    list.count += n;
    return at;
}

void GraphicsRecorder_Trim(GraphicsRecorder::List& list)
{
    if (list.capacity == list.count) return;
    VertexPNCT* trimmed = list.count > 0 ? NewBlock(list.count) : nullptr;
    if (list.count > 0) std::memcpy(trimmed, list.vertices, sizeof(VertexPNCT) * size_t(list.count));
    MemoryManager::Free(list.vertices);
    list.vertices = trimmed;
    list.capacity = list.count;
}

GraphicsRecorder::~GraphicsRecorder()
{
    FreeList(triangles);
    FreeList(lines);
    FreeList(points);
}

// A primitive is added whole or not at all: too few vertices, or a list at its limit, leaves the
// lists as they were.
void GraphicsRecorder::AddPrimitive(int32_t kind, int32_t n, const VertexPNCT* p)
{
    if (n < 1) return;
    VertexPNCT* at = nullptr;
    switch (kind)
    {
    case kPrimitiveLineList:
        if ((at = GraphicsRecorder_Grow(lines, n)) != nullptr)
            std::memcpy(at, p, sizeof(VertexPNCT) * size_t(n));
        break;
    case kPrimitiveLineStrip:
        // Each inner vertex is stored twice: a strip of 4 gives 3 lines, so 6 vertices.
        if (n < 2 || (at = GraphicsRecorder_Grow(lines, 2 * (n - 1))) == nullptr) break;
        for (int32_t i = 0; i + 1 < n; ++i)
        {
            *at++ = p[i];
            *at++ = p[i + 1];
        }
        break;
    case kPrimitiveTriangleList:
        if ((at = GraphicsRecorder_Grow(triangles, n)) != nullptr)
            std::memcpy(at, p, sizeof(VertexPNCT) * size_t(n));
        break;
    case kPrimitiveTriangleStrip:
        // A strip of 5 gives 3 triangles, so 9 vertices; the second one is stored as p[3], p[2],
        // p[1].
        if (n < 3 || (at = GraphicsRecorder_Grow(triangles, 3 * (n - 2))) == nullptr) break;
        // Every other triangle is turned round so that all keep one winding.
        for (int32_t i = 0; i + 2 < n; ++i)
            if (i % 2 == 0)
                PutTriangle(at, p[i], p[i + 1], p[i + 2]);
            else
                PutTriangle(at, p[i + 2], p[i + 1], p[i]);
        break;
    case kPrimitiveTriangleFan:
        if (n < 3 || (at = GraphicsRecorder_Grow(triangles, 3 * (n - 2))) == nullptr) break;
        for (int32_t i = 0; i + 2 < n; ++i)
            PutTriangle(at, p[0], p[i + 1], p[i + 2]);
        break;
    default:
        if ((at = GraphicsRecorder_Grow(points, n)) != nullptr)
            std::memcpy(at, p, sizeof(VertexPNCT) * size_t(n));
        break;
    }
}

void GraphicsRecorder::Recolour(uint32_t colourWord)
{
    // An odd colour word shuts out recolouring. The new word has its lowest bit cleared, so it
    // stays even and can be replaced again: 0xFF0000FF is stored as 0xFF0000FE.
    if (colour & 1u) return;
    const uint32_t to = colourWord & ~1u;
    RecolourList(triangles, colour, to);
    RecolourList(lines, colour, to);
    RecolourList(points, colour, to);
    // The device buffers hold copies with the old colour; the next Draw builds new ones from the
    // lists.
    ReleaseBuffers();
    colour = to;
}

void GraphicsRecorder::ReleaseBuffers()
{
    ReleaseBuffer(triangles);
    ReleaseBuffer(lines);
    ReleaseBuffer(points);
}

void GraphicsRecorder::Draw(float x, float y, float z)
{
    if (GR_D3DDevice() == nullptr) return;
    // Vertices still waiting in the batch must be drawn under the old world matrix, before it is
    // moved.
    GraphicsFlush();
    Matrix44 world;
    GR_D3D_GetTransform(kTransformWorld, world);
    Matrix44 translation, moved;
    Matrix44_BuildTranslation(translation, x, y, z);
    Matrix44_Multiply(moved, translation, world);
    GR_D3D_SetTransform(kTransformWorld, moved);
    GR_MarkViewDirty();
    // The draws below bypass the batch: they see the render states of the
    // flush above, so the repeat set here only reaches the block.
    const bool repeat = GR_GetTextureRepeat();
    GR_SetTextureRepeat(true);
    GR_D3D_SetTexture(g_VertexBatch.textureStage, texture);
    DrawList(triangles, kPrimitiveTriangleList);
    DrawList(lines, kPrimitiveLineList);
    DrawList(points, kPrimitivePointList);
    // The lists were drawn from their own buffers, so the batch must not rely on the stream it had
    // bound before.
    VertexBatch_StreamChanged();
    GR_SetTextureRepeat(repeat);
    // Puts back the matrix saved above, so that offsets do not add up from one call to the next.
    GR_D3D_SetTransform(kTransformWorld, world);
    GR_MarkViewDirty();
}
