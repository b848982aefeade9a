/*
 * Turns a bounding box into textured vertices with normals for the 3-D primitive builder, and
 * offers each shape as a script function. A script call enters through an F_ handler, where BoxOf
 * gathers the nine shared arguments, and goes on to the matching GR_3D_Draw function. That
 * function first creates a ShapeFrame, whose lifetime brackets the drawing. The round shapes take
 * their points from a Ring computed once per call; the flat ones pass corner lists to Face or
 * Quad. Vertices must lie between a primitive's begin and end, which Face leaves to its caller.
 */
#include "graphics/Shapes3D.h"

#include <algorithm>
#include <cmath>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/RealArguments.h"
#include "graphics/Primitive3D.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/VertexBatch.h"

namespace
{

constexpr float kPi = 3.1415927410125732f;

// Flushes around the shape and restores texture repeat on every path.
class ShapeFrame
{
  public:
    ShapeFrame() : repeat_(GR_GetTextureRepeat())
    {
        // The flush comes before the change, so that vertices queued earlier are drawn with the
        // setting they were queued under.
        GraphicsFlush();
        GR_SetTextureRepeat(true);
    }
    // The shape's own vertices must be flushed while repeat is still on. Doing it in the
    // destructor also covers the early returns of the wall and the floor.
    ~ShapeFrame()
    {
        GraphicsFlush();
        GR_SetTextureRepeat(repeat_);
    }
    ShapeFrame(const ShapeFrame&) = delete;
    ShapeFrame& operator=(const ShapeFrame&) = delete;

  private:
    bool repeat_;
};

// The ring of the round shapes: steps + 1 points, the last equal to the first.
struct Ring
{
    int32_t steps;
    float cx, cy, rx, ry;
    // MakeRing limits steps to 128, so the closing point has index 128 at most and fits the 129
    // entries.
    float c[129], s[129], u[129];
};

Ring MakeRing(const ShapeBox& b, int32_t steps)
{
    Ring r{};
    r.steps = std::clamp(steps, 3, 128);
    r.cx = (b.x1 + b.x2) / 2.0f;
    r.cy = (b.y1 + b.y2) / 2.0f;
    r.rx = (b.x2 - b.x1) / 2.0f;
    r.ry = (b.y2 - b.y1) / 2.0f;
    // c and s are a point on the unit circle, which RingX and RingY scale and the sides use as
    // their normal. With 4 steps and x from 0 to 10, cx and rx are 5, so point 0 has x = 10 and
    // point 1, a quarter turn on, x = 5.
    for (int32_t i = 0; i <= r.steps; ++i)
    {
        const float angle = 2.0f * float(i) * kPi / float(r.steps);
        r.c[i] = std::cos(angle);
        r.s[i] = std::sin(angle);
        // The closing point has u = hrepeat where point 0 has 0, so it needs an entry of its own
        // for the texture to run on to the seam.
        r.u[i] = float(i) * b.hrepeat / float(r.steps);
    }
    return r;
}

float RingX(const Ring& r, int32_t i)
{
    return r.cx + r.c[i] * r.rx;
}

float RingY(const Ring& r, int32_t i)
{
    return r.cy + r.s[i] * r.ry;
}

// The cap at z1, facing down, ring points in reverse.
void BottomCap(const ShapeBox& b, const Ring& r)
{
    GR_3D_PrimitiveBegin(kPrimitiveTriangleFan, b.texture);
    GR_3D_VertexNormalTexture(r.cx, r.cy, b.z1, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f);
    // The top cap of the cylinder runs forwards; the same order here would make this cap's winding
    // disagree with its downward normal.
    for (int32_t i = r.steps; i >= 0; --i)
        GR_3D_VertexNormalTexture(RingX(r, i), RingY(r, i), b.z1, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f);
    GR_3D_PrimitiveEnd();
}

struct Corner
{
    float x, y, z, u, v;
};

// Two triangles (p0, p1, p2) and (p2, p3, p0) of one block face.
void Face(const Corner (&p)[4], float nx, float ny, float nz)
{
    // The corners must follow the edge of the face, because both triangles share the diagonal from
    // p0 to p2.
    for (int index : {0, 1, 2, 2, 3, 0})
        GR_3D_VertexNormalTexture(p[index].x, p[index].y, p[index].z, nx, ny, nz, p[index].u, p[index].v);
}

// A quad of four corners as one fan.
void Quad(const ShapeBox& b, const Corner (&p)[4], float nx, float ny, float nz)
{
    GR_3D_PrimitiveBegin(kPrimitiveTriangleFan, b.texture);
    for (const Corner& corner : p)
        GR_3D_VertexNormalTexture(corner.x, corner.y, corner.z, nx, ny, nz, corner.u, corner.v);
    GR_3D_PrimitiveEnd();
}

} // namespace

void GR_3D_DrawBlock(const ShapeBox& b)
{
    const ShapeFrame frame;
    const float h = b.hrepeat, v = b.vrepeat;
    const float x1 = b.x1, y1 = b.y1, z1 = b.z1, x2 = b.x2, y2 = b.y2, z2 = b.z2;
    // One list holds all six faces, 6 * 6 = 36 vertices. Corners are not shared between faces,
    // since each face has its own normal and texture coordinates.
    GR_3D_PrimitiveBegin(kPrimitiveTriangleList, b.texture);
    Face({{x1, y1, z1, 0, 0}, {x1, y2, z1, 0, v}, {x2, y2, z1, h, v}, {x2, y1, z1, h, 0}}, 0, 0, -1);
    Face({{x1, y1, z2, 0, 0}, {x2, y1, z2, h, 0}, {x2, y2, z2, h, v}, {x1, y2, z2, 0, v}}, 0, 0, 1);
    Face({{x1, y2, z1, 0, 0}, {x1, y2, z2, 0, v}, {x2, y2, z2, h, v}, {x2, y2, z1, h, 0}}, 0, 1, 0);
    Face({{x2, y2, z1, 0, 0}, {x2, y2, z2, 0, v}, {x2, y1, z2, h, v}, {x2, y1, z1, h, 0}}, 1, 0, 0);
    Face({{x2, y1, z1, 0, 0}, {x2, y1, z2, 0, v}, {x1, y1, z2, h, v}, {x1, y1, z1, h, 0}}, 0, -1, 0);
    Face({{x1, y1, z1, 0, 0}, {x1, y1, z2, 0, v}, {x1, y2, z2, h, v}, {x1, y2, z1, h, 0}}, -1, 0, 0);
    GR_3D_PrimitiveEnd();
}

void GR_3D_DrawCylinder(const ShapeBox& b, bool closed, int32_t steps)
{
    const ShapeFrame frame;
    const Ring r = MakeRing(b, steps);
    if (closed)
    {
        GR_3D_PrimitiveBegin(kPrimitiveTriangleFan, b.texture);
        GR_3D_VertexNormalTexture(r.cx, r.cy, b.z2, 0.0f, 0.0f, 1.0f, 0.0f, b.vrepeat);
        for (int32_t i = 0; i <= r.steps; ++i)
            GR_3D_VertexNormalTexture(RingX(r, i), RingY(r, i), b.z2, 0.0f, 0.0f, 1.0f, 0.0f, b.vrepeat);
        GR_3D_PrimitiveEnd();
    }
    GR_3D_PrimitiveBegin(kPrimitiveTriangleStrip, b.texture);
    // Upper and lower points alternate, which gives 2 * (steps + 1) vertices: 50 for 24 steps.
    for (int32_t i = 0; i <= r.steps; ++i)
    {
        GR_3D_VertexNormalTexture(RingX(r, i), RingY(r, i), b.z2, r.c[i], r.s[i], 0.0f, r.u[i], b.vrepeat);
        GR_3D_VertexNormalTexture(RingX(r, i), RingY(r, i), b.z1, r.c[i], r.s[i], 0.0f, r.u[i], 0.0f);
    }
    GR_3D_PrimitiveEnd();
    if (closed) BottomCap(b, r);
}

void GR_3D_DrawCone(const ShapeBox& b, bool closed, int32_t steps)
{
    const ShapeFrame frame;
    const Ring r = MakeRing(b, steps);
    GR_3D_PrimitiveBegin(kPrimitiveTriangleStrip, b.texture);
    for (int32_t i = 0; i <= r.steps; ++i)
    {
        // The tip is repeated for each ring point so that its u matches the point below it.
        GR_3D_VertexNormalTexture(r.cx, r.cy, b.z2, 0.0f, 0.0f, 1.0f, r.u[i], b.vrepeat);
        GR_3D_VertexNormalTexture(RingX(r, i), RingY(r, i), b.z1, r.c[i], r.s[i], 0.0f, r.u[i], 0.0f);
    }
    GR_3D_PrimitiveEnd();
    if (closed) BottomCap(b, r);
}

void GR_3D_DrawEllipsoid(const ShapeBox& b, int32_t steps)
{
    const ShapeFrame frame;
    const Ring r = MakeRing(b, steps);
    const float cz = (b.z1 + b.z2) / 2.0f, rz = (b.z2 - b.z1) / 2.0f;
    // Latitude spans half a turn, so half as many bands as steps are used, rounded up: 24 steps
    // give 12 bands, 5 give 3.
    const int32_t rings = (r.steps + 1) / 2;
    auto latitudePoint = [&](int32_t i, float a, float v)
    {
        // The angle a runs from 0 at z2 to pi at z1. The sine shrinks the ring and the cosine
        // moves it along z; the same products without the radii form a normal of unit length.
        const float sa = std::sin(a), ca = std::cos(a);
        GR_3D_VertexNormalTexture(r.cx + r.c[i] * sa * r.rx, r.cy + r.s[i] * sa * r.ry, cz + ca * rz,
                                  r.c[i] * sa, r.s[i] * sa, ca, r.u[i], v);
    };
    for (int32_t j = 0; j < rings; ++j)
    {
        const float a0 = float(j) * kPi / float(rings), a1 = float(j + 1) * kPi / float(rings);
        const float v0 = float(j) * b.vrepeat / float(rings), v1 = float(j + 1) * b.vrepeat / float(rings);
        GR_3D_PrimitiveBegin(kPrimitiveTriangleStrip, b.texture);
        for (int32_t i = 0; i <= r.steps; ++i)
        {
            latitudePoint(i, a0, v0);
            latitudePoint(i, a1, v1);
        }
        GR_3D_PrimitiveEnd();
    }
}

void GR_3D_DrawWall(const ShapeBox& b)
{
    const ShapeFrame frame;
    const float dx = b.x2 - b.x1, dy = b.y2 - b.y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Ends that share x and y would make the normal divide by zero. Otherwise it is level and at
    // right angles to the wall: dx = 3 and dy = 4 give length 5 and normal (0.8, -0.6, 0).
    if (length == 0.0f) return;
    const float h = b.hrepeat, v = b.vrepeat;
    Quad(b,
         {{b.x1, b.y1, b.z1, 0, 0},
          {b.x2, b.y2, b.z1, h, 0},
          {b.x2, b.y2, b.z2, h, v},
          {b.x1, b.y1, b.z2, 0, v}},
         dy / length, -dx / length, 0.0f);
}

void GR_3D_DrawFloor(const ShapeBox& b)
{
    const ShapeFrame frame;
    const float dx = b.x2 - b.x1, dz = b.z2 - b.z1;
    const float length = std::sqrt(dx * dx + dz * dz);
    // The floor slopes along x only, with the x1 edge at z1 and the x2 edge at z2, so y plays no
    // part in the test. For dx = 4 and dz = 3 the normal is (-0.6, 0, 0.8).
    if (length == 0.0f) return;
    const float h = b.hrepeat, v = b.vrepeat;
    Quad(b,
         {{b.x1, b.y1, b.z1, 0, 0},
          {b.x1, b.y2, b.z1, 0, v},
          {b.x2, b.y2, b.z2, h, v},
          {b.x2, b.y1, b.z2, h, 0}},
         -dz / length, 0.0f, dx / length);
}

// ---- built-ins ----

namespace
{
// The values must come in the order of ShapeBox's fields. Arguments 0 to 8 mean the same for all
// six functions, so a shape's own arguments start at 9.
ShapeBox BoxOf(const ScriptValue* a)
{
    return {RealArg_Float(a, 0),          RealArg_Float(a, 1), RealArg_Float(a, 2),
            RealArg_Float(a, 3),          RealArg_Float(a, 4), RealArg_Float(a, 5),
            Arg_GetPointerOrNumber(a, 6), RealArg_Float(a, 7), RealArg_Float(a, 8)};
}
} // namespace

void F_D3DDrawBlock(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_3D_DrawBlock(BoxOf(args));
}

void F_D3DDrawCylinder(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The argument count is not looked at here, so the function's table entry must cover the
    // highest index read: 11 for indexes 0 to 10.
    GR_3D_DrawCylinder(BoxOf(args), RealArg_Flag(args, 9), RealArg_Rounded(args, 10));
}

void F_D3DDrawCone(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_3D_DrawCone(BoxOf(args), RealArg_Flag(args, 9), RealArg_Rounded(args, 10));
}

void F_D3DDrawEllipsoid(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_3D_DrawEllipsoid(BoxOf(args), RealArg_Rounded(args, 9));
}

void F_D3DDrawWall(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_3D_DrawWall(BoxOf(args));
}

void F_D3DDrawFloor(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_3D_DrawFloor(BoxOf(args));
}

namespace
{

// This file's rows of the "3D.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kD3DShapesBuiltIns[] = {
    {"d3d_draw_block", F_D3DDrawBlock, 9, 1}, {"d3d_draw_cylinder", F_D3DDrawCylinder, 11, 1},
    {"d3d_draw_cone", F_D3DDrawCone, 11, 1},  {"d3d_draw_ellipsoid", F_D3DDrawEllipsoid, 10, 1},
    {"d3d_draw_wall", F_D3DDrawWall, 9, 1},   {"d3d_draw_floor", F_D3DDrawFloor, 9, 1},
};

} // namespace

void InitFunctions_D3DShapes()
{
    Function_AddTable(kD3DShapesBuiltIns);
}
