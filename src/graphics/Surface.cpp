/*
 * Keeps the table of surfaces, each tying an id to a texture and a size, and switches the device
 * between them as render targets. Two stacks work as a pair: Surface_SetTarget at index 0 saves
 * the view and target ids in one and, through GR_D3D_PushTargets, the device's own targets in the
 * other, and Surface_ResetTarget pops both. The table, the stacks and the current targets share
 * g_surfaces. Queued vertices are flushed before a target changes, since they belong to the old
 * one. The drawing functions look up a surface's texture and hand it to the texture functions.
 */
#include "graphics/Surface.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/RunnerOptions.h"
#include "graphics/AppSurface.h"
#include "graphics/Bitmap.h"
#include "graphics/DrawContext.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Texture.h"
#include "graphics/TexturedQuads.h"
#include "graphics/Transform.h"
#include "graphics/VertexBatch.h"

namespace
{

// One saved drawing state of the surface stack.
struct SurfaceStackLevel
{
    int32_t viewport[4];
    // Kept in whole units, so a fractional view position or size comes back cut: 10.7 returns as
    // 10.
    int32_t viewArea[4];
    float angle;
    bool noCull;
    int32_t targets[kSurfaceTargets];
};

// One level of the device's render-target stack: what each index and the
// depth slot held, with one reference each.
struct DeviceTargetLevel
{
    // The surfaces are counted references and stay alive while saved. The records are plain
    // pointers, which GR_D3D_ForgetTargetRecord must clear before a record is destroyed.
    gfx::Surface* surfaces[kSurfaceTargets] = {};
    D3DTextureRecord* records[kSurfaceTargets] = {};
    gfx::Surface* depth = nullptr;
};

// targets holds surface ids, while targetRecords holds the texture records given to the device;
// direct calls to the GR_D3D functions change only the latter. nextId only grows until
// Surface_Reset, so a freed id is not handed out again before then.
struct SurfaceContext
{
    std::map<int32_t, std::unique_ptr<SurfaceRecord>> surfaces;
    int32_t nextId = 0;
    int32_t targets[kSurfaceTargets] = {-1, -1, -1, -1};
    std::vector<SurfaceStackLevel> stack;
    DeviceTargetLevel deviceStack[kDeviceTargetLevels];
    int32_t deviceDepth = 0;
    D3DTextureRecord* targetRecords[kSurfaceTargets] = {};
};
SurfaceContext g_surfaces;

int32_t TargetCount()
{
    // The device may offer fewer targets than the arrays have room for, so loops that talk to the
    // device stop at the smaller number.
    return std::min<int32_t>(g_GraphicsDevice.renderTargetCount, kSurfaceTargets);
}

template <typename Resource> void ReleaseInto(Resource*& resource)
{
    if (resource != nullptr) resource->Release();
    // Clearing the pointer lets a level be used again from an empty state and makes a second
    // release harmless.
    resource = nullptr;
}

D3DTextureRecord* TextureRecordOf(const SurfaceRecord* record)
{
    return record != nullptr ? GR_Texture_Get(record->texture) : nullptr;
}

// Leaves the surface as a target, then drops its texture; the record stays.
void Detach(SurfaceRecord& record)
{
    for (int32_t target : g_surfaces.targets)
        if (target == record.id)
        {
            // The reset rewrites the array this loop walks, so the loop must stop right after it.
            // It comes before the free so that the texture is not dropped while it is still the
            // bound target.
            Surface_ResetTarget();
            break;
        }
    GR_Texture_Free(record.texture);
}

int32_t StackWords()
{
    // Nesting is limited in words, not levels; Surface_SetTarget compares this figure with
    // kSurfaceStackWords before it pushes.
    return int32_t(g_surfaces.stack.size()) * kSurfaceStackLevelWords;
}

// Must run before the viewport, the view area or targets[0] change, because it copies them as they
// are at that moment.
void PushSurfaceLevel()
{
    const TransformState& t = g_Transform;
    SurfaceStackLevel level{};
    for (int i = 0; i < 4; ++i)
        level.viewport[i] = t.viewport[i];
    level.viewArea[0] = int32_t(t.viewArea.x);
    level.viewArea[1] = int32_t(t.viewArea.y);
    level.viewArea[2] = int32_t(t.viewArea.width);
    level.viewArea[3] = int32_t(t.viewArea.height);
    level.angle = t.viewArea.angle;
    level.noCull = GR_NoCull;
    for (int i = 0; i < kSurfaceTargets; ++i)
        level.targets[i] = g_surfaces.targets[i];
    g_surfaces.stack.push_back(level);
}

} // namespace

void Surface_Reset()
{
    // Gives up the references of the saved levels without binding the old targets again.
    GR_D3D_DropTargets();
    g_surfaces.surfaces.clear();
    g_surfaces.nextId = 0;
    for (int32_t& target : g_surfaces.targets)
        target = -1;
    for (D3DTextureRecord*& record : g_surfaces.targetRecords)
        record = nullptr;
    g_surfaces.stack.clear();
}

// A negative id makes a new surface under the next free id; any other id must exist and gets a new
// texture, or the result is -1. The old texture is not freed here, so the caller detaches it
// first, as Surface_Resize does.
int32_t Surface_Create(int32_t width, int32_t height, int32_t id)
{
    SurfaceRecord* record = nullptr;
    if (id < 0)
    {
        id = g_surfaces.nextId;
        while (g_surfaces.surfaces.count(id) != 0)
            ++id;
        auto made = std::make_unique<SurfaceRecord>(SurfaceRecord{id, -1, 0, 0});
        record = made.get();
        g_surfaces.surfaces[id] = std::move(made);
        g_surfaces.nextId = id + 1;
    }
    else if ((record = Surface_Find(id)) == nullptr)
    {
        return -1;
    }
    // A size below one pixel gets a texture id without a device texture.
    record->texture = width >= 1 && height >= 1 ? GR_Texture_Create(uint32_t(width), uint32_t(height), true)
                                                : GR_Texture_CreateFromD3D(nullptr, 0, 0);
    record->width = width;
    record->height = height;
    if (id == ApplicationSurface)
    {
        // The device has its own copy of this size, and Surface_GetWidth and Surface_GetHeight
        // return that copy for the application surface.
        g_GraphicsDevice.surfaceWidth = width;
        g_GraphicsDevice.surfaceHeight = height;
    }
    return id;
}

// The ids are a copy in ascending order, so a caller may free surfaces while going through them.
std::vector<int32_t> Surface_Ids()
{
    std::vector<int32_t> ids;
    for (const auto& entry : g_surfaces.surfaces)
        ids.push_back(entry.first);
    return ids;
}

// The table keeps ownership of the record. The pointer stays valid while other surfaces come and
// go, and ends when its own id is erased or the table is cleared.
SurfaceRecord* Surface_Find(int32_t id)
{
    auto found = g_surfaces.surfaces.find(id);
    return found != g_surfaces.surfaces.end() ? found->second.get() : nullptr;
}

bool Surface_Exists(int32_t id)
{
    return Surface_Find(id) != nullptr;
}

int32_t Surface_GetWidth(int32_t id)
{
    const SurfaceRecord* record = Surface_Find(id);
    if (record == nullptr) return -1;
    return id == ApplicationSurface ? g_GraphicsDevice.surfaceWidth : record->width;
}

int32_t Surface_GetHeight(int32_t id)
{
    const SurfaceRecord* record = Surface_Find(id);
    if (record == nullptr) return -1;
    return id == ApplicationSurface ? g_GraphicsDevice.surfaceHeight : record->height;
}

int32_t Surface_GetTexture(int32_t id)
{
    const SurfaceRecord* record = Surface_Find(id);
    return record != nullptr ? record->texture : -1;
}

void Surface_Free(int32_t id, bool force)
{
    if (id == ApplicationSurface && !force) return;
    SurfaceRecord* record = Surface_Find(id);
    if (record == nullptr) return;
    GraphicsFlush();
    // Detach reads the id and texture from the record, so the erase that destroys the record must
    // come after it.
    Detach(*record);
    g_surfaces.surfaces.erase(id);
}

bool Surface_Resize(int32_t id, int32_t width, int32_t height)
{
    GraphicsFlush();
    SurfaceRecord* record = Surface_Find(id);
    // This also turns away a negative id, which Surface_Create below would take as a request for a
    // new surface.
    if (record == nullptr) return false;
    Detach(*record);
    record->texture = -1;
    record->width = record->height = 0;
    if (id == ApplicationSurface) g_GraphicsDevice.surfaceWidth = g_GraphicsDevice.surfaceHeight = 1;
    return Surface_Create(width, height, id) >= 0;
}

void Surface_FreeAll()
{
    for (auto& [id, record] : g_surfaces.surfaces)
        Detach(*record);
    // nextId is kept, unlike in Surface_Reset, so surfaces made later do not take the ids of those
    // freed here.
    g_surfaces.surfaces.clear();
    ApplicationSurface = kNoApplicationSurface;
}

// Index 0 opens a new level, which a call of Surface_ResetTarget must close. A higher index joins
// the level already open and gets no level of its own, so the next reset returns it to what that
// level saved.
bool Surface_SetTarget(int32_t index, int32_t id)
{
    if (index < 0 || index >= kSurfaceTargets || GR_D3DDevice() == nullptr) return false;
    GraphicsFlush();
    SurfaceRecord* record = Surface_Find(id);
    D3DTextureRecord* texture = TextureRecordOf(record);
    if (texture == nullptr || StackWords() >= kSurfaceStackWords) return false;
    if (index > 0)
    {
        g_surfaces.targets[index] = id;
        return GR_D3D_SetTargetRecord(index, texture);
    }
    PushSurfaceLevel();
    // The device stack has its own limit and can refuse when the word limit still had room. The
    // level pushed just before must then come off again, or a later reset would restore the wrong
    // view.
    if (!GR_D3D_PushTargets())
    {
        g_surfaces.stack.pop_back();
        ShowError("surface stack is full - ensure surface_reset_target() is called for each "
                  "surface_set_target().",
                  false);
        return false;
    }
    // A refused target leaves both stacks as they were, so that the next
    // reset still pops the level it expects.
    if (!GR_D3D_SetTargetRecord(0, texture))
    {
        g_surfaces.stack.pop_back();
        GR_D3D_PopTargets();
        return false;
    }
    // The view is changed only once the device has accepted the target. It then covers the whole
    // surface, one unit to a pixel.
    GR_SetViewport(0, 0, record->width, record->height);
    GR_SetProjection2D(0.0f, 0.0f, float(record->width), float(record->height), 0.0f);
    g_surfaces.targets[0] = id;
    GR_MarkViewDirty();
    return true;
}

// Goes back to the state saved by the last Surface_SetTarget at index 0. The device level is
// popped first; without one, the saved view is left alone.
bool Surface_ResetTarget()
{
    if (GR_D3DDevice() == nullptr) return false;
    GraphicsFlush();
    if (!GR_D3D_PopTargets()) return false;
    // A device level without a saved view comes from a direct GR_D3D_PushTargets. Its targets are
    // back by now, but there is no view to restore.
    if (g_surfaces.stack.empty())
    {
        g_surfaces.targets[0] = -1;
        return false;
    }
    const SurfaceStackLevel level = g_surfaces.stack.back();
    g_surfaces.stack.pop_back();
    TransformState& t = g_Transform;
    for (int i = 0; i < 4; ++i)
        t.viewport[i] = level.viewport[i];
    t.viewArea = {float(level.viewArea[0]), float(level.viewArea[1]), float(level.viewArea[2]),
                  float(level.viewArea[3]), level.angle};
    GR_NoCull = level.noCull;
    for (int i = 0; i < kSurfaceTargets; ++i)
        g_surfaces.targets[i] = level.targets[i];
    // While the GUI is being drawn, GR_BeginGUI is called in place of applying the saved viewport
    // and projection.
    if (g_AppSurface.drawingGUI)
    {
        GR_BeginGUI();
    }
    else
    {
        GR_SetViewport(level.viewport[0], level.viewport[1], level.viewport[2], level.viewport[3]);
        GR_SetProjection2D(t.viewArea.x, t.viewArea.y, t.viewArea.width, t.viewArea.height, level.angle);
    }
    GR_MarkViewDirty();
    return true;
}

int32_t Surface_CurrentTarget(int32_t index)
{
    return index >= 0 && index < kSurfaceTargets ? g_surfaces.targets[index] : -1;
}

int32_t Surface_StackDepth()
{
    return int32_t(g_surfaces.stack.size());
}

// Copies a region into a new 32-bit bitmap and hands it to the caller, or returns null without a
// device, a texture or pixels. The flush makes queued drawing part of the picture.
IBitmap* Surface_GrabToBitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const SurfaceRecord* record = Surface_Find(id);
    if (GR_D3DDevice() == nullptr || TextureRecordOf(record) == nullptr) return nullptr;
    GraphicsFlush();
    uint8_t* pixels = GR_D3DTexture_ReadPixels(record->texture, x, y, width, height);
    if (pixels == nullptr) return nullptr;
    TBitmap* bitmap = TBitmap_Create();
    bitmap->SetFormat(kBitmap32);
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    uint8_t* row = nullptr;
    int32_t rowLength = 0;
    uint8_t* token = bitmap->Lock(0, &row, &rowLength);
    // The pixels are packed at width * 4 bytes a row, 40 for a width of 10, while the bitmap's
    // rows lie rowLength apart. They are therefore copied row by row.
    const size_t rowBytes = size_t(width) * 4;
    for (int32_t r = 0; r < height && row != nullptr; ++r, row += rowLength)
        std::memcpy(row, pixels + size_t(r) * rowBytes, rowBytes);
    bitmap->Unlock(token);
    MemoryManager::Free(pixels);
    return bitmap;
}

void Surface_Draw(int32_t id, float x, float y)
{
    if (const SurfaceRecord* record = Surface_Find(id)) GR_Texture_Draw(record->texture, x, y);
}

// The angle comes in degrees and is passed on in radians, so 90 becomes about 1.571. An unknown id
// draws nothing.
void Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                     float alpha)
{
    if (const SurfaceRecord* record = Surface_Find(id))
        GR_Texture_DrawExt(record->texture, 0.0f, 0.0f, x, y, xscale, yscale, angle * kDegreesToRadians,
                           colour, alpha);
}

void Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour,
                           float alpha)
{
    const SurfaceRecord* record = Surface_Find(id);
    // A surface below one pixel still has a record, so its size is tested before the divisions. A
    // surface 200 wide drawn 50 wide gets a scale of 0.25.
    if (record == nullptr || width <= 0.0f || height <= 0.0f || record->width < 1 || record->height < 1)
        return;
    GR_Texture_DrawExt(record->texture, 0.0f, 0.0f, x, y, width / float(record->width),
                       height / float(record->height), 0.0f, colour, alpha);
}

// Reports an unknown id and returns false, where the other drawing functions pass over it in
// silence.
bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y,
                      float xscale, float yscale, uint32_t colour, float alpha)
{
    const SurfaceRecord* record = Surface_Find(id);
    if (record == nullptr)
    {
        Error_Report("Trying to use non-existing surface.", false);
        return false;
    }
    return GR_Texture_DrawPart(record->texture, left, top, width, height, x, y, xscale, yscale, 0.0f, colour,
                               alpha);
}

void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colourTL, uint32_t colourTR,
                         uint32_t colourBR, uint32_t colourBL, float alpha)
{
    if (const SurfaceRecord* record = Surface_Find(id))
        GR_Texture_DrawGeneral(record->texture, left, top, width, height, x, y, xscale, yscale,
                               angle * kDegreesToRadians, colourTL, colourTR, colourBR, colourBL, alpha);
}

void Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                       float areaX, float areaY, float areaWidth, float areaHeight, uint32_t colour,
                       float alpha)
{
    if (const SurfaceRecord* record = Surface_Find(id))
        GR_Texture_DrawTiled(record->texture, 0.0f, 0.0f, x, y, xscale, yscale, htiled, vtiled, areaX, areaY,
                             areaWidth, areaHeight, colour, alpha);
}

// Saves the device's targets and depth surface without changing what is bound. It fails without a
// device or when kDeviceTargetLevels levels are in use.
bool GR_D3D_PushTargets()
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr || g_surfaces.deviceDepth >= kDeviceTargetLevels) return false;
    DeviceTargetLevel& level = g_surfaces.deviceStack[g_surfaces.deviceDepth];
    for (int32_t i = 0; i < TargetCount(); ++i)
    {
        // A successful call hands over a counted reference, which the later pop or drop gives
        // back. A failed one is stored as null.
        if (!gfx::Succeeded(device->GetRenderTarget(uint32_t(i), &level.surfaces[i])))
            level.surfaces[i] = nullptr;
        level.records[i] = g_surfaces.targetRecords[i];
    }
    if (!gfx::Succeeded(device->GetDepthStencilSurface(&level.depth))) level.depth = nullptr;
    ++g_surfaces.deviceDepth;
    return true;
}

bool GR_D3D_PopTargets()
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr || g_surfaces.deviceDepth == 0) return false;
    GraphicsFlush();
    DeviceTargetLevel& level = g_surfaces.deviceStack[--g_surfaces.deviceDepth];
    bool restored = true;
    for (int32_t i = 0; i < TargetCount(); ++i)
    {
        // After the first failure no further target is set, yet the loop goes on so that the
        // remaining references are still released.
        if (restored && level.surfaces[i] != nullptr)
            restored = gfx::Succeeded(device->SetRenderTarget(uint32_t(i), level.surfaces[i]));
        ReleaseInto(level.surfaces[i]);
        if (!restored) continue;
        D3DTextureRecord* record = level.records[i];
        g_surfaces.targetRecords[i] = record;
        if (record == nullptr) continue;
        if (g_RunnerOptions.texturesOnDemand && record->texture == nullptr) SetupD3DTexture(record);
        // Drawing can go into this texture again from here on, so it is marked just as
        // GR_D3D_SetTargetRecord marks a new target.
        record->flags |= kTextureResolveNeeded;
    }
    if (restored) restored = gfx::Succeeded(device->SetDepthStencilSurface(level.depth));
    ReleaseInto(level.depth);
    return restored;
}

void GR_D3D_PopAllTargets()
{
    // A level whose restore fails is gone all the same; without a device the
    // levels are only given up.
    while (GR_D3DDevice() != nullptr && g_surfaces.deviceDepth > 0)
        GR_D3D_PopTargets();
    GR_D3D_DropTargets();
}

// Works without a device, since it only releases the saved references and sets nothing.
void GR_D3D_DropTargets()
{
    while (g_surfaces.deviceDepth > 0)
    {
        DeviceTargetLevel& level = g_surfaces.deviceStack[--g_surfaces.deviceDepth];
        for (gfx::Surface*& surface : level.surfaces)
            ReleaseInto(surface);
        ReleaseInto(level.depth);
    }
}

int32_t GR_D3D_TargetStackDepth()
{
    return g_surfaces.deviceDepth;
}

bool GR_D3D_SetTargetRecord(int32_t index, D3DTextureRecord* record)
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr || record == nullptr) return false;
    GraphicsFlush();
    // The setup must come before the record's surfaces are read below, as a texture made on demand
    // may not exist yet.
    if (g_RunnerOptions.texturesOnDemand && record->texture == nullptr) SetupD3DTexture(record);
    if (index < 0 || index >= TargetCount()) return false;
    record->coverage.Forget();
    bool set = gfx::Succeeded(device->SetRenderTarget(uint32_t(index), record->surface));
    // The depth surface goes with index 0 alone. Because set stands last, the depth call is made
    // even after the colour target failed, and both results count.
    if (index == 0) set = gfx::Succeeded(device->SetDepthStencilSurface(record->depthSurface)) && set;
    // Noted even when the device refused. Surface_SetTarget then pops the level, which brings back
    // the former record.
    g_surfaces.targetRecords[index] = record;
    record->flags |= kTextureResolveNeeded;
    return set;
}

// The record must not be null, because an empty slot holds null and would count as a match.
bool GR_D3D_IsTargetRecord(const D3DTextureRecord* record)
{
    return std::find(std::begin(g_surfaces.targetRecords), std::end(g_surfaces.targetRecords), record) !=
           std::end(g_surfaces.targetRecords);
}

// To be called before a record is destroyed; otherwise a later GR_D3D_PopTargets would write flags
// through a dead pointer. Only levels in use are searched, and their saved device surfaces stay,
// so a pop can still bind them.
void GR_D3D_ForgetTargetRecord(const D3DTextureRecord* record)
{
    auto forget = [record](D3DTextureRecord*& held)
    {
        if (held == record) held = nullptr;
    };
    for (D3DTextureRecord*& held : g_surfaces.targetRecords)
        forget(held);
    for (int32_t level = 0; level < g_surfaces.deviceDepth; ++level)
        for (D3DTextureRecord*& held : g_surfaces.deviceStack[level].records)
            forget(held);
}
