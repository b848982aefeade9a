// The ending scene's controller: a black cover fading off drifting stars,
// the four panels made on a schedule (flight Z's story takes four seconds
// longer), then the final score after 25 seconds. The first skip input makes
// the missing panels at once and speeds up their typing; the next leaves.

#include <array>

#include "game/control/GameCompare.h"
#include "game/story/StarDrift.h"

namespace
{
constexpr double kFlightZ = 5;
constexpr std::array<double, 4> kPanelSteps{20, 60, 300, 540};
constexpr std::array<double, 4> kPanelStepsZ{20, 300, 540, 780};
constexpr double kSceneSteps = 1500;
constexpr double kFadeStep = 0.01;
constexpr double kOutline = 0; // filled

void MakePanel(CInstance* self, CInstance* other, int panel)
{
    if (Truth(Call(fn::instance_exists, self, other, panel))) return;
    Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), panel);
}

} // namespace

void Ending_SkipInput(CInstance* self, CInstance* other)
{
    if (Equals(Real(Var(self, var::skip)), 1))
    {
        Run(res::Play, self, other, res::ui_cursor_select);
        Call(fn::room_goto, self, other, res::FinalScore);
    }
    else
    {
        for (int panel = 0; panel < int(kPanelSteps.size()); ++panel)
            Set(self, builtin::alarm, 1, panel);
    }
    Var(self, var::skip) = ScriptValue::Real(1);
}

void qbl_Object_oEnding_Create_0(CInstance* self, CInstance* other)
{
    Run(res::SetupDisplay, self, other);
    Var(self, var::fadeAlpha) = ScriptValue::Real(1);
    Run(res::ChooseFontVisitor, self, other);
    Call(fn::draw_set_halign, self, other, kAlignLeft);
    Call(fn::draw_set_colour, self, other, kWhite);
    DriftStars(self);
    Var(self, var::skip) = ScriptValue::Real(0);
    const auto& steps = Equals(Real(Global(global::game)), kFlightZ) ? kPanelStepsZ : kPanelSteps;
    for (int panel = 0; panel < int(steps.size()); ++panel)
        Set(self, builtin::alarm, steps[size_t(panel)], panel);
    Set(self, builtin::alarm, kSceneSteps, 9);
}

void qbl_Object_oEnding_Alarm_0(CInstance* self, CInstance* other)
{
    MakePanel(self, other, res::oEnding1);
}
void qbl_Object_oEnding_Alarm_1(CInstance* self, CInstance* other)
{
    MakePanel(self, other, res::oEnding2);
}
void qbl_Object_oEnding_Alarm_2(CInstance* self, CInstance* other)
{
    MakePanel(self, other, res::oEnding3);
}
void qbl_Object_oEnding_Alarm_3(CInstance* self, CInstance* other)
{
    MakePanel(self, other, res::oEnding4);
}

void qbl_Object_oEnding_Alarm_9(CInstance* self, CInstance* other)
{
    Call(fn::room_goto, self, other, res::FinalScore);
}

void qbl_Object_oEnding_Step_0(CInstance* self, CInstance*)
{
    const double alpha = Real(Var(self, var::fadeAlpha));
    if (Above(alpha, 0)) Var(self, var::fadeAlpha) = ScriptValue::Real(alpha - kFadeStep);
}

void qbl_Object_oEnding_Draw_64(CInstance* self, CInstance* other)
{
    const double alpha = Real(Var(self, var::fadeAlpha));
    if (!Above(alpha, 0)) return;
    Call(fn::draw_set_alpha, self, other, alpha);
    Call(fn::draw_set_colour, self, other, kBlack);
    // The whole screen: a fixed square would leave a hard edge of bright
    // stars beside it on a larger window.
    Call(fn::draw_rectangle, self, other, 0, 0, Var(self, var::screen_width), Var(self, var::screen_height),
         kOutline);
    Call(fn::draw_set_alpha, self, other, 1);
    Call(fn::draw_set_colour, self, other, kWhite);
}

// The music's mute state, for this run only.
void qbl_Object_oEnding_KeyPress_77(CInstance* self, CInstance* other)
{
    const double muted = Real(Global(global::mutemusic));
    if (Equals(muted, 1))
    {
        Global(global::mutemusic) = ScriptValue::Real(0);
        Run(res::UnmuteMusic, self, other);
    }
    else if (Equals(muted, 0))
    {
        Global(global::mutemusic) = ScriptValue::Real(1);
        Run(res::MuteMusic, self, other);
    }
}
