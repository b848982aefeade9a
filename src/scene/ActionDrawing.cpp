// The actions that run one particle system with numbered type and emitter
// slots, control CD audio, open a web page, and draw sprites, backgrounds,
// text and shapes; every x and y of a drawing action is an offset from self
// with the relative flag.

#include <strings.h>

#include <cstdint>
#include <string>

#include "assets/Background.h"
#include "assets/Effects.h"
#include "assets/ParticleEmitter.h"
#include "assets/Particles.h"
#include "assets/Sprite.h"
#include "assets/Text.h"
#include "audio/MCIAudio.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "graphics/DrawState.h"
#include "graphics/PixelTransfer.h"
#include "graphics/Primitives2D.h"
#include "lib/FileSupport.h"
#include "lib/StringFunctions.h"
#include "world/Action.h"
#include "world/Instance.h"
#include "world/Room.h"

namespace
{

// Colours are whole-number arguments, red + green x 256 + blue x 65536.
uint32_t ColourArg(const ScriptValue* args, int n)
{
    // The number is reinterpreted without masking or range checks. For example 65535 is 0x00FFFF,
    // red and green at full, which is yellow.
    return static_cast<uint32_t>(ZXGI32(args, n));
}

} // namespace

// ---- particles ----

namespace
{

// The slot tables hold 16 entries; any other number is reported and the
// action does nothing.
bool SlotInRange(int32_t slot)
{
    if (slot >= 0 && slot < kActionParticleSlots) return true;
    // The message spells out the bounds, so it has to be edited along with kActionParticleSlots.
    // Callers just return on false, since the report has been made here.
    Error_Report("Particle type and emitter numbers must be between 0 and 15.", false);
    return false;
}

// All the particle actions share one system, and a negative number means there is none. The first
// action that needs it creates it, and later calls return the same number until
// F_ActionPartSystDestroy sets it back to -1.
int32_t EnsureSystem()
{
    if (g_ActionParticles.system < 0) g_ActionParticles.system = ParticleSystem_Create();
    return g_ActionParticles.system;
}

// The particle type in slot t, made when the slot holds none; the slot
// (checked by the caller) may still hold the 0 of start-up.
int32_t EnsureType(int32_t t)
{
    // The returned number is not used; the call is here so that setting up a type also brings the
    // system into being, even when action_partsyst_create has not run.
    EnsureSystem();
    // A reference, so that a number made below is stored in the slot and the next action on that
    // slot changes the same type.
    int32_t& type = g_ActionParticles.types[t];
    if (type < 0) type = ParticleType_Create();
    return type;
}

// The type number at args[0], checked; -1 for a number outside the slots.
int32_t TypeSlotArg(const ScriptValue* args)
{
    const int32_t slot = ZXGI32(args, 0);
    // A slot of 16 is reported and becomes -1. Callers test for a negative result before they
    // index the tables, and they need no report of their own.
    return SlotInRange(slot) ? slot : -1;
}

// Bursts or streams: the emitter must have been made since the system was.
void EmitInto(const ScriptValue* args, void (*emit)(int32_t, int32_t, int32_t, int32_t))
{
    const int32_t emitter = ZXGI32(args, 0);
    const int32_t type = ZXGI32(args, 1);
    const int32_t number = ZXGI32(args, 2);
    // The emitter is tested first and the test stops at the first failure, so two bad numbers give
    // one report and not two.
    if (!SlotInRange(emitter) || !SlotInRange(type)) return;
    const int32_t system = EnsureSystem();
    // Emitters are not made on demand as types are: one has no region until F_ActionPartEmitCreate
    // gives it one, so an empty slot is an error here.
    if (g_ActionParticles.emitters[emitter] < 0)
    {
        Error_Report("The particle emitter must first be created.", false);
        return;
    }
    // The type is taken as it stands in its slot, without EnsureType, so a slot emptied by
    // F_ActionPartSystCreate passes -1 on.
    emit(system, g_ActionParticles.emitters[emitter], g_ActionParticles.types[type], number);
}

} // namespace

// Types made before are forgotten, not destroyed.
void F_ActionPartSystCreate(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const float depth = ZXGF(args, 0);
    // An existing system is reused and cleared, so calling this action again resets the one system
    // and does not add a second.
    const int32_t system = EnsureSystem();
    ParticleSystem_Clear(system);
    ParticleSystem_SetDepth(system, depth);
    // Both tables must be emptied along with the clearing: a number of 0 or more is taken to mean
    // that the type or emitter exists, and old numbers would otherwise be used again.
    for (int i = 0; i < kActionParticleSlots; ++i)
    {
        g_ActionParticles.types[i] = -1;
        g_ActionParticles.emitters[i] = -1;
    }
}

// Repeated calls do nothing, because the number is -1 after the first. The type and emitter slots
// are not touched here; F_ActionPartSystCreate is what empties them.
void F_ActionPartSystDestroy(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    if (g_ActionParticles.system < 0) return;
    ParticleSystem_Destroy(g_ActionParticles.system);
    g_ActionParticles.system = -1;
}

// Makes no system when there is none, unlike the actions that go through EnsureSystem. It leaves
// the slots alone, so the types and emitters keep their numbers.
void F_ActionPartSystClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    if (g_ActionParticles.system >= 0) Particles_Clear(g_ActionParticles.system);
}

// A slot that already holds a type has that type changed in place, so settings this action does
// not mention, such as life and speed, are not reset here. The two zeros mean the size does not
// change with age.
void F_ActionPartTypeCreateOld(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t slot = TypeSlotArg(args);
    if (slot < 0) return;
    const int32_t type = EnsureType(slot);
    ParticleType_SetShape(type, ZXGI32(args, 1));
    ParticleType_SetSize(type, ZXGF(args, 2), ZXGF(args, 3), 0, 0);
    ParticleType_SetColour2(type, ColourArg(args, 4), ColourArg(args, 5));
}

// Differs from the old form in taking a sprite and a size change from args[5] in place of two
// colours, which are left to F_ActionPartTypeColour.
void F_ActionPartTypeCreate(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t slot = TypeSlotArg(args);
    if (slot < 0) return;
    const int32_t type = EnsureType(slot);
    ParticleType_SetShape(type, ZXGI32(args, 1));
    ParticleType_SetSprite(type, ZXGI32(args, 2), true, false, false);
    ParticleType_SetSize(type, ZXGF(args, 3), ZXGF(args, 4), ZXGF(args, 5), 0);
}

// Colour kind 0 mixes the two colours; any other goes from one to the other.
void F_ActionPartTypeColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t slot = TypeSlotArg(args);
    if (slot < 0) return;
    const int32_t type = EnsureType(slot);
    const uint32_t c1 = ColourArg(args, 2), c2 = ColourArg(args, 3);
    if (ZXGI32(args, 1) != 0)
        ParticleType_SetColour2(type, c1, c2);
    else
        ParticleType_SetColourMix(type, c1, c2);
    // The alpha pair applies to both colour kinds, so it stands outside the branch.
    ParticleType_SetAlpha2(type, ZXGF(args, 4), ZXGF(args, 5));
}

void F_ActionPartTypeLife(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t slot = TypeSlotArg(args);
    // EnsureType is reached only with a checked slot, because it indexes the table without a test
    // of its own.
    if (slot >= 0) ParticleType_SetLife(EnsureType(slot), ZXGI32(args, 1), ZXGI32(args, 2));
}

// Friction slows the particle: the speed's increment is its negative.
void F_ActionPartTypeSpeed(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t slot = TypeSlotArg(args);
    if (slot < 0) return;
    const int32_t type = EnsureType(slot);
    // The arguments are not used in order: args[1] and args[2] bound the speed, args[3] and
    // args[4] the direction, and the friction comes last. A friction of 0.5 is passed as an
    // increment of -0.5.
    ParticleType_SetSpeed(type, ZXGF(args, 1), ZXGF(args, 2), -ZXGF(args, 5), 0);
    ParticleType_SetDirection(type, ZXGF(args, 3), ZXGF(args, 4), 0, 0);
}

void F_ActionPartTypeGravity(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t slot = TypeSlotArg(args);
    if (slot >= 0) ParticleType_SetGravity(EnsureType(slot), ZXGF(args, 1), ZXGF(args, 2));
}

// The step and death types are taken from their slots as they stand, -1
// meaning none.
void F_ActionPartTypeSecondary(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t slot = TypeSlotArg(args);
    const int32_t stepSlot = ZXGI32(args, 1), deathSlot = ZXGI32(args, 3);
    // A bad type slot has already been reported by TypeSlotArg, and the test stops at the first
    // failure, so one call makes at most one report. Nothing is created or changed unless all
    // three slots are in range.
    if (slot < 0 || !SlotInRange(stepSlot) || !SlotInRange(deathSlot)) return;
    // This has to come before the other slots are read. If stepSlot equals slot and the slot was
    // empty, the type made here is the one passed as its own step type, not -1.
    const int32_t type = EnsureType(slot);
    ParticleType_SetStep(type, ZXGI32(args, 2), g_ActionParticles.types[stepSlot]);
    ParticleType_SetDeath(type, ZXGI32(args, 4), g_ActionParticles.types[deathSlot]);
}

void F_ActionPartEmitCreate(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t slot = ZXGI32(args, 0);
    if (!SlotInRange(slot)) return;
    const int32_t system = EnsureSystem();
    int32_t& emitter = g_ActionParticles.emitters[slot];
    // An emitter already in the slot is kept and just given the new region below, so calling this
    // action repeatedly moves the emitter and does not pile up new ones.
    if (emitter < 0) emitter = ParticleEmitter_Create(system);
    // The arguments change places: args[2] to args[5] give the region, and args[1] follows them.
    ParticleEmitter_Region(system, emitter, ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), ZXGF(args, 5),
                           ZXGI32(args, 1), 0);
}

// The slot keeps its number, so a later burst reaches the destroyed emitter.
void F_ActionPartEmitDestroy(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t slot = ZXGI32(args, 0);
    if (!SlotInRange(slot)) return;
    const int32_t system = EnsureSystem();
    // Destroying from an empty slot is silently ignored, whereas bursting or streaming from one is
    // reported.
    if (g_ActionParticles.emitters[slot] >= 0)
        ParticleEmitter_Destroy(system, g_ActionParticles.emitters[slot]);
}

// Burst and stream differ in the function handed to EmitInto and in nothing else, so a change to
// their checks belongs there.
void F_ActionPartEmitBurst(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EmitInto(args, ParticleEmitter_Burst);
}

void F_ActionPartEmitStream(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EmitInto(args, ParticleEmitter_Stream);
}

// ---- CD audio ----

void F_ActionCdPlay(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Read in a statement of its own, so args[0] is converted before args[1]; C++ does not fix the
    // order in which the arguments of one call are evaluated.
    const int first = ZXGI32(args, 0);
    CDAudio_Play(first, ZXGI32(args, 1));
}

void F_ActionCdStop(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    CDAudio_Stop();
}

void F_ActionCdPause(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    CDAudio_Pause();
}

void F_ActionCdResume(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    CDAudio_Resume();
}

// This and the next are conditions: they answer through Action_Answer, so compiled code can branch
// on them as on the action_if family.
void F_ActionCdPresent(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    Action_Answer(result, CD_IsPresent());
}

void F_ActionCdPlaying(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    Action_Answer(result, CDAudio_IsPlaying());
}

// ---- web page ----

namespace
{

// Only web addresses go to the desktop's opener: anything else (a local file,
// a program, another scheme's handler) could start more than a browser.
bool IsWebAddress(const char* address)
{
    return address != nullptr &&
           (strncasecmp(address, "http://", 7) == 0 || strncasecmp(address, "https://", 8) == 0);
}

} // namespace

void F_ActionWebpage(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* address = ZXGS(args, 0);
    // The test comes first, so a refused address does not reach ExecuteShell. A refusal and a
    // failed start give the same report.
    if (!IsWebAddress(address) || !ExecuteShell(address, "", GetCurrentFolder().c_str()))
        Error_Report("Failed to open the webpage.", false);
}

// ---- drawing ----

namespace
{

// x1, y1, x2, y2 from args[0..3], each pair placed from self.
struct Corners
{
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// Both corners are shifted separately, so under the relative flag a shape keeps its size. With
// self at 100, 50 the arguments 0, 0, 20, 10 give the corners 100, 50 and 120, 60.
Corners CornersArgs(const CInstance* self, const ScriptValue* args)
{
    Corners c;
    Action_PositionArgs(self, args, 0, c.x1, c.y1);
    Action_PositionArgs(self, args, 2, c.x2, c.y2);
    return c;
}

} // namespace

void F_ActionDrawSprite(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 1, x, y);
    int32_t subimage = ZXGI32(args, 3);
    // The check has to come before Sprite_Data, whose result is used below without a null test.
    if (!Sprite_Exists(index))
    {
        Error_Report("Trying to draw a non-existing sprite.", false);
        return;
    }
    // A negative subimage stands for the one self is showing, with the fraction cut off: an
    // image_index of 2.75 draws image 2. Without a self the negative number is passed on as it is.
    if (subimage < 0 && self != nullptr) subimage = static_cast<int32_t>(self->image_index);
    // Scale, angle, colour and alpha are fixed at their neutral values, so self's own image
    // settings have no effect on this drawing.
    Sprite_Data(index)->SpriteDraw(subimage, x, y, 1, 1, 0, 0xFFFFFF, 1);
}

void F_ActionDrawBackground(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 1, x, y);
    // One flag serves both directions: the background repeats across and down, or not at all.
    const bool tiled = ZXGI32(args, 3) > 0;
    if (!Background_Exists(index))
    {
        Error_Report("Trying to draw a non-existing background.", false);
        return;
    }
    // The room's size is passed as the extent for the tiles, so a tiled background is measured
    // against the room and not against a view.
    const RoomArea area = Room_RunArea();
    Background_Data(index)->DrawTiled(x, y, 1, 1, tiled, tiled, 0, 0, area.width, area.height, 0xFFFFFF, 1);
}

void F_ActionDrawText(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 1, x, y);
    GR_Text_Draw(x, y, Math_ValueToShownText(args[0]).c_str(), -1, -1);
}

// The relative flag moves the position alone; args[3] to args[5] reach the text call unchanged.
void F_ActionDrawTextTransformed(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 1, x, y);
    GR_Text_DrawTransformed(x, y, Math_ValueToShownText(args[0]).c_str(), -1, -1, ZXGF(args, 3),
                            ZXGF(args, 4), ZXGF(args, 5));
}

void F_ActionDrawRectangle(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const Corners c = CornersArgs(self, args);
    GR_Draw_Rectangle(c.x1, c.y1, c.x2, c.y2, ZXGI32(args, 4) > 0);
}

void F_ActionDrawGradientHor(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const Corners c = CornersArgs(self, args);
    const uint32_t left = ColourArg(args, 4), right = ColourArg(args, 5);
    // The four colours go round the rectangle from the top left: top left, top right, bottom
    // right, bottom left. Left, right, right, left therefore gives each side one colour and blends
    // across.
    GR_Draw_RectangleColour(c.x1, c.y1, c.x2, c.y2, left, right, right, left, false);
}

void F_ActionDrawGradientVert(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const Corners c = CornersArgs(self, args);
    const uint32_t top = ColourArg(args, 4), bottom = ColourArg(args, 5);
    // In the same corner order, top, top, bottom, bottom gives each horizontal edge one colour and
    // blends downwards.
    GR_Draw_RectangleColour(c.x1, c.y1, c.x2, c.y2, top, top, bottom, bottom, false);
}

void F_ActionDrawEllipse(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const Corners c = CornersArgs(self, args);
    GR_Draw_Ellipse(c.x1, c.y1, c.x2, c.y2, ZXGB(args, 4));
}

void F_ActionDrawEllipseGradient(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const Corners c = CornersArgs(self, args);
    GR_Draw_EllipseColour(c.x1, c.y1, c.x2, c.y2, ColourArg(args, 4), ColourArg(args, 5), false);
}

void F_ActionDrawLine(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const Corners c = CornersArgs(self, args);
    GR_Draw_Line(c.x1, c.y1, c.x2, c.y2);
}

// args[4] is a plain number and not a coordinate, so it is not shifted by the relative flag as the
// two ends are.
void F_ActionDrawArrow(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const Corners c = CornersArgs(self, args);
    GR_Draw_Arrow(c.x1, c.y1, c.x2, c.y2, ZXGF(args, 4));
}

// This changes drawing state and draws nothing itself. The gradient actions bring their own
// colours as arguments.
void F_ActionColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_SetColour(ColourArg(args, 0));
}

// Both arguments are read before any state changes. Only the horizontal alignment is set, so the
// vertical one stays as it was.
void F_ActionFont(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t font = ZXGI32(args, 0);
    const int32_t alignment = ZXGI32(args, 1);
    GR_Text_SetFont(font);
    GR_Text_SetHAlign(alignment);
}

void F_ActionSnapshot(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Screen_SaveToPNG(ZXGS(args, 0));
}

void F_ActionEffect(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int32_t kind = ZXGI32(args, 0);
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 1, x, y);
    const int32_t size = ZXGI32(args, 3);
    const uint32_t colour = ColourArg(args, 4);
    // The action's last argument, args[5], is the first one Effect_Create takes; the others keep
    // their order.
    Effect_Create(ZXGB(args, 5), kind, x, y, size, colour);
}

namespace
{

// This file's rows of the "Action.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kActionParticlesAndCdBuiltIns[] = {
    {"action_partsyst_create", F_ActionPartSystCreate, 1, 0},
    {"action_partsyst_destroy", F_ActionPartSystDestroy, 0, 0},
    {"action_partsyst_clear", F_ActionPartSystClear, 0, 0},
    {"action_parttype_create_old", F_ActionPartTypeCreateOld, 6, 0},
    {"action_parttype_create", F_ActionPartTypeCreate, 6, 0},
    {"action_parttype_color", F_ActionPartTypeColour, 6, 0},
    {"action_parttype_colour", F_ActionPartTypeColour, 6, 0},
    {"action_parttype_life", F_ActionPartTypeLife, 3, 0},
    {"action_parttype_speed", F_ActionPartTypeSpeed, 6, 0},
    {"action_parttype_gravity", F_ActionPartTypeGravity, 3, 0},
    {"action_parttype_secondary", F_ActionPartTypeSecondary, 5, 0},
    {"action_partemit_create", F_ActionPartEmitCreate, 6, 0},
    {"action_partemit_destroy", F_ActionPartEmitDestroy, 1, 0},
    {"action_partemit_burst", F_ActionPartEmitBurst, 3, 0},
    {"action_partemit_stream", F_ActionPartEmitStream, 3, 0},
    {"action_cd_play", F_ActionCdPlay, 2, 0},
    {"action_cd_stop", F_ActionCdStop, 0, 0},
    {"action_cd_pause", F_ActionCdPause, 0, 0},
    {"action_cd_resume", F_ActionCdResume, 0, 0},
    {"action_cd_present", F_ActionCdPresent, 0, 0},
    {"action_cd_playing", F_ActionCdPlaying, 0, 0},
};

// The American and British spellings are two rows with one handler, so a change to the argument
// count has to be made in both.
constexpr FunctionTableEntry kActionDrawingBuiltIns[] = {
    {"action_webpage", F_ActionWebpage, 1, 0},
    {"action_draw_sprite", F_ActionDrawSprite, 4, 0},
    {"action_draw_background", F_ActionDrawBackground, 4, 0},
    {"action_draw_text", F_ActionDrawText, 3, 0},
    {"action_draw_text_transformed", F_ActionDrawTextTransformed, 6, 0},
    {"action_draw_rectangle", F_ActionDrawRectangle, 5, 0},
    {"action_draw_gradient_hor", F_ActionDrawGradientHor, 6, 0},
    {"action_draw_gradient_vert", F_ActionDrawGradientVert, 6, 0},
    {"action_draw_ellipse", F_ActionDrawEllipse, 5, 0},
    {"action_draw_ellipse_gradient", F_ActionDrawEllipseGradient, 6, 0},
    {"action_draw_line", F_ActionDrawLine, 4, 0},
    {"action_draw_arrow", F_ActionDrawArrow, 5, 0},
    {"action_color", F_ActionColour, 1, 0},
    {"action_colour", F_ActionColour, 1, 0},
    {"action_font", F_ActionFont, 2, 0},
};

// Kept apart from the drawing rows so that the family's order can place other rows in between.
constexpr FunctionTableEntry kActionSnapshotAndEffectBuiltIns[] = {
    {"action_snapshot", F_ActionSnapshot, 1, 0},
    {"action_effect", F_ActionEffect, 6, 0},
};

} // namespace

// The three registration functions of this group each add one run of rows. The caller decides the
// order of the family by the order in which it calls them, so the runs must not be merged here.
void InitFunctions_ActionParticlesAndCd()
{
    Function_AddTable(kActionParticlesAndCdBuiltIns);
}

void InitFunctions_ActionDrawing()
{
    Function_AddTable(kActionDrawingBuiltIns);
}

void InitFunctions_ActionSnapshotAndEffect()
{
    Function_AddTable(kActionSnapshotAndEffectBuiltIns);
}
