// Drawing of vector sprites. A frame's instances are drawn in order; clipping
// instances write the stencil buffer (incremented where they cover), and the
// instances they clip draw only where the stencil equals the count of active
// clippers, until an instance deeper than a clipper's last depth ends it (its
// shape drawn again, decrementing). Meshes are transformed into the draw
// context's scratch arrays and copied into the vertex batch as triangle
// lists; with anti-aliasing on, each fringe edge adds two triangles that fade
// to alpha 0 over about one pixel, whatever the scale the shape is drawn at.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/Sprite.h"
#include "assets/VectorSprite.h"
#include "graphics/DrawState.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Texture.h"
#include "graphics/TexturedQuads.h"
#include "graphics/Transform.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBatch.h"
#include "platform/gfx/GfxTypes.h"

namespace
{

// Pixels per shape unit: 20 units make one pixel. Multiplying by it turns units into pixels,
// dividing turns pixels into units.
constexpr float kTwip = 0.05f;
constexpr uint32_t kSamplerAddressU = 2;
constexpr uint32_t kSamplerAddressV = 3;
constexpr uint32_t kAddressWrap = 0;
constexpr uint32_t kAddressClamp = 1;

// The scratch arrays of mesh drawing: a part's vertices transformed, its
// fringe's outer vertices, and the triangle list handed to the batch.
struct VectorDrawContext
{
    std::vector<VertexPCT> inner, outer, triangles;
    std::vector<VertexPC> plain;
};
// One shared instance, so the vectors keep their capacity from part to part. Each part overwrites
// the previous contents, which means a part must be submitted before the next is built, and two
// draws must not run at the same time.
VectorDrawContext g_VectorDraw;

// The render and sampler states a draw changes, as they were before it.
struct SavedStates
{
    uint32_t addressU, addressV;
    uint32_t stencilRef, stencilEnable, stencilFunc, stencilPass, colourWrite, depthWrite;

    // Reads the states at construction, so the object has to be created before the draw changes
    // any of them.
    SavedStates()
        : addressU(RenderStateBlock_GetSamplerState(0, kSamplerAddressU)),
          addressV(RenderStateBlock_GetSamplerState(0, kSamplerAddressV)),
          stencilRef(RenderStateBlock_GetRenderState(kRsStencilRef)),
          stencilEnable(RenderStateBlock_GetRenderState(kRsStencilEnable)),
          stencilFunc(RenderStateBlock_GetRenderState(kRsStencilFunc)),
          stencilPass(RenderStateBlock_GetRenderState(kRsStencilPass)),
          colourWrite(RenderStateBlock_GetRenderState(kRsColorWriteEnable)),
          depthWrite(RenderStateBlock_GetRenderState(kRsZWriteEnable))
    {
    }

    // Separate from RestoreAll because drawing inside clippers needs colour and depth writes back
    // while the stencil settings stay changed.
    void RestoreWrites() const
    {
        RenderStateBlock_SetRenderState(kRsColorWriteEnable, colourWrite);
        RenderStateBlock_SetRenderState(kRsZWriteEnable, depthWrite);
    }

    void RestoreAll() const
    {
        RenderStateBlock_SetSamplerState(0, kSamplerAddressU, addressU);
        RenderStateBlock_SetSamplerState(0, kSamplerAddressV, addressV);
        RenderStateBlock_SetRenderState(kRsStencilRef, stencilRef);
        RenderStateBlock_SetRenderState(kRsStencilEnable, stencilEnable);
        RenderStateBlock_SetRenderState(kRsStencilFunc, stencilFunc);
        RenderStateBlock_SetRenderState(kRsStencilPass, stencilPass);
        RestoreWrites();
    }
};

// Stencil writes of a clipping shape: pass operation `pass`, nothing drawn.
void WriteStencilOnly(uint32_t pass)
{
    // With this comparison the reference value does not matter, so a nested clipper changes the
    // count whatever the earlier ones left there. The stencil test itself is switched on by
    // DrawVector, not here.
    RenderStateBlock_SetRenderState(kRsStencilFunc, gfx::Compare::Always);
    RenderStateBlock_SetRenderState(kRsStencilPass, pass);
    RenderStateBlock_SetRenderState(kRsColorWriteEnable, 0);
    RenderStateBlock_SetRenderState(kRsZWriteEnable, 0);
}

// Drawing where the stencil equals the count of active clippers.
void DrawInsideClippers(size_t active, const SavedStates& saved)
{
    // With two active clippers the reference is 2, which a pixel reaches from a stencil of 0 only
    // when both have counted it. A pixel covered by one of them holds 1 and is rejected.
    RenderStateBlock_SetRenderState(kRsStencilRef, uint32_t(active));
    RenderStateBlock_SetRenderState(kRsStencilFunc, gfx::Compare::Equal);
    // Ordinary drawing must leave the counts alone, or later instances and the undoing of clippers
    // would work from wrong numbers.
    RenderStateBlock_SetRenderState(kRsStencilPass, gfx::StencilOp::Keep);
    saved.RestoreWrites();
}

Matrix44 Multiply(const Matrix44& a, const Matrix44& b)
{
    // The left matrix applies first: points are treated as rows here, with the translation in
    // elements 12 and 13.
    Matrix44 out;
    Matrix44_Multiply(out, a, b);
    return out;
}

// A point through the matrix, divided by w.
void Project(const Matrix44& m, float x, float y, float& px, float& py)
{
    const float w = x * m.m[3] + y * m.m[7] + m.m[15];
    px = x * m.m[0] + y * m.m[4] + m.m[12];
    py = x * m.m[1] + y * m.m[5] + m.m[13];
    // For a w of zero the undivided values are kept, which avoids infinities in the lengths
    // computed from them.
    if (w != 0.0f)
    {
        px /= w;
        py /= w;
    }
}

// Shape units per half pixel of the port: the fringe's width.
float FringeScale(const Matrix44& combined)
{
    // The vertices are submitted before world, view and projection, so those three are added here
    // to learn how large a shape unit ends up on screen.
    const Matrix44 toClip = Multiply(
        Multiply(Multiply(combined, g_Transform.kept[kTransformWorld]), g_Transform.kept[kTransformView]),
        g_Transform.kept[kTransformProjection]);
    // The origin and the ends of the two unit axes are projected; their differences show how far
    // one unit moves in x and in y.
    float ox, oy, xx, xy, yx, yy;
    Project(toClip, 0, 0, ox, oy);
    Project(toClip, 1, 0, xx, xy);
    Project(toClip, 0, 1, yx, yy);
    const auto portWidth = float(g_Transform.viewport[2]), portHeight = float(g_Transform.viewport[3]);
    // Clip space is 2 wide across the port, so a difference times the port size is twice the
    // length in pixels; the halving below corrects that.
    const float lx = std::hypot((xx - ox) * portWidth, (xy - oy) * portHeight);
    const float ly = std::hypot((yx - ox) * portWidth, (yy - oy) * portHeight);
    // The more stretched axis decides, so under uneven scaling the fringe is not widened to suit
    // the shorter one.
    const float longest = std::max(lx, ly);
    // At scale 1 a unit covers 0.05 pixel, so longest is 0.1 and the result is 1 / 0.05 = 20
    // units, one pixel. A shape collapsed to zero length gets 1 instead of a division by zero.
    const float s = longest > 0.0f ? 1.0f / (longest / 2.0f) : 1.0f;
    return s * GR_VectorAntialiasLevel;
}

uint32_t Channel(int64_t value)
{
    // The add of a colour transform can leave the byte range: 254 + 40 becomes 255 and 10 - 30
    // becomes 0. Without the clamp the excess would spill into the neighbouring channels when the
    // bytes are combined.
    return uint32_t(std::clamp<int64_t>(value, 0, 255));
}

// How one part is coloured and textured.
struct PartLook
{
    bool textured = false;
    uint32_t colour = 0; // solid: the style or line colour
    D3DTextureRecord* texture = nullptr;
    Matrix44 uv{}; // shape position to texture coordinates
    uint32_t address = kAddressClamp;
};

struct ShapeDraw
{
    // The three references are only borrowed. The combined matrix is a local of DrawVectorShape,
    // so this struct must not outlive that call.
    const VectorInstance& instance;
    const Matrix44& combined;
    const VectorDrawColours& colours;
    bool fringe;
    float fringeScale;
};

VertexPCT MakeVertex(const ShapeDraw& s, const PartLook& look, float x, float y, uint32_t colour)
{
    // Zeroed first, so an untextured vertex has texture coordinates of 0.
    VertexPCT v{};
    v.x = x * s.combined.m[0] + y * s.combined.m[4] + s.combined.m[12];
    v.y = x * s.combined.m[1] + y * s.combined.m[5] + s.combined.m[13];
    v.z = GR_Depth;
    v.colour = colour;
    if (look.textured)
    {
        // Computed from the untransformed shape position, so the texture moves, scales and turns
        // together with the shape.
        v.u = x * look.uv.m[0] + y * look.uv.m[4] + look.uv.m[12];
        v.v = x * look.uv.m[1] + y * look.uv.m[5] + look.uv.m[13];
    }
    return v;
}

// The triangle list of a part in the context: two triangles per fringe
// edge, then the part's own triangles.
void BuildTriangles(const ShapeDraw& s, const PartLook& look, const VectorMeshPart& part)
{
    VectorDrawContext& c = g_VectorDraw;
    // The part's interior takes the draw colour and the outer rim takes the fringe colour;
    // interpolation between them makes the fade. The rim's alpha comes out as 0 unless the
    // instance adds to alpha.
    const uint32_t inside = look.textured ? VectorColour_Textured(s.colours.draw, s.instance)
                                          : VectorColour_Solid(look.colour, s.colours.draw, s.instance);
    const uint32_t edge = look.textured ? VectorColour_Textured(s.colours.fringe, s.instance)
                                        : VectorColour_Solid(look.colour, s.colours.fringe, s.instance);
    const size_t count = part.vertices.size() / 2;
    c.inner.resize(count);
    for (size_t i = 0; i < count; ++i)
        c.inner[i] = MakeVertex(s, look, part.vertices[i * 2], part.vertices[i * 2 + 1], inside);
    c.triangles.clear();
    if (s.fringe && !part.fringeEdges.empty())
    {
        // The outer vertex i is inner vertex i moved by its offset, so there can be no more of
        // them than vertices. Fringe edges index both arrays and rely on the reader having checked
        // them against both counts.
        const size_t outerCount = std::min(count, part.fringeOffsets.size() / 2);
        c.outer.resize(outerCount);
        for (size_t i = 0; i < outerCount; ++i)
            c.outer[i] =
                MakeVertex(s, look, part.vertices[i * 2] + part.fringeOffsets[i * 2] * s.fringeScale,
                           part.vertices[i * 2 + 1] + part.fringeOffsets[i * 2 + 1] * s.fringeScale, edge);
        // Takes the indexes in pairs; the condition e + 1 also leaves out a single index left at
        // the end.
        for (size_t e = 0; e + 1 < part.fringeEdges.size(); e += 2)
        {
            const uint16_t a = part.fringeEdges[e], b = part.fringeEdges[e + 1];
            // The strip between inner edge a-b and its outer copy is a quad, split into the
            // triangles a, b, outer a and outer a, b, outer b.
            c.triangles.insert(c.triangles.end(),
                               {c.inner[a], c.inner[b], c.outer[a], c.outer[a], c.inner[b], c.outer[b]});
        }
    }
    for (const uint16_t index : part.triangles)
        c.triangles.push_back(c.inner[index]);
}

// The list to the batch in reserves of whole triangles.
template <class Vertex> void Submit(const std::vector<Vertex>& vertices, D3DTextureRecord* texture)
{
    // Rounded down to a multiple of 3 so no triangle is split between two reserves: a limit of
    // 1000 vertices would give pieces of 999.
    constexpr int32_t kChunk = VertexBatch_MaxVertices() / 3 * 3;
    for (size_t at = 0; at < vertices.size(); at += kChunk)
    {
        const auto count = int32_t(std::min<size_t>(kChunk, vertices.size() - at));
        uint8_t* out = VertexBatch_Reserve(kPrimitiveTriangleList, texture, sizeof(Vertex), count);
        // When the batch gives no room, the rest of the list is dropped; pieces already copied
        // remain in the batch.
        if (out == nullptr) return;
        std::memcpy(out, vertices.data() + at, size_t(count) * sizeof(Vertex));
    }
}

void DrawMeshPart(const ShapeDraw& s, const PartLook& look, const VectorMeshPart& part)
{
    BuildTriangles(s, look, part);
    VectorDrawContext& c = g_VectorDraw;
    if (look.textured)
    {
        // Set for each textured part, as neighbouring fills may differ in addressing. The caller's
        // modes return with RestoreAll at the end of DrawVector.
        RenderStateBlock_SetSamplerState(0, kSamplerAddressU, look.address);
        RenderStateBlock_SetSamplerState(0, kSamplerAddressV, look.address);
        Submit(c.triangles, look.texture);
        return;
    }
    // Untextured parts are copied into the vertex format without texture coordinates and submitted
    // with no texture.
    c.plain.resize(c.triangles.size());
    for (size_t i = 0; i < c.triangles.size(); ++i)
        c.plain[i] = VertexPC{c.triangles[i].x, c.triangles[i].y, c.triangles[i].z, c.triangles[i].colour};
    Submit(c.plain, nullptr);
}

// Gradient space -16384..16384 onto texture coordinates 0..1.
Matrix44 GradientTransform()
{
    Matrix44 g;
    Matrix44_BuildScaling(g, 1.0f / 32768.0f, 1.0f / 32768.0f, 1.0f);
    // The scaling alone gives -0.5 to 0.5; the shift completes it, so -16384 becomes 0, 0 becomes
    // 0.5 and 16384 becomes 1.
    g.m[12] = g.m[13] = 0.5f;
    return g;
}

// The look of a fill style; false when it draws nothing.
bool FillLook(const VectorSpriteData& data, const VectorFillStyle& style, const Matrix44& gradientTransform,
              PartLook& look)
{
    // The look may be partly filled in when the answer is false, so callers use it only after
    // true.
    switch (style.type)
    {
    case kVectorFillSolid:
        look.colour = style.colour;
        return true;
    case kVectorFillGradient:
        look.texture = GR_Texture_Get(style.gradient.textureId);
        look.textured = true;
        // The gradient's own matrix takes a shape position into gradient space, and the second
        // matrix takes that to texture coordinates.
        look.uv = Multiply(style.gradient.matrix, gradientTransform);
        look.address = kAddressClamp;
        return look.texture != nullptr;
    case kVectorFillBitmap:
    {
        // Tested before the item list is indexed, since -1 would turn into a huge index.
        if (style.bitmapItem < 0) return false;
        look.texture = GR_Texture_Get(data.items[size_t(style.bitmapItem)].textureId);
        // The sizes are divisors just below, so a texture with a zero edge has to be turned away
        // first.
        if (look.texture == nullptr || look.texture->width == 0 || look.texture->height == 0) return false;
        look.textured = true;
        Matrix44 toTexture;
        // The bitmap matrix gives positions in texels; in a texture 64 wide, texel 32 becomes
        // coordinate 0.5.
        Matrix44_BuildScaling(toTexture, 1.0f / float(look.texture->width),
                              1.0f / float(look.texture->height), 1.0f);
        look.uv = Multiply(style.bitmapMatrix, toTexture);
        look.address = style.bitmapFillKind == 1 || style.bitmapFillKind == 3 ? kAddressClamp : kAddressWrap;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

uint32_t VectorColour_Solid(uint32_t style, uint32_t draw, const VectorInstance& instance)
{
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
    {
        // The bytes go from blue at the bottom to alpha at the top, the order of the multiply and
        // add arrays. Shifting by 8 divides by 256 and not 255, so full style and full draw colour
        // give 255 * 255 >> 8 = 254.
        const int64_t blended = ((style >> (c * 8)) & 0xFF) * ((draw >> (c * 8)) & 0xFF) >> 8;
        out |= Channel((instance.multiply[c] * blended >> 8) + instance.add[c]) << (c * 8);
    }
    return out;
}

uint32_t VectorColour_Textured(uint32_t draw, const VectorInstance& instance)
{
    uint32_t out = 0;
    // One multiplication fewer than for solid colours: with multiply 256 and add 0 a byte passes
    // unchanged, as 255 * 256 >> 8 is 255.
    for (int c = 0; c < 4; ++c)
        out |= Channel((int64_t{(draw >> (c * 8)) & 0xFF} * instance.multiply[c] >> 8) + instance.add[c])
               << (c * 8);
    return out;
}

void CSprite::DrawVectorShape(const VectorInstance& instance, const Matrix44& transform,
                              const Matrix44& gradientTransform, const VectorDrawColours& colours,
                              bool fringe) const
{
    // The item index is tested only for being negative; the reader guarantees the upper bound by
    // storing -1 for anything beyond the list.
    if (vector == nullptr || instance.flag == 0 || instance.item < 0) return;
    const VectorItem& item = vector->items[size_t(instance.item)];
    if (item.type != kVectorItemShape || item.subShapes.empty()) return;
    const Matrix44 combined = Multiply(instance.matrix, transform);
    // The fringe scale depends on the whole transform but not on the mesh, so it is worked out
    // once per instance, and skipped when no fringe is wanted.
    const ShapeDraw s{instance, combined, colours, fringe, fringe ? FringeScale(combined) : 1.0f};
    for (const VectorSubShape& sub : item.subShapes)
        for (const VectorMesh& mesh : sub.meshes)
        {
            // The fill is drawn before the outline, so the outline lies over it. The index checks
            // come before FillLook in the condition because its argument indexes the style list.
            PartLook fill;
            if (mesh.fillStyle >= 0 && size_t(mesh.fillStyle) < sub.fillStyles.size() &&
                !mesh.fill.triangles.empty() &&
                FillLook(*vector, sub.fillStyles[size_t(mesh.fillStyle)], gradientTransform, fill))
                DrawMeshPart(s, fill, mesh.fill);
            if (mesh.lineStyle >= 0 && size_t(mesh.lineStyle) < sub.lineColours.size() &&
                !mesh.line.triangles.empty())
            {
                // Outlines are untextured: only the colour is set and the other members keep their
                // defaults.
                PartLook line;
                line.colour = sub.lineColours[size_t(mesh.lineStyle)];
                DrawMeshPart(s, line, mesh.line);
            }
        }
}

void CSprite::DrawVector(int32_t frame, float xOrigin, float yOrigin, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha) const
{
    if (vector == nullptr || vector->items.empty() || vector->frames.empty() || GR_D3DDevice() == nullptr)
        return;
    const auto frameCount = int32_t(vector->frames.size());
    // The remainder keeps the sign of the frame, so a negative one needs the addition: with 10
    // frames, 12 shows frame 2 and -1 shows frame 9.
    frame %= frameCount;
    if (frame < 0) frame += frameCount;
    const VectorFrame& shown = vector->frames[size_t(frame)];
    // Taken after the early return and before the first state change, so it holds what the caller
    // had set.
    const SavedStates saved;

    VectorDrawColours colours;
    colours.draw = ColourToARGB(colour, alpha);
    // Only alpha is cleared. Keeping the red, green and blue makes the fringe fade in opacity
    // without shifting towards black.
    colours.fringe = colours.draw & 0x00FFFFFFu;

    Matrix44 transform, step;
    // The origin is given in pixels and has to be in shape units, as it is subtracted before
    // scaling. The order is origin, scale, rotation, position. With origin 10, xscale 2, angle 0
    // and x 100, a vertex at 240 gives 240 - 200 = 40, then 40 * 0.1 = 4, then 104.
    Matrix44_BuildTranslation(transform, -xOrigin / kTwip, -yOrigin / kTwip, 0);
    Matrix44_BuildScaling(step, kTwip * xscale, kTwip * yscale, 1.0f);
    transform = Multiply(transform, step);
    Matrix44_BuildRotationZ(step, angle);
    transform = Multiply(transform, step);
    Matrix44_BuildTranslation(step, x, y, 0);
    transform = Multiply(transform, step);
    const Matrix44 gradient = GradientTransform();

    // Holds pointers into the frame's instance list, which is not modified during the draw.
    std::vector<const VectorInstance*> clippers;
    auto undo = [&](const VectorInstance& clipper)
    {
        WriteStencilOnly(gfx::StencilOp::Decr);
        // Drawn with the same transform and again without fringe, so the decrement covers what the
        // increment covered.
        DrawVectorShape(clipper, transform, gradient, colours, false);
    };
    for (const VectorInstance& instance : shown.instances)
    {
        // Runs from the last clipper to the first, so erasing one does not move those still to be
        // visited.
        for (size_t i = clippers.size(); i-- > 0;)
        {
            // A clipper still applies at its own last depth: with clipDepth 5 it clips an instance
            // at depth 5 and ends at one of depth 6.
            if (clippers[i]->clipDepth >= instance.depth) continue;
            undo(*clippers[i]);
            clippers.erase(clippers.begin() + ptrdiff_t(i));
            // Undoing left colour and depth writes off and the comparison at Always, so both are
            // put back, now with the smaller count.
            DrawInsideClippers(clippers.size(), saved);
        }
        const bool clipping = instance.clipDepth > 0;
        if (clipping)
        {
            // Added before DrawInsideClippers is called below, so the new count includes this
            // clipper.
            clippers.push_back(&instance);
            RenderStateBlock_SetRenderState(kRsStencilEnable, 1);
            WriteStencilOnly(gfx::StencilOp::Incr);
            DrawVectorShape(instance, transform, gradient, colours, false);
        }
        // With no clipper left there is nothing to test against, and instances draw unrestricted
        // until the next clipper enables the test again.
        if (clippers.empty()) RenderStateBlock_SetRenderState(kRsStencilEnable, 0);
        // A clipping instance is not drawn visibly; its shape has gone to the stencil only, and
        // the states are now set for the instances that follow.
        if (clipping)
            DrawInsideClippers(clippers.size(), saved);
        else
            DrawVectorShape(instance, transform, gradient, colours, GR_VectorAntialias);
    }
    // Clippers that no deeper instance ended are undone here, so their counts do not stay in the
    // stencil buffer for the next draw. The test is still enabled, since it is switched off only
    // when the list is empty.
    for (const VectorInstance* clipper : clippers)
        undo(*clipper);
    // Has to come after the loop above, which changes the stencil and write states once more.
    saved.RestoreAll();
}
