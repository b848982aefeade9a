#pragma once
// The vertex layouts the batch draws; a vertex size given to the batch
// (16, 24 or 36) selects one.

#include <cstdint>

struct VertexPC
{
    float x, y, z;
    uint32_t colour; // ARGB
};

struct VertexPCT
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};

struct VertexPNCT
{
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;
};

static_assert(sizeof(VertexPC) == 16 && sizeof(VertexPCT) == 24 && sizeof(VertexPNCT) == 36);
