#pragma once
// The user primitive: a script begins one of the six primitive kinds, adds up
// to 1001 vertices and ends it, and the batch draws the vertices as they
// stand. A primitive may carry a texture id, or a page entry whose image on
// its page the texture coordinates 0..1 then address.

#include <cstdint>

#include "graphics/TexturePageEntry.h"
#include "graphics/Vertex.h"

constexpr int32_t kUserPrimitiveMaxVertices = 1001;

struct UserPrimitive
{
    VertexPCT vertices[kUserPrimitiveMaxVertices] = {};
    int32_t count = 0;
    int32_t kind = 0;
    int32_t texture = -1; // texture id, or the page entry's page; -1 none
    // A copy of the page entry begun with: the entry itself may go while the
    // script is still adding vertices.
    bool hasPageEntry = false;
    TexturePageEntry pageEntry;
    // 1 / the page texture's width and height in pixels: page pixels to
    // texture coordinates (0 while the page holds no texture).
    float uScale = 0.0f;
    float vScale = 0.0f;
};
extern UserPrimitive g_UserPrimitive;

// Empties the vertex list and takes the texture value a script gave: a
// texture id in use, -1 for none, or a handed-out page entry. A value up to
// 16384 that is none of these raises "Illegal texture supplied." and the
// primitive stays untextured; a larger one counts as no texture.
void GR_Primitive_Begin(int32_t kind, intptr_t texture);
// Each appends one vertex without pixel offset; once 1001 are held, later
// vertices are dropped. The alpha of the colour variants is clamped to 0..1.
void GR_Primitive_Vertex(float x, float y);
void GR_Primitive_VertexColour(float x, float y, uint32_t colour, float alpha);
void GR_Primitive_VertexTexture(float x, float y, float u, float v);
void GR_Primitive_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha);
// Hands every vertex to the batch when they make at least one primitive of a
// kind 1..6. The list stays: a second end draws it again.
void GR_Primitive_End();

// Back to the state of process start.
void UserPrimitive_Reset();
