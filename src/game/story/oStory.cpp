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
constexpr double kNoCursor = -1; // cr_none
constexpr int kStorySteps = 1100;
constexpr double kFadeStep = 0.05;
constexpr double kOutline = 0; // a filled rectangle

// On a first play the tutorial comes before any flight.
void LeaveStory(CInstance* self, CInstance* other)
{
    const int room = std::abs(Real(Global(global::clearedTotal))) <= g_MathEpsilon
                         ? res::Tutorial
                         : FlightRoom(Real(Global(global::game)));
    if (room >= 0) Call(fn::room_goto, self, other, room);
}

} // namespace

void Story_SkipInput(CInstance* self, CInstance* other)
{
    if (Truth(Var(self, var::skip)))
    {
        Run(res::Play, self, other, res::ui_cursor_select);
        LeaveStory(self, other);
    }
    else
    {
        SetOf(res::oTextboxStory, var::chr_,
              ScriptValue::Real(Real(GetOf(res::oTextboxStory, var::chr_)) + 1000));
    }
    Var(self, var::skip) = ScriptValue::Real(1);
}

void qbl_Object_oStory_Create_0(CInstance* self, CInstance* other)
{
    Run(res::SetupDisplay, self, other);
    Call(fn::window_set_cursor, self, other, kNoCursor);
    Var(self, var::fadeAlpha) = ScriptValue::Real(1);
    Var(self, var::col) = Call(fn::make_colour_rgb, self, other, 10, 0, 34);
    Run(res::ChooseFontVisitor, self, other);
    Call(fn::draw_set_halign, self, other, kAlignLeft);
    Call(fn::draw_set_colour, self, other, kWhite);
    DriftStars(self);
    Var(self, var::skip) = ScriptValue::Real(0);
    Set(self, builtin::alarm, 1, 0);
    Set(self, builtin::alarm, kStorySteps, 9);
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
    const double alpha = Real(Var(self, var::fadeAlpha));
    if (alpha > g_MathEpsilon) Var(self, var::fadeAlpha) = ScriptValue::Real(alpha - kFadeStep);
}

void qbl_Object_oStory_Draw_0(CInstance* self, CInstance* other)
{
    const double alpha = Real(Var(self, var::fadeAlpha));
    if (!(alpha > g_MathEpsilon)) return;
    Call(fn::draw_set_alpha, self, other, alpha);
    Call(fn::draw_set_colour, self, other, Var(self, var::col));
    Call(fn::draw_rectangle, self, other, 0, 0, Get(self, builtin::view_wport, 0),
         Get(self, builtin::view_hport, 0), kOutline);
    Call(fn::draw_set_alpha, self, other, 1);
}
void qbl_Object_oStory_KeyPress_77(CInstance* self, CInstance* other)
{
    Run(res::MuteToggle, self, other);
}
