// The opening story: the narration typed over drifting stars after a fade-in
// from dark violet. The first skip input shows the whole text, the second
// leaves; without input the story leaves by itself after 1100 steps, to the
// tutorial on a first play and to the chosen flight otherwise.

#include <cmath>

#include "core/MathEpsilon.h"
#include "game/story/FlightRoom.h"
#include "game/story/StarDrift.h"
#include "game/story/TypedText.h"

namespace
{
const GameVar fadeAlpha = InstanceVar("fadeAlpha");
const GameVar col = InstanceVar("col");
const GameVar skip = InstanceVar("skip");
const GameVar chr_ = InstanceVar("chr_");
const GameVar clearedTotal = GlobalVar("clearedTotal");
const GameVar game = GlobalVar("game");
const FunctionNameRecord& window_set_cursor = BuiltIn("window_set_cursor");
const FunctionNameRecord& make_colour_rgb = BuiltIn("make_colour_rgb");
const FunctionNameRecord& draw_set_halign = BuiltIn("draw_set_halign");
const FunctionNameRecord& draw_set_colour = BuiltIn("draw_set_colour");
const FunctionNameRecord& draw_set_alpha = BuiltIn("draw_set_alpha");
const FunctionNameRecord& draw_rectangle = BuiltIn("draw_rectangle");
const FunctionNameRecord& room_goto = BuiltIn("room_goto");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& view_wport = BuiltInVar("view_wport");
const VariableNameRecord& view_hport = BuiltInVar("view_hport");

constexpr double kNoCursor = -1; // cr_none
constexpr int kStorySteps = 1100;
constexpr double kFadeStep = 0.05;
constexpr double kOutline = 0; // a filled rectangle

// On a first play the tutorial comes before any flight.
void LeaveStory(CInstance* self, CInstance* other)
{
    const int room = std::abs(Real(Global(clearedTotal))) <= g_MathEpsilon ? res::Tutorial
                                                                           : FlightRoom(Real(Global(game)));
    if (room >= 0) Call(room_goto, self, other, room);
}

void SkipInput(CInstance* self, CInstance* other)
{
    if (Truth(Var(self, skip)))
    {
        Run(res::Play, self, other, res::ui_cursor_select);
        LeaveStory(self, other);
    }
    else
    {
        SetOf(res::oTextboxStory, chr_, ScriptValue::Real(Real(GetOf(res::oTextboxStory, chr_)) + 1000));
    }
    Var(self, skip) = ScriptValue::Real(1);
}
} // namespace

void qbl_Object_oStory_Create_0(CInstance* self, CInstance* other)
{
    Run(res::SetupDisplay, self, other);
    Call(window_set_cursor, self, other, kNoCursor);
    Var(self, fadeAlpha) = ScriptValue::Real(1);
    Var(self, col) = Call(make_colour_rgb, self, other, 10, 0, 34);
    Run(res::ChooseFontVisitor, self, other);
    Call(draw_set_halign, self, other, kAlignLeft);
    Call(draw_set_colour, self, other, kWhite);
    DriftStars(self);
    Var(self, skip) = ScriptValue::Real(0);
    Set(self, alarm, 1, 0);
    Set(self, alarm, kStorySteps, 9);
}

void qbl_Object_oStory_Alarm_0(CInstance* self, CInstance* other)
{
    Run(res::dialogStory, self, other);
}

void qbl_Object_oStory_Alarm_9(CInstance* self, CInstance* other)
{
    LeaveStory(self, other);
}

void qbl_Object_oStory_Step_0(CInstance* self, CInstance*)
{
    const double alpha = Real(Var(self, fadeAlpha));
    if (alpha > g_MathEpsilon) Var(self, fadeAlpha) = ScriptValue::Real(alpha - kFadeStep);
}

void qbl_Object_oStory_Draw_0(CInstance* self, CInstance* other)
{
    const double alpha = Real(Var(self, fadeAlpha));
    if (!(alpha > g_MathEpsilon)) return;
    Call(draw_set_alpha, self, other, alpha);
    Call(draw_set_colour, self, other, Var(self, col));
    Call(draw_rectangle, self, other, 0, 0, Get(self, view_wport, 0), Get(self, view_hport, 0), kOutline);
    Call(draw_set_alpha, self, other, 1);
}

void qbl_Object_oStory_KeyPress_13(CInstance* self, CInstance* other)
{
    SkipInput(self, other);
}
void qbl_Object_oStory_KeyPress_27(CInstance* self, CInstance* other)
{
    SkipInput(self, other);
}
void qbl_Object_oStory_KeyPress_32(CInstance* self, CInstance* other)
{
    SkipInput(self, other);
}
void qbl_Object_oStory_KeyPress_65(CInstance* self, CInstance* other)
{
    SkipInput(self, other);
}
void qbl_Object_oStory_KeyPress_90(CInstance* self, CInstance* other)
{
    SkipInput(self, other);
}
void qbl_Object_oStory_KeyPress_77(CInstance* self, CInstance* other)
{
    Run(res::MuteToggle, self, other);
}
