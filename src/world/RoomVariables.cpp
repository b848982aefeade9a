// Built-in variables of the run room: the room index and its settings, the
// room's instances, its eight background slots and eight view slots. Writes
// change the run room only. Without a run room the rows read 0 and refuse
// writes.

#include "assets/Background.h"
#include "core/BuiltInVariableRows.h"
#include "core/Console.h"
#include "core/Error.h"
#include "graphics/DrawContext.h"
#include "world/BuiltInVariableTables.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/RoomChange.h"
#include "world/RoomList.h"
#include "world/RunState.h"

namespace
{

constexpr int kNoone = -4;

CRoomBackground* BackgroundSlot(int arrayIndex)
{
    return g_RunRoom != nullptr ? &g_RunRoom->backgrounds[static_cast<size_t>(Var_Slot(arrayIndex))]
                                : nullptr;
}

// The background asset a slot shows, if any.
CBackground* SlotBackground(int arrayIndex)
{
    CRoomBackground* slot = BackgroundSlot(arrayIndex);
    return slot != nullptr ? Background_Data(slot->background) : nullptr;
}

CView* ViewSlot(int arrayIndex)
{
    return g_RunRoom != nullptr ? &g_RunRoom->views[static_cast<size_t>(Var_Slot(arrayIndex))] : nullptr;
}

// Field readers and writers of one slot kind, by member pointer: float
// fields store the narrowed real, int fields the rounded value, flags the
// rounded value above 0.5.
template <typename Slot> bool ReadField(Slot* slot, ScriptValue* out, double value)
{
    return Var_OutReal(out, slot != nullptr ? value : 0);
}
template <typename Slot, float Slot::*Field> bool WriteFloat(Slot* slot, const ScriptValue* in)
{
    if (slot == nullptr) return false;
    slot->*Field = static_cast<float>(Var_Real(in));
    return true;
}
template <typename Slot, int32_t Slot::*Field> bool WriteInt(Slot* slot, const ScriptValue* in)
{
    if (slot == nullptr) return false;
    slot->*Field = Var_Round(Var_Real(in));
    return true;
}
template <typename Slot, bool Slot::*Field> bool WriteFlag(Slot* slot, const ScriptValue* in)
{
    if (slot == nullptr) return false;
    slot->*Field = Var_FlagAbove(Var_Real(in));
    return true;
}

// ---- room ----

bool GV_Room(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_RoomIndex);
}
// The change is only requested; the main loop carries it out after the frame.
bool SV_Room(CInstance*, int, const ScriptValue* in)
{
    Command_RoomGoto(Var_Round(Var_Real(in)), 0);
    return true;
}

bool GV_RoomFirst(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, Room_First());
}
bool GV_RoomLast(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, Room_Last());
}

bool GV_TransitionKind(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_RunState.transitionKind);
}
// Room transitions are never shown, so the kind always falls back to 0.
bool SV_TransitionKind(CInstance*, int, const ScriptValue* in)
{
    g_RunState.transitionKind = Var_Round(Var_Real(in));
    g_RunnerLog->Output("BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn "
                        "SV_TransitionKind() .\n");
    g_RunState.transitionKind = 0;
    return true;
}

bool GV_TransitionSteps(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, 0);
}
bool SV_TransitionSteps(CInstance*, int, const ScriptValue*)
{
    return true;
}

bool GV_InstanceCount(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_RunRoom != nullptr ? g_RunRoom->active.count : 0);
}

// Counts every instance of the active list from its head, marked ones too.
bool GV_InstanceId(CInstance*, int arrayIndex, ScriptValue* out)
{
    int id = kNoone;
    if (g_RunRoom != nullptr && arrayIndex >= 0 && arrayIndex < g_RunRoom->active.count)
    {
        CInstance* instance = g_RunRoom->active.head;
        for (int i = 0; i < arrayIndex && instance != nullptr; ++i)
            instance = instance->next;
        if (instance != nullptr) id = instance->id;
    }
    return Var_OutReal(out, id);
}

bool GV_RoomWidth(CInstance*, int, ScriptValue* out)
{
    return ReadField(g_RunRoom, out, g_RunRoom ? g_RunRoom->width : 0);
}
bool SV_RoomWidth(CInstance*, int, const ScriptValue* in)
{
    return WriteInt<CRoom, &CRoom::width>(g_RunRoom, in);
}
bool GV_RoomHeight(CInstance*, int, ScriptValue* out)
{
    return ReadField(g_RunRoom, out, g_RunRoom ? g_RunRoom->height : 0);
}
bool SV_RoomHeight(CInstance*, int, const ScriptValue* in)
{
    return WriteInt<CRoom, &CRoom::height>(g_RunRoom, in);
}

bool GV_RoomCaption(CInstance*, int, ScriptValue* out)
{
    const char* caption =
        g_RunRoom != nullptr && !g_RunRoom->caption.empty() ? g_RunRoom->caption.c_str() : nullptr;
    return Var_OutString(out, caption);
}
// Any value that is not a string with a text leaves the caption without text.
bool SV_RoomCaption(CInstance*, int, const ScriptValue* in)
{
    if (g_RunRoom == nullptr) return false;
    const char* text = in->GetText();
    g_RunRoom->caption = text != nullptr ? text : "";
    return true;
}

bool GV_RoomSpeed(CInstance*, int, ScriptValue* out)
{
    return ReadField(g_RunRoom, out, g_RunRoom ? g_RunRoom->speed : 0);
}
bool SV_RoomSpeed(CInstance*, int, const ScriptValue* in)
{
    if (g_RunRoom == nullptr) return false;
    int32_t speed = Var_Round(Var_Real(in));
    if (speed <= 0)
    {
        Error_Report("Trying to set the room speed to a value <= 0.", false);
        return false;
    }
    g_RunRoom->speed = speed;
    return true;
}

bool GV_RoomPersistent(CInstance*, int, ScriptValue* out)
{
    return ReadField(g_RunRoom, out, g_RunRoom ? g_RunRoom->persistent : false);
}
bool SV_RoomPersistent(CInstance*, int, const ScriptValue* in)
{
    return WriteFlag<CRoom, &CRoom::persistent>(g_RunRoom, in);
}

// ---- the room colour and the background slots ----

bool GV_BackgroundColor(CInstance*, int, ScriptValue* out)
{
    return ReadField(g_RunRoom, out, g_RunRoom ? g_RunRoom->colour : 0u);
}
bool SV_BackgroundColor(CInstance*, int, const ScriptValue* in)
{
    if (g_RunRoom == nullptr) return false;
    g_RunRoom->colour = static_cast<uint32_t>(Var_Round(Var_Real(in)));
    return true;
}

bool GV_BackgroundShowColor(CInstance*, int, ScriptValue* out)
{
    return ReadField(g_RunRoom, out, g_RunRoom ? g_RunRoom->showColour : false);
}
bool SV_BackgroundShowColor(CInstance*, int, const ScriptValue* in)
{
    return WriteFlag<CRoom, &CRoom::showColour>(g_RunRoom, in);
}

// The getter and setter of one field of a numbered background or view slot.
#define QB_SLOT_FIELD(Name, Type, Slot, field, Write)                                                        \
    bool GV_##Name(CInstance*, int arrayIndex, ScriptValue* out)                                             \
    {                                                                                                        \
        Type* slot = Slot(arrayIndex);                                                                       \
        return ReadField(slot, out, slot ? slot->field : 0);                                                 \
    }                                                                                                        \
    bool SV_##Name(CInstance*, int arrayIndex, const ScriptValue* in)                                        \
    {                                                                                                        \
        return Write<Type, &Type::field>(Slot(arrayIndex), in);                                              \
    }
#define QB_BACKGROUND_FIELD(Name, field, Write)                                                              \
    QB_SLOT_FIELD(Name, CRoomBackground, BackgroundSlot, field, Write)

QB_BACKGROUND_FIELD(BackgroundVisible, visible, WriteFlag)
QB_BACKGROUND_FIELD(BackgroundForeground, foreground, WriteFlag)
QB_BACKGROUND_FIELD(BackgroundHTiled, htiled, WriteFlag)
QB_BACKGROUND_FIELD(BackgroundVTiled, vtiled, WriteFlag)
QB_BACKGROUND_FIELD(BackgroundIndex, background, WriteInt)
QB_BACKGROUND_FIELD(BackgroundX, x, WriteFloat)
QB_BACKGROUND_FIELD(BackgroundY, y, WriteFloat)
QB_BACKGROUND_FIELD(BackgroundXScale, xscale, WriteFloat)
QB_BACKGROUND_FIELD(BackgroundYScale, yscale, WriteFloat)
QB_BACKGROUND_FIELD(BackgroundHSpeed, hspeed, WriteFloat)
QB_BACKGROUND_FIELD(BackgroundVSpeed, vspeed, WriteFloat)
QB_BACKGROUND_FIELD(BackgroundAlpha, alpha, WriteFloat)
#undef QB_BACKGROUND_FIELD

// The blend reads as a signed 32-bit value, unlike the room colour.
bool GV_BackgroundBlend(CInstance*, int arrayIndex, ScriptValue* out)
{
    CRoomBackground* slot = BackgroundSlot(arrayIndex);
    return ReadField(slot, out, slot ? static_cast<int32_t>(slot->blend) : 0);
}
bool SV_BackgroundBlend(CInstance*, int arrayIndex, const ScriptValue* in)
{
    CRoomBackground* slot = BackgroundSlot(arrayIndex);
    if (slot == nullptr) return false;
    slot->blend = static_cast<uint32_t>(Var_Round(Var_Real(in)));
    return true;
}

bool GV_BackgroundWidth(CInstance*, int arrayIndex, ScriptValue* out)
{
    CBackground* background = SlotBackground(arrayIndex);
    return Var_OutReal(out, background != nullptr ? background->GetWidth() : 0);
}
bool GV_BackgroundHeight(CInstance*, int arrayIndex, ScriptValue* out)
{
    CBackground* background = SlotBackground(arrayIndex);
    return Var_OutReal(out, background != nullptr ? background->GetHeight() : 0);
}

// ---- views ----

bool GV_ViewEnabled(CInstance*, int, ScriptValue* out)
{
    return ReadField(g_RunRoom, out, g_RunRoom ? g_RunRoom->viewsEnabled : false);
}
bool SV_ViewEnabled(CInstance*, int, const ScriptValue* in)
{
    return WriteFlag<CRoom, &CRoom::viewsEnabled>(g_RunRoom, in);
}

bool GV_ViewCurrent(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_ViewCurrent);
}

#define QB_VIEW_FIELD(Name, field, Write) QB_SLOT_FIELD(Name, CView, ViewSlot, field, Write)

QB_VIEW_FIELD(ViewVisible, enabled, WriteFlag)
QB_VIEW_FIELD(ViewXView, xview, WriteFloat)
QB_VIEW_FIELD(ViewYView, yview, WriteFloat)
QB_VIEW_FIELD(ViewWView, wview, WriteFloat)
QB_VIEW_FIELD(ViewHView, hview, WriteFloat)
QB_VIEW_FIELD(ViewAngle, angle, WriteFloat)
QB_VIEW_FIELD(ViewXPort, xport, WriteInt)
QB_VIEW_FIELD(ViewYPort, yport, WriteInt)
QB_VIEW_FIELD(ViewWPort, wport, WriteInt)
QB_VIEW_FIELD(ViewHPort, hport, WriteInt)
QB_VIEW_FIELD(ViewHBorder, hborder, WriteInt)
QB_VIEW_FIELD(ViewVBorder, vborder, WriteInt)
QB_VIEW_FIELD(ViewHSpeed, hspeed, WriteInt)
QB_VIEW_FIELD(ViewVSpeed, vspeed, WriteInt)
QB_VIEW_FIELD(ViewObject, object, WriteInt)
QB_VIEW_FIELD(ViewSurfaceId, surfaceId, WriteInt)
#undef QB_VIEW_FIELD
#undef QB_SLOT_FIELD

bool GV_ApplicationSurface(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, ApplicationSurface);
}

const BuiltInRow kRoomRows[] = {
    {"room", GV_Room, SV_Room},
    {"room_first", GV_RoomFirst, nullptr},
    {"room_last", GV_RoomLast, nullptr},
    {"transition_kind", GV_TransitionKind, SV_TransitionKind},
    {"transition_steps", GV_TransitionSteps, SV_TransitionSteps},
};

const BuiltInRow kRunRoomRows[] = {
    {"instance_count", GV_InstanceCount, nullptr},
    {"instance_id", GV_InstanceId, nullptr},
    {"room_width", GV_RoomWidth, SV_RoomWidth},
    {"room_height", GV_RoomHeight, SV_RoomHeight},
    {"room_caption", GV_RoomCaption, SV_RoomCaption},
    {"room_speed", GV_RoomSpeed, SV_RoomSpeed},
    {"room_persistent", GV_RoomPersistent, SV_RoomPersistent},
    {"background_color", GV_BackgroundColor, SV_BackgroundColor},
    {"background_showcolor", GV_BackgroundShowColor, SV_BackgroundShowColor},
    {"background_colour", GV_BackgroundColor, SV_BackgroundColor},
    {"background_showcolour", GV_BackgroundShowColor, SV_BackgroundShowColor},
    {"background_visible", GV_BackgroundVisible, SV_BackgroundVisible},
    {"background_foreground", GV_BackgroundForeground, SV_BackgroundForeground},
    {"background_index", GV_BackgroundIndex, SV_BackgroundIndex},
    {"background_x", GV_BackgroundX, SV_BackgroundX},
    {"background_y", GV_BackgroundY, SV_BackgroundY},
    {"background_width", GV_BackgroundWidth, nullptr},
    {"background_height", GV_BackgroundHeight, nullptr},
    {"background_htiled", GV_BackgroundHTiled, SV_BackgroundHTiled},
    {"background_vtiled", GV_BackgroundVTiled, SV_BackgroundVTiled},
    {"background_xscale", GV_BackgroundXScale, SV_BackgroundXScale},
    {"background_yscale", GV_BackgroundYScale, SV_BackgroundYScale},
    {"background_hspeed", GV_BackgroundHSpeed, SV_BackgroundHSpeed},
    {"background_vspeed", GV_BackgroundVSpeed, SV_BackgroundVSpeed},
    {"background_blend", GV_BackgroundBlend, SV_BackgroundBlend},
    {"background_alpha", GV_BackgroundAlpha, SV_BackgroundAlpha},
    {"view_enabled", GV_ViewEnabled, SV_ViewEnabled},
    {"view_current", GV_ViewCurrent, nullptr},
    {"view_visible", GV_ViewVisible, SV_ViewVisible},
    {"view_xview", GV_ViewXView, SV_ViewXView},
    {"view_yview", GV_ViewYView, SV_ViewYView},
    {"view_wview", GV_ViewWView, SV_ViewWView},
    {"view_hview", GV_ViewHView, SV_ViewHView},
    {"view_xport", GV_ViewXPort, SV_ViewXPort},
    {"view_yport", GV_ViewYPort, SV_ViewYPort},
    {"view_wport", GV_ViewWPort, SV_ViewWPort},
    {"view_hport", GV_ViewHPort, SV_ViewHPort},
    {"view_angle", GV_ViewAngle, SV_ViewAngle},
    {"view_hborder", GV_ViewHBorder, SV_ViewHBorder},
    {"view_vborder", GV_ViewVBorder, SV_ViewVBorder},
    {"view_hspeed", GV_ViewHSpeed, SV_ViewHSpeed},
    {"view_vspeed", GV_ViewVSpeed, SV_ViewVSpeed},
    {"view_object", GV_ViewObject, SV_ViewObject},
    {"view_surface_id", GV_ViewSurfaceId, SV_ViewSurfaceId},
};

const BuiltInRow kApplicationSurfaceRows[] = {
    {"application_surface", GV_ApplicationSurface, nullptr},
};

} // namespace

const BuiltInRowTable g_RoomRows = kRoomRows;
const BuiltInRowTable g_RunRoomRows = kRunRoomRows;
const BuiltInRowTable g_ApplicationSurfaceRows = kApplicationSurfaceRows;
