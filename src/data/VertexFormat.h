#pragma once
// Vertex formats of the vertex buffers.

#include <cstdint>

namespace gfx
{
class VertexDeclaration;
}

// A finished vertex format: its device declaration and vertex size in bytes.
struct VertexFormatRecord
{
    gfx::VertexDeclaration* declaration = nullptr;
    int32_t size = 0;
};
// Format ids carry this bit; the rest is the index in the format table.
constexpr uint32_t kVertexFormatIdBit = 1u << 24;

// The record of a format id, null when it names none; no format is built yet.
VertexFormatRecord* GetVertexFormat(uint32_t id);

// Frees every vertex format and forgets the one being built; none exist yet.
void VertexFormat_FreeAll();
