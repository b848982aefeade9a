#pragma once
// A recording of 3-D geometry. While a recorder is set in the 3-D builder,
// finished primitives are appended to it instead of drawn, flattened into
// three lists (triangles, lines, points) so that each list is one device
// draw. The lists go into static device vertex buffers on the first draw and
// stay there until the geometry is recoloured or the recorder goes.

#include <cstdint>

#include "graphics/Vertex.h"

struct D3DTextureRecord;
struct VertexBuffer;

class GraphicsRecorder
{
  public:
    struct List
    {
        VertexPNCT* vertices = nullptr; // memory-manager block
        VertexBuffer* buffer = nullptr; // made on the first draw after the list changed
        int32_t count = 0;
        int32_t capacity = 0;
    };

    GraphicsRecorder() = default;
    ~GraphicsRecorder();
    GraphicsRecorder(const GraphicsRecorder&) = delete;
    GraphicsRecorder& operator=(const GraphicsRecorder&) = delete;

    void AddPrimitive(int32_t kind, int32_t n, const VertexPNCT* vertices);
    // Vertices that took the draw colour get the new one.
    void Recolour(uint32_t colourWord);
    // Draws the recording moved by (x, y, z) before the world transform.
    void Draw(float x, float y, float z);
    void ReleaseBuffers();

    // The draw colour word the geometry was recorded with; a word with its
    // lowest bit set is never recoloured.
    uint32_t colour = 0xFFFFFFFEu;
    intptr_t key = -1; // the texture value it was recorded for
    D3DTextureRecord* texture = nullptr;
    List triangles, lines, points;
};

// Room for n more vertices behind the count ones of the list: the capacity
// becomes n when it was 0, then doubles until they fit. Answers where the n
// new vertices go.
VertexPNCT* GraphicsRecorder_Grow(GraphicsRecorder::List& list, int32_t n);
// The list's block holds exactly its count vertices.
void GraphicsRecorder_Trim(GraphicsRecorder::List& list);
