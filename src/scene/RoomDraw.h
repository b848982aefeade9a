// The room draw pass: once a step the run room is drawn into the application
// surface through every enabled view (or over the whole room), the draw
// events run in their fixed order, the surface is shown in the window, and
// the GUI layer and the cursor sprite are drawn on top. Each view draws its
// backgrounds, then instances, tiles and particle systems merged by depth,
// then its foregrounds.
#pragma once

#include <bitset>
#include <cstdint>

#include "assets/Particles.h"
#include "assets/SkeletonSprite.h"
#include "graphics/Transform.h"

class CInstance;

// Draw event numbers (event kind 8).
constexpr int kDrawEventDraw = 0;
constexpr int kDrawEventGUI = 64;
constexpr int kDrawEventBegin = 72;
constexpr int kDrawEventEnd = 73;
constexpr int kDrawEventGUIBegin = 74;
constexpr int kDrawEventGUIEnd = 75;
constexpr int kDrawEventPre = 76;
constexpr int kDrawEventPost = 77;

// Depths at or below this mean "no automatically drawn particle system".
constexpr float kNoParticleDepth = -1e8f;

// Where the depth merges learn the depths of the automatically drawn
// particle systems and draw them: the particle systems, or a test's stand-in.
struct RoomParticleSource
{
    float (*highestDepth)();
    float (*nextDepthBelow)(float depth);
    void (*drawAtDepth)(float depth);
};

struct RoomDrawContext
{
    // The instance whose sprite the default drawing is drawing (skeleton
    // drawing reads it), null otherwise.
    CInstance* drawnInstance = nullptr;
    RoomParticleSource particles = {ParticleSystem_HighestDepth, ParticleSystem_NextDepthBelow,
                                    ParticleSystem_DrawAtDepth};
    // Which draw events some object has, through its ancestors, as far as
    // asked since the objects' events last changed (their generation).
    uint64_t eventsGeneration = UINT64_MAX;
    std::bitset<128> drawEventsLooked;
    std::bitset<128> drawEventsPresent;
};
extern RoomDrawContext g_RoomDraw;

// Back to the values of process start: no drawn instance, the particle systems as source.
void RoomDraw_Reset();
// The drawn instance and its skeleton state, for the skeleton sprites.
DrawnSkeleton RoomDraw_DrawnSkeleton();

// The whole frame's drawing.
void DrawRoom();
// One view over the room rectangle.
void DrawTheRoom(const IntRect& rect);
// The event (kind, number) of every visible live instance whose object has
// it, greatest depth first, with the view rectangle set to rect.
void GR_PerformDrawEvent(const IntRect& rect, int kind, int number);
// The same; with clearFirst the window is cleared just before the first
// instance that has the event. Answers whether that clear happened.
bool GR_PerformPreDrawEvent(const IntRect& rect, int kind, int number, bool clearFirst);
// Moves the views that follow an instance, records the ports for mouse
// mapping and computes the port scale.
void GR_UpdateViews();
