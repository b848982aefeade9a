/*
 * Keeps the world, view and projection matrices with their combined products, and passes changes
 * on to the device and the shaders. Cameras and world operations build a matrix and hand it to
 * GR_D3D_SetTransform, which flushes the batch, stores the matrix and recomputes the products.
 * World changes also mark the view dirty, and GR_UpdateCullRect later carries the view rectangle
 * through the inverse world into the cull rectangle. A projection takes its half-pixel shift from
 * the viewport at the moment it is set, so the viewport has to be set first.
 */
#include "graphics/Transform.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/ValueInternal.h"
#include "graphics/DisplayAdapters.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Shader.h"
#include "graphics/VertexBatch.h"
#include "platform/gfx/GfxDevice.h"

namespace
{
// Every projection the layer builds spans this depth range.
constexpr float kProjectionNear = 1.0f;
constexpr float kProjectionFar = 32000.0f;
// The 2-D camera stands this far in front of the z = 0 plane.
constexpr float kOrthoEyeDistance = 16000.0f;
// GR_SetDepth clamps to plus or minus this. From an eye at z = -16000 the range 1 to 32000 covers
// z from -15999 to 16000, so these constants have to change together.
constexpr float kDepthLimit = 16000.0f;

TransformState FreshState()
{
    TransformState state{};
    for (Matrix44& m : state.kept)
        Matrix44_Identity(m);
    return state;
}

// The kept matrix `index` as the device names it.
gfx::TransformKind DeviceKind(int index)
{
    // Any other index falls through to World, so the caller checks the range first, as
    // GR_D3D_SetTransform does.
    if (index == kTransformView) return gfx::TransformKind::View;
    if (index == kTransformProjection) return gfx::TransformKind::Projection;
    return gfx::TransformKind::World;
}

const Matrix44& World()
{
    return g_Transform.kept[kTransformWorld];
}

// Installs a new world matrix and marks the view, as every world operation does.
void SetWorld(const Matrix44& world)
{
    // The cull rectangle is derived from the inverse world, so a new world makes it stale.
    GR_D3D_SetTransform(kTransformWorld, world);
    GR_MarkViewDirty();
}

// world = world x m: m acts after what was there.
void AddToWorld(const Matrix44& m)
{
    Matrix44 world;
    Matrix44_Multiply(world, World(), m);
    SetWorld(world);
}

// What a builder makes of the arguments.
template <class... P, class... A> Matrix44 Built(void (*build)(Matrix44&, P...), A... args)
{
    Matrix44 m;
    build(m, args...);
    return m;
}

Matrix44 AxisRotation(float x, float y, float z, float degrees)
{
    // Negated so that it turns the same way as the rotations about x, y and z.
    Vector3 axis{x, y, z};
    Matrix44 m;
    Matrix44_BuildRotationAxis(m, axis, -degrees);
    return m;
}

// Called before the projection is set, so that the new range is in place when GR_D3D_SetTransform
// calls GR_UpdateFogRange.
void KeepProjectionRange(bool ortho)
{
    g_Transform.zNear = kProjectionNear;
    g_Transform.zFar = kProjectionFar;
    g_Transform.projectionIsOrtho = ortho;
}

// The view of an area: looking along +z at its centre from `distance` in
// front, turned by `angle` degrees.
Matrix44 AreaView(float x, float y, float width, float height, float angle, float distance)
{
    const float a = -angle * kDegreesToRadians;
    const float cx = x + width / 2.0f;
    const float cy = y + height / 2.0f;
    Matrix44 view;
    // The up vector carries the turn: angle 0 gives (0, 1, 0) and angle 90 gives (-1, 0, 0).
    Matrix44_BuildLookAt(view, {cx, cy, -distance}, {cx, cy, 0.0f}, {std::sin(a), std::cos(a), 0.0f});
    return view;
}

void SetAreaView(float x, float y, float width, float height, float angle, float distance)
{
    GR_D3D_SetTransform(kTransformView, AreaView(x, y, width, height, angle, distance));
}

// The orthographic projection of an area; a negative height makes y grow
// downwards on screen.
Matrix44 AreaOrtho(float width, float projectedHeight)
{
    return Built(Matrix44_BuildOrtho, width, projectedHeight, kProjectionNear, kProjectionFar);
}

// A projection as it is kept and sent: moved by half a pixel of the viewport
// while the shift is on.
Matrix44 KeptProjection(const Matrix44& projection)
{
    Matrix44 kept = projection;
    if (g_Transform.halfPixelShift)
    {
        // Clip space is 2 units wide, so one pixel of a 640-pixel viewport is 2/640 and half a
        // pixel is 1/640. The signs move the image left and up.
        kept.m[12] -= 1.0f / static_cast<float>(g_Transform.viewport[2]);
        kept.m[13] += 1.0f / static_cast<float>(g_Transform.viewport[3]);
    }
    return kept;
}

bool SameMatrix(const Matrix44& a, const Matrix44& b)
{
    // Compares bits, so 0.0 and -0.0 count as different. That suits matrices made by the same
    // builders from the same inputs.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The perspective projection that maps the width x height area at z = 0
// exactly onto the viewport.
void SetAreaPerspective(float x, float y, float width, float height, float angle)
{
    // The eye stands `width` in front of the plane and the frustum is 1 wide at depth 1, so it is
    // `width` wide at z = 0. For 640 x 480 the near plane is 1 x 0.75, which grows to 640 x 480 at
    // distance 640.
    SetAreaView(x, y, width, height, angle, width);
    KeepProjectionRange(false);
    GR_D3D_SetTransform(kTransformProjection, Built(Matrix44_BuildPerspective, 1.0f, height / width,
                                                    kProjectionNear, kProjectionFar));
}

// The view and orthographic projection of an area.
void SetAreaOrtho(float x, float y, float width, float height, float angle, float projectedHeight)
{
    SetAreaView(x, y, width, height, angle, kOrthoEyeDistance);
    KeepProjectionRange(true);
    GR_D3D_SetTransform(kTransformProjection, AreaOrtho(width, projectedHeight));
}

void SetLookAtView(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup,
                   float yup, float zup)
{
    Matrix44 view;
    Matrix44_BuildLookAt(view, {xfrom, yfrom, zfrom}, {xto, yto, zto}, {xup, yup, zup});
    GR_D3D_SetTransform(kTransformView, view);
}
} // namespace

TransformState g_Transform = FreshState();
float GR_Depth = 0.0f;
bool GR_NoCull = false;

// Resets the kept values alone; nothing is sent to the device.
void Transform_Reset()
{
    g_Transform = FreshState();
    GR_Depth = 0.0f;
    GR_NoCull = false;
}

void GR_D3D_GetTransform(int index, Matrix44& out)
{
    // An index out of range leaves `out` as it was. The two products can be read here, though
    // GR_D3D_SetTransform does not accept them.
    if (index >= 0 && index < kTransformCount) out = g_Transform.kept[index];
}

void GR_D3D_SetTransform(int index, const Matrix44& matrix)
{
    gfx::Device* device = GR_D3DDevice();
    // Without a device nothing is stored either, so the kept matrices stay as they were.
    if (device == nullptr || index < kTransformView || index > kTransformWorld) return;
    // Vertices already in the batch belong to the old matrices and have to be drawn before these
    // change.
    GraphicsFlush();
    Matrix44* kept = g_Transform.kept;
    kept[index] = index == kTransformProjection ? KeptProjection(matrix) : matrix;
    // Vectors are rows, so the factors run world, view, projection. The second product uses the
    // first and both depend on all that was set before, so each change rebuilds them, ahead of the
    // shader upload below.
    Matrix44_Multiply(kept[kTransformWorldView], kept[kTransformWorld], kept[kTransformView]);
    Matrix44_Multiply(kept[kTransformWorldViewProjection], kept[kTransformWorldView],
                      kept[kTransformProjection]);
    device->SetTransform(DeviceKind(index), kept[index].m);
    if (index == kTransformProjection) GR_UpdateFogRange();
    Shader_UploadMatrices();
}

void GR_SetHalfPixelShift(bool on)
{
    // Takes effect with the next projection set; the one already kept is not rebuilt.
    g_Transform.halfPixelShift = on;
}

void GR_MarkViewDirty()
{
    g_Transform.viewDirty = true;
}

void GR_UpdateCullRect()
{
    if (!g_Transform.viewDirty) return;
    // A world that cannot be inverted is used as it is (Invert leaves it unchanged).
    Matrix44 m = World();
    Matrix44_Invert(m);
    const IntRect& v = g_Transform.viewRect;
    const float corners[4][2] = {{float(v.left), float(v.top)},
                                 {float(v.right), float(v.top)},
                                 {float(v.right), float(v.bottom)},
                                 {float(v.left), float(v.bottom)}};
    // Starts inside out, so the first corner replaces all four edges.
    IntRect cull{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const auto& [x, y] : corners)
    {
        // Maps the corner as a point at z = 0, truncating toward zero. With a world that
        // translates x by 100, a view rectangle from 0 to 640 gives a cull rectangle from -100 to
        // 540.
        const auto cx = static_cast<int32_t>(x * m.m[0] + y * m.m[4] + m.m[12]);
        const auto cy = static_cast<int32_t>(x * m.m[1] + y * m.m[5] + m.m[13]);
        cull = {std::min(cull.left, cx), std::min(cull.top, cy), std::max(cull.right, cx),
                std::max(cull.bottom, cy)};
    }
    g_Transform.cullRect = cull;
    g_Transform.viewDirty = false;
}

void GR_SetViewArea(float x, float y, float width, float height, float angle)
{
    float left, top, right, bottom;
    if (std::fabs(angle) >= 0.001f)
    {
        // A turned area: its bounding box about the same centre.
        const float t = angle * kDegreesToRadians;
        const float s = std::fabs(std::sin(t));
        const float c = std::fabs(std::cos(t));
        // For 640 x 480 at (0, 0) turned by 90 degrees the box is about 480 x 640, running from
        // about 80 to 560 in x and from -80 to 560 in y.
        const float boxWidth = c * width + s * height;
        const float boxHeight = s * width + c * height;
        left = (width - boxWidth) / 2.0f + x;
        top = (height - boxHeight) / 2.0f + y;
        right = (boxWidth + width) / 2.0f + x;
        bottom = (boxHeight + height) / 2.0f + y;
    }
    else
    {
        // The margin makes the truncation below take in partly covered pixels. With x = 10.5 and
        // width 100, 9.501 becomes 9 and 111.499 becomes 111. A whole positive left edge also
        // moves out by one: 10 gives 9.
        left = x - 0.999f;
        top = y - 0.999f;
        right = x + width + 0.999f;
        bottom = y + height + 0.999f;
    }
    // Truncated as the processor does: a view at NaN gives the lowest integer.
    g_Transform.viewRect = {value_detail::TruncateToInt32(left), value_detail::TruncateToInt32(top),
                            value_detail::TruncateToInt32(right), value_detail::TruncateToInt32(bottom)};
}

void GR_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr) return;
    // What is queued was meant for the old viewport. The kept projection is not adjusted here, so
    // a shifted one has to be set again after a size change.
    GraphicsFlush();
    g_Transform.viewport[0] = x;
    g_Transform.viewport[1] = y;
    g_Transform.viewport[2] = width;
    g_Transform.viewport[3] = height;
    gfx::Viewport viewport;
    viewport.x = static_cast<uint32_t>(x);
    viewport.y = static_cast<uint32_t>(y);
    viewport.width = static_cast<uint32_t>(width);
    viewport.height = static_cast<uint32_t>(height);
    device->SetViewport(viewport);
}

void GR_SetViewRect(const IntRect& rect)
{
    // Replaces the rectangle that GR_SetViewArea derived; the next GR_SetProjection2D derives it
    // afresh.
    g_Transform.viewRect = rect;
    GR_MarkViewDirty();
}

void GR_SetProjection2D(float x, float y, float width, float height, float angle)
{
    g_Transform.viewArea = {x, y, width, height, angle};
    GR_SetViewArea(x, y, width, height, angle);
    // Three cases: perspective in 3-D mode with perspective views on, otherwise orthographic, with
    // y growing upwards in 3-D mode and downwards in 2-D.
    if (g_Transform.in3DMode && g_Transform.perspectiveViews)
        SetAreaPerspective(x, y, width, height, angle);
    else
        SetAreaOrtho(x, y, width, height, angle, g_Transform.in3DMode ? height : -height);
}

void GR_SetScreenSize(int32_t width, int32_t height)
{
    width = std::min(width, Display_GetWidth());
    height = std::min(height, Display_GetHeight());
    if (width == g_Transform.screenWidth && height == g_Transform.screenHeight) return;
    g_Transform.screenWidth = width;
    g_Transform.screenHeight = height;
    if (GR_D3DDevice() == nullptr) return;
    GraphicsFlush();
    // The viewport goes first because the projection's half-pixel shift is computed from it.
    GR_SetViewport(0, 0, width, height);
    GR_SetProjection2D(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f);
}

void GR_GetScreenSize(int32_t* width, int32_t* height)
{
    *width = g_Transform.screenWidth;
    *height = g_Transform.screenHeight;
}

ProjectionRange GR_GetProjectionRange()
{
    return {g_Transform.projectionIsOrtho, g_Transform.zNear, g_Transform.zFar};
}

bool GR_DrawsTheWindowPixelForPixel(int32_t width, int32_t height)
{
    const TransformState& t = g_Transform;
    const int32_t viewport[4] = {0, 0, width, height};
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The viewport test comes before the projection test, since KeptProjection divides by the
    // current viewport size, which by then equals width and height. The expected matrices come
    // from the same helpers GR_SetProjection2D uses for an unturned area at the origin, so an
    // exact match is possible.
    return !t.in3DMode && t.halfPixelShift && std::memcmp(t.viewport, viewport, sizeof viewport) == 0 &&
           SameMatrix(t.kept[kTransformWorld], Built(Matrix44_Identity)) &&
           SameMatrix(t.kept[kTransformView], AreaView(0.0f, 0.0f, w, h, 0.0f, kOrthoEyeDistance)) &&
           SameMatrix(t.kept[kTransformProjection], KeptProjection(AreaOrtho(w, -h)));
}

void GR_Transform_Init(int32_t backBufferWidth, int32_t backBufferHeight)
{
    GR_D3D_SetTransform(kTransformWorld, Built(Matrix44_Identity));
    GR_SetViewport(0, 0, backBufferWidth, backBufferHeight);
    GR_SetProjection2D(0.0f, 0.0f, static_cast<float>(backBufferWidth), static_cast<float>(backBufferHeight),
                       0.0f);
}

bool GR_Set3DMode(bool on)
{
    if (on == g_Transform.in3DMode) return true;
    // Queued vertices are drawn under the old mode before the hidden-surface state changes. The
    // matrices stay as they are until the next projection is set.
    GraphicsFlush();
    g_Transform.in3DMode = on;
    // Overwritten at each change of mode, so a GR_SetPerspectiveViews choice has to be made after
    // the switch.
    g_Transform.perspectiveViews = on;
    GR_SetHidden(on);
    return true;
}

void GR_SetDepth(float z)
{
    // Outside 3-D mode the requested depth is ignored and 0 is used.
    GR_Depth = g_Transform.in3DMode ? std::clamp(z, -kDepthLimit, kDepthLimit) : 0.0f;
}

void GR_SetPerspectiveViews(bool on)
{
    g_Transform.perspectiveViews = on;
}

void GR_SetViewLookAt(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup,
                      float yup, float zup)
{
    // Replaces the view alone; the projection and its kept depth range stay.
    SetLookAtView(xfrom, yfrom, zfrom, xto, yto, zto, xup, yup, zup);
    GR_MarkViewDirty();
}

void GR_SetProjectionExt(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup,
                         float yup, float zup, float angle, float aspect, float zNear, float zFar)
{
    SetLookAtView(xfrom, yfrom, zfrom, xto, yto, zto, xup, yup, zup);
    // The caller's own range replaces the layer's fixed one, and is stored before
    // GR_D3D_SetTransform updates the fog range.
    g_Transform.zNear = zNear;
    g_Transform.zFar = zFar;
    g_Transform.projectionIsOrtho = false;
    GR_D3D_SetTransform(kTransformProjection,
                        Built(Matrix44_BuildPerspectiveFov, angle * kDegreesToRadians, aspect, zNear, zFar));
    GR_MarkViewDirty();
    GR_NoCull = false;
}

void GR_SetProjectionOrtho(float x, float y, float width, float height, float angle)
{
    SetAreaOrtho(x, y, width, height, angle, -height);
    GR_MarkViewDirty();
    // The explicit orthographic camera sets this flag and the two explicit perspective cameras
    // clear it; GR_SetProjection2D leaves it alone.
    GR_NoCull = true;
}

void GR_SetProjectionPerspective(float x, float y, float width, float height, float angle)
{
    SetAreaPerspective(x, y, width, height, angle);
    GR_MarkViewDirty();
    GR_NoCull = false;
}

void GR_Transform_SetIdentity()
{
    SetWorld(Built(Matrix44_Identity));
}

void GR_Transform_SetTranslation(float x, float y, float z)
{
    SetWorld(Built(Matrix44_BuildTranslation, x, y, z));
}

void GR_Transform_SetScaling(float x, float y, float z)
{
    SetWorld(Built(Matrix44_BuildScaling, x, y, z));
}

void GR_Transform_SetRotationX(float degrees)
{
    SetWorld(Built(Matrix44_BuildRotationX, degrees));
}

void GR_Transform_SetRotationY(float degrees)
{
    SetWorld(Built(Matrix44_BuildRotationY, degrees));
}

void GR_Transform_SetRotationZ(float degrees)
{
    SetWorld(Built(Matrix44_BuildRotationZ, degrees));
}

void GR_Transform_SetRotationAxis(float x, float y, float z, float degrees)
{
    SetWorld(AxisRotation(x, y, z, degrees));
}

void GR_Transform_AddTranslation(float x, float y, float z)
{
    AddToWorld(Built(Matrix44_BuildTranslation, x, y, z));
}

void GR_Transform_AddScaling(float x, float y, float z)
{
    // Scales what is already there, translation included: after a translation by 10, adding a
    // scaling by 2 takes x = 0 to 20. In the opposite order it would go to 10.
    AddToWorld(Built(Matrix44_BuildScaling, x, y, z));
}

void GR_Transform_AddRotationX(float degrees)
{
    AddToWorld(Built(Matrix44_BuildRotationX, degrees));
}

void GR_Transform_AddRotationY(float degrees)
{
    AddToWorld(Built(Matrix44_BuildRotationY, degrees));
}

void GR_Transform_AddRotationZ(float degrees)
{
    AddToWorld(Built(Matrix44_BuildRotationZ, degrees));
}

void GR_Transform_AddRotationAxis(float x, float y, float z, float degrees)
{
    AddToWorld(AxisRotation(x, y, z, degrees));
}

void GR_Transform_Vertex(float& x, float& y, float& z)
{
    const float* m = World().m;
    // Copied first, because each result needs all three inputs and the references are overwritten
    // one by one. The fourth column is ignored, so there is no divide by w.
    const float px = x, py = y, pz = z;
    x = px * m[0] + py * m[4] + pz * m[8] + m[12];
    y = px * m[1] + py * m[5] + pz * m[9] + m[13];
    z = px * m[2] + py * m[6] + pz * m[10] + m[14];
}

void GR_TransformStack_Clear()
{
    // The top is an index, with -1 for empty. The saved matrices and the current world are left as
    // they are.
    g_Transform.stackTop = -1;
}

bool GR_TransformStack_IsEmpty()
{
    return g_Transform.stackTop < 0;
}

bool GR_TransformStack_Push()
{
    // A full stack refuses the push and stays unchanged, so a caller that ignores the result will
    // later pop an older matrix.
    if (g_Transform.stackTop >= kTransformStackLevels - 1) return false;
    g_Transform.stack[++g_Transform.stackTop] = World();
    return true;
}

bool GR_TransformStack_Pop()
{
    if (GR_TransformStack_IsEmpty()) return false;
    SetWorld(g_Transform.stack[g_Transform.stackTop]);
    --g_Transform.stackTop;
    return true;
}

bool GR_TransformStack_Top()
{
    if (GR_TransformStack_IsEmpty()) return false;
    // The world changes, so the cull rectangle must follow it as after a pop.
    SetWorld(g_Transform.stack[g_Transform.stackTop]);
    return true;
}

bool GR_TransformStack_Discard()
{
    if (GR_TransformStack_IsEmpty()) return false;
    // Drops the saved matrix without installing it, so the world is unchanged and the view need
    // not be marked.
    --g_Transform.stackTop;
    return true;
}
