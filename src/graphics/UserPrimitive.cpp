/*
 * Collects the vertices of one script-built primitive in g_UserPrimitive and copies them into the
 * vertex batch when the script ends it. Begin resolves the texture and fixes how coordinates are
 * mapped, the vertex calls append with the colour and depth current at that moment, and End
 * reserves room in the batch for the whole list. Begin has to come first, since it empties the
 * list that End leaves in place.
 */
#include "graphics/UserPrimitive.h"

#include <cstring>

#include "core/Error.h"
#include "graphics/DrawState.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Texture.h"
#include "graphics/TextureValue.h"
#include "graphics/Transform.h"
#include "graphics/VertexBatch.h"

UserPrimitive g_UserPrimitive;

namespace
{

void Append(float x, float y, uint32_t argb, float u, float v)
{
    UserPrimitive& p = g_UserPrimitive;
    if (p.count >= kUserPrimitiveMaxVertices) return;
    // The depth is stored per vertex, so a change of GR_Depth affects only the vertices added
    // after it.
    p.vertices[p.count++] = VertexPCT{x, y, GR_Depth, argb, u, v};
}

// Texture coordinates of the primitive's texture: 0..1 over a page entry's
// image, else as given.
void AppendTextured(float x, float y, float u, float v, uint32_t argb)
{
    const UserPrimitive& p = g_UserPrimitive;
    if (p.hasPageEntry)
    {
        const TexturePageEntry& e = p.pageEntry;
        // With targetWidth 64, sourceX 128 and a page 256 wide, u = 0.5 becomes (64 * 0.5 + 128) /
        // 256 = 0.625.
        u = (float(e.targetWidth) * u + float(e.sourceX)) * p.uScale;
        v = (float(e.targetHeight) * v + float(e.sourceY)) * p.vScale;
    }
    Append(x, y, argb, u, v);
}

} // namespace

void GR_Primitive_Begin(int32_t kind, intptr_t texture)
{
    UserPrimitive& p = g_UserPrimitive;
    p.count = 0;
    p.kind = kind;
    // Cleared before the value is resolved, so an illegal texture leaves no trace of the previous
    // primitive's.
    p.texture = -1;
    p.hasPageEntry = false;
    const ResolvedTexture resolved = TextureValue_Resolve(texture);
    switch (resolved.kind)
    {
    case TextureValueKind::Texture:
        p.texture = resolved.id;
        break;
    case TextureValueKind::PageEntry:
    {
        p.hasPageEntry = true;
        p.pageEntry = *resolved.entry;
        p.texture = resolved.id;
        const TextureEntry* page = GR_Texture_Entry(resolved.id);
        p.uScale = page != nullptr ? page->uScale : 0.0f;
        p.vScale = page != nullptr ? page->vScale : 0.0f;
        break;
    }
    case TextureValueKind::Illegal:
        Error_Raise("Illegal texture supplied.");
        break;
    case TextureValueKind::None:
        break;
    }
}

void GR_Primitive_Vertex(float x, float y)
{
    Append(x, y, GR_DrawColour, 0.0f, 0.0f);
}

void GR_Primitive_VertexColour(float x, float y, uint32_t colour, float alpha)
{
    Append(x, y, Colour_ToARGB8(colour, Alpha_ToByte(alpha)), 0.0f, 0.0f);
}

void GR_Primitive_VertexTexture(float x, float y, float u, float v)
{
    AppendTextured(x, y, u, v, GR_DrawColour);
}

void GR_Primitive_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha)
{
    AppendTextured(x, y, u, v, Colour_ToARGB8(colour, Alpha_ToByte(alpha)));
}

void GR_Primitive_End()
{
    const UserPrimitive& p = g_UserPrimitive;
    const bool knownKind = p.kind >= kPrimitivePointList && p.kind <= kPrimitiveTriangleFan;
    // The kind needs its own test because VertexBatch_PrimitiveCount answers the plain vertex
    // count for kinds it does not know.
    if (!knownKind || VertexBatch_PrimitiveCount(p.kind, p.count) < 1 || GR_D3DDevice() == nullptr) return;
    // The size of VertexPCT, 24, doubles as the format that selects the layout with colour and one
    // texture coordinate pair.
    uint8_t* at = VertexBatch_Reserve(p.kind, GR_Texture_Get(p.texture), sizeof(VertexPCT), p.count);
    std::memcpy(at, p.vertices, sizeof(VertexPCT) * size_t(p.count));
}

void UserPrimitive_Reset()
{
    UserPrimitive& p = g_UserPrimitive;
    p.count = 0;
    p.kind = 0;
    p.texture = -1;
    p.hasPageEntry = false;
    p.pageEntry = TexturePageEntry{};
    p.uScale = p.vScale = 0.0f;
}
