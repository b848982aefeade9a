/*
 * Draws one frame of the run room. DrawRoom runs the Pre Draw event, updates the views, sorts the
 * tiles and draws the room once per enabled view or once over the whole room, then hands over to
 * the window pass with Post Draw, the application surface, the GUI layer and the cursor. Within a
 * room pass, one of three loops walks the active instances from greatest to lowest depth and
 * merges them with tiles and particle depths where there are some. Projection, port scale, 3-D
 * mode and the surface stack are shared state, so the order of these steps matters.
 */
#include "scene/RoomDraw.h"

#include <algorithm>
#include <cmath>

#include "assets/Background.h"
#include "assets/Sprite.h"
#include "core/Error.h"
#include "core/ProfilerSection.h"
#include "graphics/AppSurface.h"
#include "graphics/Clear.h"
#include "graphics/DrawContext.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Primitives2D.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/VertexBatch.h"
#include "world/Event.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"

RoomDrawContext g_RoomDraw;

namespace
{

// In 3-D mode the backgrounds sit at 12000, so nothing of the merge goes deeper than this.
constexpr float kDeepestMergeDepth = 11000.0f;
// A view's target is a single number for both kinds: 99999 is still looked up as an object index,
// 100000 as an instance id.
constexpr int kFollowIdBase = 100000;

// How a merge turns image_index into the frame of the untransformed path.
enum class SimpleFrame
{
    // The two differ only below zero: 2.7 gives frame 2 either way, but -0.5 gives -1 here and 0
    // with Truncate.
    Floor,
    Truncate
};

// Tested when a walk reaches the instance, not beforehand, so one that an earlier event of the
// same pass hid or marked is passed over.
bool Drawable(const CInstance* instance)
{
    return !instance->marked && !instance->deactivated && instance->visible;
}

bool HasEvent(const CInstance* instance, int kind, int number)
{
    return instance->object != nullptr && instance->object->HasEventRecursive(kind, number);
}

// A draw event that no object has skips the walk over every instance.
bool SomeObjectHas(int kind, int number)
{
    RoomDrawContext& r = g_RoomDraw;
    // The bit sets hold the numbers 0 to 127 of the draw kind. For anything else the answer is a
    // cautious yes, and the caller then tests each instance itself.
    if (kind != EVENT_DRAW || number < 0 || size_t(number) >= r.drawEventsLooked.size()) return true;
    // A changed generation makes every stored answer stale. Clearing the looked bits is enough,
    // because a present bit is read only after its looked bit is set, and both are written
    // together below.
    if (r.eventsGeneration != g_ObjectEventsGeneration)
    {
        r.eventsGeneration = g_ObjectEventsGeneration;
        r.drawEventsLooked.reset();
    }
    if (!r.drawEventsLooked[size_t(number)])
    {
        // Searched once per event number and generation; the walk over the objects ends at the
        // first one that has the event.
        bool present = false;
        HashIterator<CObjectQB> walk{};
        for (CObjectQB* object = HashIterator_First(&g_ObjectHash, &walk); object != nullptr && !present;
             object = HashIterator_Step(&walk))
            present = object->HasEventRecursive(kind, number);
        r.drawEventsLooked.set(size_t(number));
        r.drawEventsPresent[size_t(number)] = present;
    }
    return r.drawEventsPresent[size_t(number)];
}

// The active list is kept in ascending depth; drawing goes from its tail,
// greatest depth first, so that the lowest depth ends up in front.
CInstance* FirstToDraw()
{
    return g_RunRoom != nullptr ? g_RunRoom->active.tail : nullptr;
}

// Callers follow this link after the instance's event has run, so an instance must stay allocated
// and linked until the walk has moved past it.
CInstance* NextToDraw(const CInstance* instance)
{
    return instance->previous;
}

// Without a shell hook the colour is 0.
uint32_t WindowColour()
{
    const GraphicsShellHooks& hooks = GR_ShellHooks();
    return hooks.windowColour != nullptr ? hooks.windowColour() : 0;
}

IntRect BackBufferRect()
{
    return IntRect{0, 0, g_GraphicsDevice.backBufferWidth, g_GraphicsDevice.backBufferHeight};
}

// One unit becomes one back buffer pixel, with the origin at the top left.
void SetBackBufferProjection()
{
    const GraphicsDeviceContext& g = g_GraphicsDevice;
    GR_SetViewport(0, 0, g.backBufferWidth, g.backBufferHeight);
    GR_SetProjection2D(0.0f, 0.0f, float(g.backBufferWidth), float(g.backBufferHeight), 0.0f);
}

void DrawInstance(CInstance* instance, bool setDepth, SimpleFrame simpleFrame)
{
    // Only the device depth is limited; the merges compare the unlimited one. An instance at depth
    // 15000 keeps its place in the order but is drawn at 11000, in front of the backgrounds at
    // 12000.
    if (setDepth) GR_SetDepth(std::min(instance->depth, kDeepestMergeDepth));
    if (HasEvent(instance, EVENT_DRAW, kDrawEventDraw))
    {
        // A Draw event replaces the default drawing: the sprite is not drawn unless the event does
        // so itself.
        Perform_Event(instance, instance, EVENT_DRAW, kDrawEventDraw);
        return;
    }
    const CSprite* sprite = Sprite_Data(instance->sprite_index);
    if (sprite == nullptr) return;
    // Set only around the two sprite calls below, so RoomDraw_DrawnSkeleton answers null while a
    // Draw event runs.
    g_RoomDraw.drawnInstance = instance;
    // Exact comparisons: only the untouched defaults take the untransformed path.
    if (instance->image_xscale == 1.0f && instance->image_yscale == 1.0f && instance->image_angle == 0.0f &&
        instance->image_blend == 0xFFFFFF && instance->image_alpha == 1.0f)
    {
        const float index = simpleFrame == SimpleFrame::Floor ? std::floor(instance->image_index)
                                                              : std::trunc(instance->image_index);
        sprite->SpriteDrawSimple(int32_t(index), instance->x, instance->y);
    }
    else
    {
        // The transformed path truncates whatever simpleFrame says, so that choice matters only to
        // untouched instances.
        sprite->SpriteDraw(int32_t(std::trunc(instance->image_index)), instance->x, instance->y,
                           instance->image_xscale, instance->image_yscale, instance->image_angle,
                           uint32_t(instance->image_blend), instance->image_alpha);
    }
    g_RoomDraw.drawnInstance = nullptr;
}

void DrawTile(const CTile& tile, const IntRect& rect)
{
    GR_SetDepth(std::min(tile.depth, kDeepestMergeDepth));
    // A negative scale puts the far corner before the tile's position: x 100, width 32 and scale
    // -1 give x2 = 68. The min and max below turn that into the span 68 to 100 for the visibility
    // test.
    const float x2 = tile.x + float(tile.width) * tile.xscale;
    const float y2 = tile.y + float(tile.height) * tile.yscale;
    const float left = std::min(tile.x, x2), right = std::max(tile.x, x2);
    const float top = std::min(tile.y, y2), bottom = std::max(tile.y, y2);
    // Strict comparisons: a tile that just touches the edge of the rectangle is still drawn.
    if (float(rect.right) < left || float(rect.bottom) < top || right < float(rect.left) ||
        bottom < float(rect.top))
        return;
    const CBackground* background = Background_Data(tile.background);
    if (background == nullptr) return;
    background->DrawPart(float(tile.left), float(tile.top), float(tile.width), float(tile.height), tile.x,
                         tile.y, tile.xscale, tile.yscale, uint32_t(tile.blend), tile.alpha);
}

// The source receives the unlimited depth, since it finds its systems by that value; only the
// device depth is capped.
void DrawParticlesAt(float depth, bool setDepth)
{
    if (setDepth) GR_SetDepth(std::min(depth, kDeepestMergeDepth));
    g_RoomDraw.particles.drawAtDepth(depth);
}

// Instances, tiles and particle systems by depth. At equal depths an
// instance goes before a tile and before particles, particles before a tile.
void Draw_InstancesTilesParticles(const IntRect& rect)
{
    // The merge takes tiles from the front of the vector as the deepest ones left, so they must
    // already be in descending depth. DrawRoom sorts them before any view is drawn.
    const RoomParticleSource& particles = g_RoomDraw.particles;
    const std::vector<CTile>& tiles = g_RunRoom->tiles;
    float p = particles.highestDepth();
    CInstance* i = FirstToDraw();
    size_t t = 0;
    for (;;)
    {
        const bool tilesLeft = t < tiles.size();
        if (!tilesLeft && i == nullptr && p <= kNoParticleDepth) break;
        // Hidden instances and tiles are dropped before depths are compared, so they can't hold
        // back or let through anything else.
        if (i != nullptr && !Drawable(i))
        {
            i = NextToDraw(i);
            continue;
        }
        if (tilesLeft && !tiles[t].visible)
        {
            ++t;
            continue;
        }
        // With an instance, a tile and particles all at depth 10, this test fails at first because
        // 10 is not above the instance's 10, and the instance is drawn. On the next turn, with no
        // further instance at 10, particles pass with 10 >= 10, and the tile comes last.
        if (p > kNoParticleDepth && (i == nullptr || p > i->depth) && (!tilesLeft || p >= tiles[t].depth))
        {
            DrawParticlesAt(p, true);
            // The next depth must be strictly lower than p, or the same systems would be drawn
            // again and the loop would not end.
            p = particles.nextDepthBelow(p);
        }
        else if (i != nullptr && (!tilesLeft || tiles[t].depth <= i->depth))
        {
            DrawInstance(i, true, SimpleFrame::Floor);
            i = NextToDraw(i);
        }
        else
        {
            // A tile is certain to be left here: without one, the particle branch or the instance
            // branch would have taken the turn.
            DrawTile(tiles[t], rect);
            ++t;
        }
    }
    GraphicsFlush();
}

// The merge for rooms without tiles. Device depth is set per item only in 3-D mode; in 2-D the
// drawing order alone decides what ends up in front.
void Draw_InstancesParticles()
{
    const RoomParticleSource& particles = g_RoomDraw.particles;
    const bool in3D = g_Transform.in3DMode;
    float p = particles.highestDepth();
    CInstance* i = FirstToDraw();
    while (p > kNoParticleDepth)
    {
        if (i == nullptr)
        {
            DrawParticlesAt(p, in3D);
            p = particles.nextDepthBelow(p);
        }
        else if (!Drawable(i))
        {
            i = NextToDraw(i);
        }
        else if (p > i->depth)
        {
            DrawParticlesAt(p, in3D);
            p = particles.nextDepthBelow(p);
        }
        else
        {
            DrawInstance(i, in3D, SimpleFrame::Floor);
            i = NextToDraw(i);
        }
    }
    // Particle depths have run out, so the remaining instances need no more comparing.
    for (; i != nullptr; i = NextToDraw(i))
        if (Drawable(i)) DrawInstance(i, in3D, SimpleFrame::Floor);
}

// The plain walk for rooms with neither tiles nor particles. Unlike the merges it truncates, so an
// image_index of -0.5 shows frame 0 here.
void Draw_Instances()
{
    const bool in3D = g_Transform.in3DMode;
    for (CInstance* i = FirstToDraw(); i != nullptr; i = NextToDraw(i))
        if (Drawable(i)) DrawInstance(i, in3D, SimpleFrame::Truncate);
}

// The room backgrounds of one kind, in slot order.
void DrawBackgrounds(const IntRect& rect, bool foregrounds)
{
    for (const CRoomBackground& slot : g_RunRoom->backgrounds)
    {
        if (!slot.visible || slot.foreground != foregrounds) continue;
        const CBackground* background = Background_Data(slot.background);
        if (background == nullptr) continue;
        // The slot's position is where the tiling starts; the rectangle, passed as origin and
        // size, is the area to be covered.
        background->DrawTiled(slot.x, slot.y, slot.xscale, slot.yscale, slot.htiled, slot.vtiled,
                              float(rect.left), float(rect.top), float(rect.right - rect.left),
                              float(rect.bottom - rect.top), slot.blend, slot.alpha);
    }
}

// The followed target of a view: an instance id from 100000, else the first
// live instance of the object or its descendants.
CInstance* FollowedInstance(int32_t target)
{
    if (target >= kFollowIdBase)
    {
        // An id stands for that one instance. If it is gone, marked or deactivated there is no
        // substitute, and the view stays where it is.
        CInstance* instance = Instance_FindById(target);
        return instance != nullptr && !instance->marked && !instance->deactivated ? instance : nullptr;
    }
    CObjectQB* object = Object_FindByIndex(target);
    if (object == nullptr) return nullptr;
    for (CInstance* instance : object->recursiveInstances)
        if (!instance->marked && !instance->deactivated) return instance;
    return nullptr;
}

// The view's position along one axis so that `at` keeps `border` from its edges.
float FollowAxis(float view, float size, float at, int32_t border, int32_t speed, int32_t roomSize)
{
    // Example: view 0, size 640, target at 600, border 100. The target needs space up to 700, so
    // wanted becomes 60; with speed 8 the view moves to 8 in this call and goes on from there in
    // the next.
    float wanted = view;
    // Borders that meet or overlap leave no free zone between them, so the target is centred: size
    // 640 with border 320 or more.
    if (2.0f * float(border) >= size)
        wanted = at - size / 2.0f;
    else if (view > at - float(border))
        wanted = at - float(border);
    else if (at + float(border) > view + size)
        wanted = at + float(border) - size;
    if (wanted < 0.0f) wanted = 0.0f;
    // Applied after the limit at zero, so the far edge wins: a view of 640 in a room of 500 ends
    // at -140.
    if (wanted + size > float(roomSize)) wanted = float(roomSize) - size;
    // A negative speed means no limit, and the view jumps; 0 keeps it still. The limit comes after
    // the room limits, so a view outside the room glides back rather than snapping.
    if (speed >= 0 && std::fabs(wanted - view) > float(speed))
        wanted = view + (wanted > view ? 1.0f : -1.0f) * float(speed);
    return wanted;
}

void FollowInstance(CView& view)
{
    CInstance* instance = FollowedInstance(view.object);
    if (instance == nullptr) return;
    if (instance->bboxDirty) instance->Compute_BoundingBox();
    // Flooring the target first keeps the view still while the instance moves within one pixel:
    // 10.2 and 10.9 both count as 10.
    view.xview = FollowAxis(view.xview, view.wview, std::floor(instance->x), view.hborder, view.hspeed,
                            g_RunRoom->width);
    view.yview = FollowAxis(view.yview, view.hview, std::floor(instance->y), view.vborder, view.vspeed,
                            g_RunRoom->height);
}

void ClearViewPort(int32_t index)
{
    if (GR_ShellHooks().clearViewPort != nullptr) GR_ShellHooks().clearViewPort(index);
}

void SetViewPort(int32_t index, const CView& view)
{
    if (GR_ShellHooks().setViewPort == nullptr) return;
    // The port goes in unscaled, as the room defines it, not multiplied by the port scale as in
    // DrawView.
    GR_ShellHooks().setViewPort(index, ViewPortRecord{view.xport, view.yport, view.wport, view.hport,
                                                      view.xview, view.yview, view.wview, view.hview,
                                                      view.angle, view.surfaceId});
}

// One enabled view into its port or its surface.
void DrawView(CView& view)
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    // Kept and written back at the end, because the next view computes its port from the same
    // scale, whatever happens to it while this one is drawn.
    const float scaleX = g.surfaceScaleX, scaleY = g.surfaceScaleY;
    D3DTextureRecord* viewSurfaceTexture = nullptr;
    // A view without a surface (-1), or whose surface can't be found, is drawn into its port
    // instead.
    const SurfaceRecord* surface = view.surfaceId != -1 ? Surface_Find(view.surfaceId) : nullptr;
    if (surface != nullptr)
    {
        GraphicsFlush();
        Surface_SetTarget(0, view.surfaceId);
        viewSurfaceTexture = GR_Texture_Get(surface->texture);
        GR_SetViewport(0, 0, surface->width, surface->height);
    }
    else
    {
        GR_SetViewport(int32_t(float(view.xport) * scaleX), int32_t(float(view.yport) * scaleY),
                       int32_t(float(view.wport) * scaleX), int32_t(float(view.hport) * scaleY));
    }
    GR_SetProjection2D(view.xview, view.yview, view.wview, view.hview, view.angle);
    DrawTheRoom(g_Transform.viewRect);
    if (viewSurfaceTexture != nullptr) Surface_ResetTarget();
    g.surfaceScaleX = scaleX;
    g.surfaceScaleY = scaleY;
}

void DrawThroughViews()
{
    // Cleared once ahead of the loop; clearing per view would wipe the views already drawn.
    if (g_RunRoom->clearWindowWithColour) GR_Draw_Clear(WindowColour());
    for (int32_t v = 0; v < ROOM_VIEW_COUNT; ++v)
    {
        // Set before drawing so that the events run for this view see its index.
        g_ViewCurrent = v;
        CView& view = g_RunRoom->views[size_t(v)];
        if (view.enabled) DrawView(view);
    }
    GraphicsFlush();
}

// Stretches the room over the surface: a room 1600 wide on a surface 800 wide appears at half
// size.
void DrawOverWholeRoom()
{
    g_ViewCurrent = 0;
    GraphicsFlush();
    GR_SetViewport(0, 0, g_GraphicsDevice.surfaceWidth, g_GraphicsDevice.surfaceHeight);
    GR_SetProjection2D(0.0f, 0.0f, float(g_RunRoom->width), float(g_RunRoom->height), 0.0f);
    DrawTheRoom(g_Transform.viewRect);
}

// A draw event that set a surface and never reset it leaves levels on the
// surface stack; they are reset here so that the next frame starts on the
// window with the application surface, the GUI layer and the cursor.
void DrainSurfaceStack()
{
    // A failed reset ends the loop, which could otherwise run for ever on a depth that no longer
    // falls.
    while (Surface_StackDepth() > 0)
        if (!Surface_ResetTarget()) break;
}

void DrawCursor()
{
    const CSprite* cursor = Sprite_Data(g_RunState.cursorSprite);
    if (cursor == nullptr) return;
    const GraphicsDeviceContext& g = g_GraphicsDevice;
    Matrix44 view;
    // Moves the origin from the centre of the view to its top left corner, so the mouse position
    // can be used in window pixels: in a window 800 wide, x = 0 lands at -400.
    Matrix44_BuildTranslation(view, -float(g.backBufferWidth) / 2.0f, -float(g.backBufferHeight) / 2.0f,
                              16000.0f);
    GR_D3D_SetTransform(kTransformView, view);
    int32_t x = 0, y = 0;
    if (GR_ShellHooks().mouseWindowPosition != nullptr) GR_ShellHooks().mouseWindowPosition(&x, &y);
    // Culling is off just for the cursor; the previous setting is put back because the flag is
    // global.
    const bool noCull = GR_NoCull;
    GR_NoCull = true;
    cursor->SpriteDraw(g_RunState.cursorImage, float(x), float(y), 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
    GR_NoCull = noCull;
}

void DrawGUILayer(bool was3D)
{
    GR_Set3DMode(was3D);
    GR_Set3DMode(false);
    GR_SetDepth(0.0f);
    g_AppSurface.drawingGUI = true;
    GR_BeginGUI();
    // A copy, so all three GUI events get the same rectangle even if one of them changes the
    // transform's.
    const IntRect gui = g_Transform.viewRect;
    GR_PerformDrawEvent(gui, EVENT_DRAW, kDrawEventGUIBegin);
    GR_PerformDrawEvent(gui, EVENT_DRAW, kDrawEventGUI);
    GR_PerformDrawEvent(gui, EVENT_DRAW, kDrawEventGUIEnd);
    g_AppSurface.drawingGUI = false;
}

// The frame once the room is drawn: Post Draw in the window, then the
// application surface, the GUI layer and the cursor.
void DrawOverWindow(bool surfaceInUse, bool windowClearPending)
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    const bool was3D = g_Transform.in3DMode;
    GR_Set3DMode(false);
    SetBackBufferProjection();
    // Post Draw works in window pixels and so runs with scale 1; the port scale returns once the
    // event is over.
    const float scaleX = g.surfaceScaleX, scaleY = g.surfaceScaleY;
    g.surfaceScaleX = g.surfaceScaleY = 1.0f;
    // Makes up for the clear that Pre Draw left out because no instance had that event. It must
    // come before Post Draw, whose output it would erase.
    if (windowClearPending) GR_Draw_Clear(WindowColour());
    GR_PerformDrawEvent(BackBufferRect(), EVENT_DRAW, kDrawEventPost);
    // DrawRoom has already reset the application surface, so a level still on the stack comes from
    // a set without its reset. The application surface, GUI and cursor are then left out of this
    // frame.
    if (Surface_StackDepth() != 0)
    {
        ShowError("Unbalanced surface stack. You MUST use surface_reset_target() for each set.", false);
        DrainSurfaceStack();
        // The frame ends here, but a game in 3-D mode stays in it for the frames after.
        GR_Set3DMode(was3D);
        return;
    }
    g.surfaceScaleX = scaleX;
    g.surfaceScaleY = scaleY;
    if (g_AppSurface.drawn && surfaceInUse)
        Surface_DrawAppSurface(ApplicationSurface, 0.0f, 0.0f, float(g.backBufferWidth),
                               float(g.backBufferHeight), g.keepAspect, true);
    // Saved before the GUI layer and put back after the cursor, together with the 3-D mode, so the
    // next frame starts with the game's own settings.
    const bool perspectiveViews = g_Transform.perspectiveViews;
    DrawGUILayer(was3D);
    DrawCursor();
    GR_Set3DMode(was3D);
    GR_SetPerspectiveViews(perspectiveViews);
    g_ViewCurrent = 0;
}

} // namespace

// The event cache goes too: with the generation back at UINT64_MAX, the next lookup starts afresh.
void RoomDraw_Reset()
{
    g_RoomDraw = RoomDrawContext{};
}

DrawnSkeleton RoomDraw_DrawnSkeleton()
{
    CInstance* instance = g_RoomDraw.drawnInstance;
    return {instance, instance != nullptr ? instance->GetSkeletonInstance() : nullptr};
}

void GR_PerformDrawEvent(const IntRect& rect, int kind, int number)
{
    // Set ahead of the early return, so the rectangle is in place even when no object has the
    // event.
    GR_SetViewRect(rect);
    if (!SomeObjectHas(kind, number)) return;
    for (CInstance* i = FirstToDraw(); i != nullptr; i = NextToDraw(i))
        if (Drawable(i) && HasEvent(i, kind, number)) Perform_Event(i, i, kind, number);
}

bool GR_PerformPreDrawEvent(const IntRect& rect, int kind, int number, bool clearFirst)
{
    GR_SetViewRect(rect);
    bool cleared = false;
    if (!SomeObjectHas(kind, number)) return cleared;
    for (CInstance* i = FirstToDraw(); i != nullptr; i = NextToDraw(i))
    {
        if (!Drawable(i) || !HasEvent(i, kind, number)) continue;
        // Waits for the first instance that will really run the event, and clears once only, so
        // later instances don't erase what earlier ones drew.
        if (clearFirst && !cleared)
        {
            GR_Draw_Clear(WindowColour());
            cleared = true;
        }
        Perform_Event(i, i, kind, number);
    }
    return cleared;
}

void GR_UpdateViews()
{
    // Without views all port records are emptied, so none from an earlier frame remains; the port
    // scale is left alone.
    if (!g_RunRoom->viewsEnabled)
    {
        for (int32_t v = 0; v < ROOM_VIEW_COUNT; ++v)
            ClearViewPort(v);
        return;
    }
    // Every view moves before the ports are recorded, so the records hold this frame's positions.
    for (CView& view : g_RunRoom->views)
        if (view.enabled) FollowInstance(view);
    // Starts inside out, so that the first enabled view sets all four edges.
    int32_t left = 999999, top = 999999, right = -999999, bottom = -999999;
    for (int32_t v = 0; v < ROOM_VIEW_COUNT; ++v)
    {
        ClearViewPort(v);
        const CView& view = g_RunRoom->views[size_t(v)];
        if (!view.enabled) continue;
        left = std::min(left, view.xport);
        top = std::min(top, view.yport);
        right = std::max(right, view.xport + view.wport);
        bottom = std::max(bottom, view.yport + view.hport);
        SetViewPort(v, view);
    }
    GraphicsDeviceContext& g = g_GraphicsDevice;
    // Scales the box around all enabled ports to the surface: ports at 0 to 320 and 320 to 640
    // span 640, and a surface 1280 wide gives a scale of 2.
    g.surfaceScaleX = float(g.surfaceWidth) / float(right - left);
    g.surfaceScaleY = float(g.surfaceHeight) / float(bottom - top);
}

void DrawTheRoom(const IntRect& rect)
{
    const ProfilerSection section(PROFILE_DRAW_THE_ROOM);
    GR_SetViewRect(rect);
    uint32_t flags = g_Transform.in3DMode ? kClearDepth : 0;
    if (g_RunRoom->showColour) flags |= kClearTarget;
    // Depth and stencil are cleared along with either reason for clearing. In 2-D with no room
    // colour nothing is cleared, and what was drawn before shows through.
    if (flags != 0) GR_Clear(0xFF000000u | g_RunRoom->colour, 1.0f, 0, flags | kClearDepth | kClearStencil);
    GR_PerformDrawEvent(rect, EVENT_DRAW, kDrawEventBegin);
    GR_SetDepth(12000.0f);
    DrawBackgrounds(rect, false);
    const bool hasInstances = g_RunRoom->active.head != nullptr;
    // A room without instances also goes to the full merge, which copes with an empty list and
    // still draws particles.
    if (!g_RunRoom->tiles.empty() || !hasInstances)
        Draw_InstancesTilesParticles(rect);
    else if (g_RoomDraw.particles.highestDepth() > -1e9f)
        Draw_InstancesParticles();
    else
        Draw_Instances();
    // Foregrounds lie in front of the usual depths, and the Draw End event that follows lies in
    // front of them at -13000.
    GR_SetDepth(-12000.0f);
    DrawBackgrounds(rect, true);
    GR_SetDepth(-13000.0f);
    GR_PerformDrawEvent(rect, EVENT_DRAW, kDrawEventEnd);
}

void DrawRoom()
{
    const ProfilerSection section(PROFILE_DRAW_ROOM);
    if (g_RunRoom == nullptr) return;
    GraphicsDeviceContext& g = g_GraphicsDevice;
    AppSurface_Prepare();
    // Read once, so the set and the reset of the target below stay paired even if an event
    // switches the application surface on or off during the frame.
    const bool surfaceInUse = g_AppSurface.enabled;
    SetBackBufferProjection();
    g.surfaceScaleX = g.surfaceScaleY = 1.0f;
    const bool clearFirst = g_RunRoom->clearDisplayBuffer && surfaceInUse;
    // Runs before the application surface becomes the target, so Pre Draw draws into the window.
    const bool cleared = GR_PerformPreDrawEvent(BackBufferRect(), EVENT_DRAW, kDrawEventPre, clearFirst);
    const bool windowClearPending = clearFirst && !cleared;
    if (surfaceInUse) Surface_SetTarget(0, ApplicationSurface);
    GR_UpdateViews();
    // Has to come before either way of drawing the room, since the merge expects sorted tiles.
    g_RunRoom->SortTilesByDepth();
    if (g_RunRoom->viewsEnabled)
        DrawThroughViews();
    else
        DrawOverWholeRoom();
    // Must come before DrawOverWindow, which treats any level left on the surface stack as an
    // error.
    if (surfaceInUse) Surface_ResetTarget();
    DrawOverWindow(surfaceInUse, windowClearPending);
}
