// The transforms that reach the device: the kept matrices, the world
// transform and its stack, the projections, the viewport and logical screen
// size, the drawing depth and 3-D mode, and the view and cull rectangles that
// sprite drawing uses to skip what cannot be seen.
//
// Every change flushes the vertex batch first, so vertices already reserved
// are drawn with the transforms that were current when they were written.
#pragma once

#include <cstdint>

#include "graphics/Matrix.h"

// Indices of the kept matrices; the last two are only ever computed.
enum TransformIndex
{
    kTransformView = 0,
    kTransformProjection = 1,
    kTransformWorld = 2,
    kTransformWorldView = 3,
    kTransformWorldViewProjection = 4,
    kTransformCount = 5
};

// The world-transform stack holds this many levels.
constexpr int kTransformStackLevels = 51;

struct IntRect
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The last area given to GR_SetProjection2D; the surface code saves and
// restores it.
struct ViewArea
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f, angle = 0.0f;
};

// The transform layer's process-wide state. Other graphics code reads the
// fields; only the routines below write them.
struct TransformState
{
    Matrix44 kept[kTransformCount];
    // The projection is stored shifted by half a pixel while this is set.
    bool halfPixelShift = true;
    int32_t viewport[4] = {}; // x, y, width, height last set through GR_SetViewport
    int32_t screenWidth = 0;  // logical drawing size
    int32_t screenHeight = 0;
    ViewArea viewArea;
    IntRect viewRect; // bounds of the view area, a rotated area's bounding box
    IntRect cullRect; // viewRect in the world transform's own coordinates
    bool viewDirty = true;
    bool in3DMode = false;
    bool perspectiveViews = false; // views in 3-D mode use a perspective projection
    bool projectionIsOrtho = true;
    float zNear = 0.0f;
    float zFar = 1.0f;
    Matrix44 stack[kTransformStackLevels];
    int32_t stackTop = -1; // -1: empty
};
extern TransformState g_Transform;

// The z of every 2-D vertex drawn.
extern float GR_Depth;
// An orthographic projection chosen by the game is in force: sprite drawing
// skips its culling.
extern bool GR_NoCull;

// Back to the values of process start (tests).
void Transform_Reset();

// Copies kept matrix 0 to 4; other indices leave `out` alone.
void GR_D3D_GetTransform(int index, Matrix44& out);
// Sets matrix 0, 1 or 2 and recomputes the products; nothing without a device.
void GR_D3D_SetTransform(int index, const Matrix44& matrix);
// The manual clear draws without the half-pixel shift.
void GR_SetHalfPixelShift(bool on);

// The cull rectangle is out of date: after every change of a transform.
void GR_MarkViewDirty();
// Recomputes the cull rectangle when the view is dirty.
void GR_UpdateCullRect();
// The view rectangle the room draw pass works in; marks the view dirty.
void GR_SetViewRect(const IntRect& rect);
// Computes the view rectangle of an area.
void GR_SetViewArea(float x, float y, float width, float height, float angle);

// Flushes, stores the viewport and sets it on the device; only with a device.
void GR_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
// Installs the 2-D projection of a view area (the room draw pass, the GUI
// layer and the surfaces); leaves the view unmarked and GR_NoCull alone.
void GR_SetProjection2D(float x, float y, float width, float height, float angle);
// The logical drawing size, limited to the desktop.
void GR_SetScreenSize(int32_t width, int32_t height);
void GR_GetScreenSize(int32_t* width, int32_t* height);
// The kind and depth range of the projection last set (the fog range reads them).
struct ProjectionRange
{
    bool ortho = true;
    float zNear = 0.0f;
    float zFar = 1.0f;
};
ProjectionRange GR_GetProjectionRange();
// Start-up and device creation: world = identity, viewport and 2-D
// projection over the given back buffer.
void GR_Transform_Init(int32_t backBufferWidth, int32_t backBufferHeight);
// True when the transforms and the viewport are exactly those of the
// window's own 2-D drawing on a width x height back buffer: 2-D mode, the
// identity world, the unturned view and projection of the whole buffer,
// shifted by half a pixel, and the whole buffer's viewport. A quad drawn at
// whole coordinates then covers exactly the pixels it names.
bool GR_DrawsTheWindowPixelForPixel(int32_t width, int32_t height);

// 3-D mode also switches perspective views and the z-buffer test. Answers true.
bool GR_Set3DMode(bool on);
// In 3-D mode the depth is kept within -16000..16000; in 2-D mode it is 0.
void GR_SetDepth(float z);
void GR_SetPerspectiveViews(bool on);

// Projections for scripts; angles in degrees.
void GR_SetViewLookAt(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup,
                      float yup, float zup);
void GR_SetProjectionExt(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup,
                         float yup, float zup, float angle, float aspect, float zNear, float zFar);
void GR_SetProjectionOrtho(float x, float y, float width, float height, float angle);
void GR_SetProjectionPerspective(float x, float y, float width, float height, float angle);

// The world transform: "Set" replaces it, "Add" multiplies it on the right
// (world x M), so M acts after what was there. Angles in degrees.
void GR_Transform_SetIdentity();
void GR_Transform_SetTranslation(float x, float y, float z);
void GR_Transform_SetScaling(float x, float y, float z);
void GR_Transform_SetRotationX(float degrees);
void GR_Transform_SetRotationY(float degrees);
void GR_Transform_SetRotationZ(float degrees);
void GR_Transform_SetRotationAxis(float x, float y, float z, float degrees);
void GR_Transform_AddTranslation(float x, float y, float z);
void GR_Transform_AddScaling(float x, float y, float z);
void GR_Transform_AddRotationX(float degrees);
void GR_Transform_AddRotationY(float degrees);
void GR_Transform_AddRotationZ(float degrees);
void GR_Transform_AddRotationAxis(float x, float y, float z, float degrees);
// The point (x, y, z, 1) times the world matrix, not divided by w.
void GR_Transform_Vertex(float& x, float& y, float& z);

// The world-transform stack.
void GR_TransformStack_Clear();
bool GR_TransformStack_IsEmpty();
// False when full; else the world matrix is copied onto the stack.
bool GR_TransformStack_Push();
// False when empty; else the world matrix becomes the top level, which goes.
bool GR_TransformStack_Pop();
// False when empty; else the world matrix becomes the top level, which stays.
bool GR_TransformStack_Top();
// False when empty; else the top level goes.
bool GR_TransformStack_Discard();
