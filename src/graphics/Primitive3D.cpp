/*
 * Collects the vertices of one 3-D primitive at a time in g_Primitive3D and hands them to the
 * model recorder when one is set, otherwise to the vertex batch. A begin call fixes the kind,
 * texture and vertex limit, the vertex calls append, and the end call hands on what makes whole
 * primitives. When the buffer reaches its limit, AddVertex splits the primitive and carries over
 * the vertices a strip or fan needs to go on. The script built-ins at the end only unpack their
 * arguments and call these functions.
 */
#include "graphics/Primitive3D.h"

#include <cstring>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/RealArguments.h"
#include "core/ScriptValue.h"
#include "graphics/DrawState.h"
#include "graphics/GraphicsRecorder.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TextureValue.h"
#include "graphics/VertexBatch.h"

Primitive3D g_Primitive3D;

namespace
{

// A triangle list splits at a whole number of triangles.
int32_t VertexLimit(int32_t kind)
{
    // 999 is the largest multiple of 3 below 1000, so a split at the limit leaves no part of a
    // triangle behind; 1000 does the same for line pairs. An unknown kind gets 0: each vertex then
    // triggers a split that hands nothing on, and lands in slot 0, so the buffer cannot overflow.
    if (kind == kPrimitiveTriangleList) return 999;
    return kind >= kPrimitivePointList && kind <= kPrimitiveTriangleFan ? 1000 : 0;
}

uint32_t OwnColourWord(uint32_t colour, float alpha)
{
    return Colour_ToARGB8(colour | 1u, Alpha_ToByte(alpha));
}

// Turns u and v from fractions of a page entry into coordinates on its whole page. For an entry
// with sourceX 64 and targetWidth 32 on a page with a scale of 1/256, u = 0.5 becomes (64 + 32 *
// 0.5) / 256 = 0.3125. Without a page entry they stay as given.
void MapUV(float& u, float& v)
{
    const Primitive3D& p = g_Primitive3D;
    if (p.pageEntry == nullptr) return;
    u = (float(p.pageEntry->sourceX) + float(p.pageEntry->targetWidth) * u) * p.pageUScale;
    v = (float(p.pageEntry->sourceY) + float(p.pageEntry->targetHeight) * v) * p.pageVScale;
}

void AddVertex(const VertexPNCT& vertex)
{
    Primitive3D& p = g_Primitive3D;
    // The check comes before the store, so a primitive of exactly the limit is not split; the next
    // vertex causes the split and becomes part of the continuation.
    if (p.count >= p.limit) GR_3D_SplitPrimitive();
    p.vertices[p.count++] = vertex;
}

void AddMapped(VertexPNCT vertex)
{
    MapUV(vertex.u, vertex.v);
    AddVertex(vertex);
}

// The vertices of a list primitive that make whole primitives: a trailing
// part draws nothing, and handed on it would shift every primitive that
// continues the same batch or recording.
int32_t WholeVertices(int32_t kind, int32_t count)
{
    // Seven vertices of a triangle list give 7 - 7 % 3 = 6. Points, strips and fans pass at any
    // length.
    if (kind == kPrimitiveTriangleList) return count - count % 3;
    if (kind == kPrimitiveLineList) return count - count % 2;
    return count;
}

} // namespace

void Primitive3D_Reset()
{
    // This also clears the recorder pointer, so later primitives go to the vertex batch until a
    // recorder is set again.
    g_Primitive3D = Primitive3D{};
}

uint32_t Primitive3D_DrawColourWord()
{
    return GR_DrawColour & ~1u;
}

// Drops vertices still held from an earlier primitive without drawing them. The recorder is left
// as it is, so one recording can span many primitives.
void GR_3D_PrimitiveBegin(int32_t kind, intptr_t texture)
{
    Primitive3D& p = g_Primitive3D;
    p.count = 0;
    p.kind = kind;
    p.textureId = -1;
    p.pageEntry = nullptr;
    const ResolvedTexture resolved = TextureValue_Resolve(texture);
    if (resolved.kind == TextureValueKind::Texture) p.textureId = resolved.id;
    if (resolved.kind == TextureValueKind::PageEntry)
    {
        const TextureEntry* page = GR_Texture_Entry(resolved.id);
        // When the page has no entry, both pageEntry and textureId keep their reset values: the
        // primitive is drawn without a texture and MapUV leaves its coordinates alone.
        if (page != nullptr)
        {
            p.pageEntry = resolved.entry;
            p.textureId = resolved.id;
            p.pageUScale = page->uScale;
            p.pageVScale = page->vScale;
        }
    }
    p.limit = VertexLimit(kind);
}

void GR_3D_Vertex(float x, float y, float z)
{
    AddVertex({x, y, z, 0.0f, 0.0f, 0.0f, Primitive3D_DrawColourWord(), 0.0f, 0.0f});
}

void GR_3D_VertexColour(float x, float y, float z, uint32_t colour, float alpha)
{
    AddVertex({x, y, z, 0.0f, 0.0f, 0.0f, OwnColourWord(colour, alpha), 0.0f, 0.0f});
}

void GR_3D_VertexTexture(float x, float y, float z, float u, float v)
{
    AddMapped({x, y, z, 0.0f, 0.0f, 0.0f, Primitive3D_DrawColourWord(), u, v});
}

void GR_3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha)
{
    AddMapped({x, y, z, 0.0f, 0.0f, 0.0f, OwnColourWord(colour, alpha), u, v});
}

void GR_3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz)
{
    AddVertex({x, y, z, nx, ny, nz, Primitive3D_DrawColourWord(), 0.0f, 0.0f});
}

void GR_3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour,
                              float alpha)
{
    AddVertex({x, y, z, nx, ny, nz, OwnColourWord(colour, alpha), 0.0f, 0.0f});
}

void GR_3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    AddMapped({x, y, z, nx, ny, nz, Primitive3D_DrawColourWord(), u, v});
}

void GR_3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u,
                                     float v, uint32_t colour, float alpha)
{
    AddMapped({x, y, z, nx, ny, nz, OwnColourWord(colour, alpha), u, v});
}

void GR_3D_PrimitiveEnd()
{
    const Primitive3D& p = g_Primitive3D;
    if (p.kind < kPrimitivePointList || p.kind > kPrimitiveTriangleFan) return;
    const int32_t count = WholeVertices(p.kind, p.count);
    if (count < 1) return;
    // The recorder receives no texture here, only the kind and the vertices, whose texture
    // coordinates are already mapped onto the page.
    if (p.recorder != nullptr)
    {
        p.recorder->AddPrimitive(p.kind, count, p.vertices);
        return;
    }
    uint8_t* at = VertexBatch_Reserve(p.kind, GR_Texture_Get(p.textureId), sizeof(VertexPNCT), count);
    std::memcpy(at, p.vertices, sizeof(VertexPNCT) * size_t(count));
}

void GR_3D_SplitPrimitive()
{
    Primitive3D& p = g_Primitive3D;
    const int32_t n = p.count;
    const VertexPNCT first = p.vertices[0];
    // With fewer than two vertices the first one stands in, so no index falls below 0.
    const VertexPNCT beforeLast = n >= 2 ? p.vertices[n - 2] : first;
    const VertexPNCT last = n >= 1 ? p.vertices[n - 1] : first;
    GR_3D_PrimitiveEnd();
    // GR_3D_PrimitiveEnd leaves the count as it was, so it must be cleared here or the same
    // vertices would be handed on again.
    p.count = 0;
    if (n < 1) return;
    switch (p.kind)
    {
    case kPrimitiveLineStrip:
        // The next segment starts at the last point drawn, so the line has no gap.
        p.vertices[p.count++] = last;
        break;
    case kPrimitiveTriangleStrip:
        // An odd count repeats A: one empty triangle keeps the winding of
        // the triangles that follow.
        p.vertices[p.count++] = beforeLast;
        // After five vertices A to E the next triangle is D, E, F, the fourth of its strip and so
        // of the reversed winding. Restarting with D, D, E makes D, E, F the second triangle,
        // which is reversed too.
        if (n % 2 == 1) p.vertices[p.count++] = beforeLast;
        p.vertices[p.count++] = last;
        break;
    case kPrimitiveTriangleFan:
        // Each fan triangle needs the hub and the previous rim point.
        p.vertices[p.count++] = first;
        p.vertices[p.count++] = last;
        break;
    // Points and lists start empty, since their primitives share no vertices. A split called in
    // the middle of a triangle or line drops the unfinished part.
    default:
        break;
    }
}

// ---- built-ins ----

void F_D3DPrimitiveBegin(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_3D_PrimitiveBegin(RealArg_Rounded(args, 0), -1);
}

void F_D3DPrimitiveBeginTexture(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_3D_PrimitiveBegin(RealArg_Rounded(args, 0), Arg_GetPointerOrNumber(args, 1));
}

void F_D3DPrimitiveEnd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    GR_3D_PrimitiveEnd();
}

namespace
{
float F(const ScriptValue* args, int n)
{
    return RealArg_Float(args, n);
}
// Colours are rounded to whole numbers here, while the alpha that follows them is read as a float.
uint32_t C(const ScriptValue* args, int n)
{
    return uint32_t(RealArg_Rounded(args, n));
}
} // namespace

void F_D3DVertex(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* a)
{
    GR_3D_Vertex(F(a, 0), F(a, 1), F(a, 2));
}

void F_D3DVertexColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* a)
{
    GR_3D_VertexColour(F(a, 0), F(a, 1), F(a, 2), C(a, 3), F(a, 4));
}

void F_D3DVertexTexture(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* a)
{
    GR_3D_VertexTexture(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4));
}

void F_D3DVertexTextureColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* a)
{
    GR_3D_VertexTextureColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), C(a, 5), F(a, 6));
}

void F_D3DVertexNormal(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* a)
{
    GR_3D_VertexNormal(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5));
}

void F_D3DVertexNormalColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* a)
{
    GR_3D_VertexNormalColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), F(a, 7));
}

void F_D3DVertexNormalTexture(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* a)
{
    GR_3D_VertexNormalTexture(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7));
}

void F_D3DVertexNormalTextureColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* a)
{
    // The arguments run position 0 to 2, normal 3 to 5, texture coordinates 6 and 7, colour 8,
    // alpha 9; the shorter forms leave out groups and close up.
    GR_3D_VertexNormalTextureColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7),
                                    C(a, 8), F(a, 9));
}

namespace
{

// This file's rows of the "3D.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kD3DPrimitivesBuiltIns[] = {
    {"d3d_primitive_begin", F_D3DPrimitiveBegin, 1, 1},
    {"d3d_primitive_begin_texture", F_D3DPrimitiveBeginTexture, 2, 1},
    {"d3d_primitive_end", F_D3DPrimitiveEnd, 0, 1},
    {"d3d_vertex", F_D3DVertex, 3, 1},
    {"d3d_vertex_color", F_D3DVertexColour, 5, 1},
    {"d3d_vertex_colour", F_D3DVertexColour, 5, 1},
    {"d3d_vertex_texture", F_D3DVertexTexture, 5, 1},
    {"d3d_vertex_texture_color", F_D3DVertexTextureColour, 7, 1},
    {"d3d_vertex_texture_colour", F_D3DVertexTextureColour, 7, 1},
    {"d3d_vertex_normal", F_D3DVertexNormal, 6, 1},
    {"d3d_vertex_normal_color", F_D3DVertexNormalColour, 8, 1},
    {"d3d_vertex_normal_colour", F_D3DVertexNormalColour, 8, 1},
    {"d3d_vertex_normal_texture", F_D3DVertexNormalTexture, 8, 1},
    {"d3d_vertex_normal_texture_color", F_D3DVertexNormalTextureColour, 10, 1},
    {"d3d_vertex_normal_texture_colour", F_D3DVertexNormalTextureColour, 10, 1},
};

} // namespace

// The handlers ignore their argument count, so the first number of a table row has to match what
// its handler reads: F_D3DVertexTextureColour reads up to index 6, and its rows say 7.
void InitFunctions_D3DPrimitives()
{
    Function_AddTable(kD3DPrimitivesBuiltIns);
}
