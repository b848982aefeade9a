// Surfaces: off-screen render targets that scripts draw into and with, named
// by ids that are never handed out twice; the switching of render targets
// with the drawing state it covers (the surface stack), the device's stack of
// render targets below it, and the loss of every surface at a device reset.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/PixelTransfer.h"

class IBitmap;
struct D3DTextureRecord;

struct SurfaceRecord
{
    int32_t id;
    int32_t texture; // index of the render target in the texture table; -1 while re-made
    int32_t width;
    int32_t height;
};

// Render-target indices a surface can be set to.
constexpr int32_t kSurfaceTargets = 4;
// The surface stack counts words, 14 a level, and refuses a push from this depth on.
constexpr int32_t kSurfaceStackLevelWords = 14;
constexpr int32_t kSurfaceStackWords = 497;
// Levels of the device's render-target stack.
constexpr int32_t kDeviceTargetLevels = 8;

// Empties the map and both stacks and starts the ids at 0 again (tests).
void Surface_Reset();

// id < 0: a new surface with the next unused id; id >= 0: the existing
// record of that id made anew (-1 when there is none). Answers the id.
int32_t Surface_Create(int32_t width, int32_t height, int32_t id);
// The ids of every surface in id order.
std::vector<int32_t> Surface_Ids();
// The record of a surface id, or null.
SurfaceRecord* Surface_Find(int32_t id);
bool Surface_Exists(int32_t id);
// -1 for no surface; the application surface answers its current size.
int32_t Surface_GetWidth(int32_t id);
int32_t Surface_GetHeight(int32_t id);
int32_t Surface_GetTexture(int32_t id);
// The application surface is freed only when forced.
void Surface_Free(int32_t id, bool force);
// Same id, new size, contents lost; false when there is no such surface.
bool Surface_Resize(int32_t id, int32_t width, int32_t height);
// Every surface freed (at each device reset and at the end).
void Surface_FreeAll();

// Index 0 saves the drawing state and the device's targets and draws into
// the surface until Surface_ResetTarget; indices 1-3 only bind it.
bool Surface_SetTarget(int32_t index, int32_t id);
bool Surface_ResetTarget();
// The surface id set at a target index, -1 for none.
int32_t Surface_CurrentTarget(int32_t index);
// Levels on the surface stack.
int32_t Surface_StackDepth();

// A new 32-bit bitmap of the rectangle, or null.
IBitmap* Surface_GrabToBitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);

// The drawing cores; an id without a record draws nothing. Angles in degrees.
void Surface_Draw(int32_t id, float x, float y);
void Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                     float alpha);
void Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour,
                           float alpha);
// An unknown id is reported ("Trying to use non-existing surface.") and answers false.
bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y,
                      float xscale, float yscale, uint32_t colour, float alpha);
void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colourTL, uint32_t colourTR,
                         uint32_t colourBR, uint32_t colourBL, float alpha);
void Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                       float areaX, float areaY, float areaWidth, float areaHeight, uint32_t colour,
                       float alpha);

// The device's render-target stack: push the targets of every index and the
// depth surface (false when 8 levels are in use), pop one level restoring
// them (false without a device or with nothing pushed), pop every level, and
// empty it without restoring.
bool GR_D3D_PushTargets();
bool GR_D3D_PopTargets();
void GR_D3D_PopAllTargets();
void GR_D3D_DropTargets();
int32_t GR_D3D_TargetStackDepth();
// Binds a record's render surface at a target index (index 0 also its depth surface).
bool GR_D3D_SetTargetRecord(int32_t index, D3DTextureRecord* record);
// The texture record is going away: the bound targets and the device stack's
// levels stop naming it, so that no later pop reaches it.
void GR_D3D_ForgetTargetRecord(const D3DTextureRecord* record);
// Whether the record is bound at any target index now.
bool GR_D3D_IsTargetRecord(const D3DTextureRecord* record);
