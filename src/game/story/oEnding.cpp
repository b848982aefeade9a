// The ending scene's controller: a black cover fading off drifting stars,
// the four panels made on a schedule (flight Z's story takes four seconds
// longer), then the final score after 25 seconds. The first skip input makes
// the missing panels at once and speeds up their typing; the next leaves.

#include <array>

#include "game/control/GameCompare.h"
#include "game/story/StarDrift.h"

namespace
{
const GameVar fadeAlpha = InstanceVar("fadeAlpha");
const GameVar skip = InstanceVar("skip");
const GameVar screen_width = InstanceVar("screen_width");
const GameVar screen_height = InstanceVar("screen_height");
const GameVar game = GlobalVar("game");
const GameVar mutemusic = GlobalVar("mutemusic");
const FunctionNameRecord& draw_set_halign = BuiltIn("draw_set_halign");
const FunctionNameRecord& draw_set_colour = BuiltIn("draw_set_colour");
const FunctionNameRecord& draw_set_alpha = BuiltIn("draw_set_alpha");
const FunctionNameRecord& draw_rectangle = BuiltIn("draw_rectangle");
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& room_goto = BuiltIn("room_goto");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");

constexpr double kFlightZ = 5;
constexpr std::array<double, 4> kPanelSteps{20, 60, 300, 540};
constexpr std::array<double, 4> kPanelStepsZ{20, 300, 540, 780};
constexpr double kSceneSteps = 1500;
constexpr double kFadeStep = 0.01;
constexpr double kOutline = 0; // filled

void MakePanel(CInstance* self, CInstance* other, int panel)
{
    if (Truth(Call(instance_exists, self, other, panel))) return;
    Call(instance_create, self, other, Get(self, x), Get(self, y), panel);
}

void SkipInput(CInstance* self, CInstance* other)
{
    if (Equals(Real(Var(self, skip)), 1))
    {
        Run(res::Play, self, other, res::ui_cursor_select);
        Call(room_goto, self, other, res::FinalScore);
    }
    else
    {
        for (int panel = 0; panel < int(kPanelSteps.size()); ++panel)
            Set(self, alarm, 1, panel);
    }
    Var(self, skip) = ScriptValue::Real(1);
}
} // namespace

void qbl_Object_oEnding_Create_0(CInstance* self, CInstance* other)
{
    Run(res::SetupDisplay, self, other);
    Var(self, fadeAlpha) = ScriptValue::Real(1);
    Run(res::ChooseFontVisitor, self, other);
    Call(draw_set_halign, self, other, kAlignLeft);
    Call(draw_set_colour, self, other, kWhite);
    DriftStars(self);
    Var(self, skip) = ScriptValue::Real(0);
    const auto& steps = Equals(Real(Global(game)), kFlightZ) ? kPanelStepsZ : kPanelSteps;
    for (int panel = 0; panel < int(steps.size()); ++panel)
        Set(self, alarm, steps[size_t(panel)], panel);
    Set(self, alarm, kSceneSteps, 9);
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
    Call(room_goto, self, other, res::FinalScore);
}

void qbl_Object_oEnding_Step_0(CInstance* self, CInstance*)
{
    const double alpha = Real(Var(self, fadeAlpha));
    if (Above(alpha, 0)) Var(self, fadeAlpha) = ScriptValue::Real(alpha - kFadeStep);
}

void qbl_Object_oEnding_Draw_64(CInstance* self, CInstance* other)
{
    const double alpha = Real(Var(self, fadeAlpha));
    if (!Above(alpha, 0)) return;
    Call(draw_set_alpha, self, other, alpha);
    Call(draw_set_colour, self, other, kBlack);
    // The whole screen: a fixed square would leave a hard edge of bright
    // stars beside it on a larger window.
    Call(draw_rectangle, self, other, 0, 0, Var(self, screen_width), Var(self, screen_height), kOutline);
    Call(draw_set_alpha, self, other, 1);
    Call(draw_set_colour, self, other, kWhite);
}

void qbl_Object_oEnding_KeyPress_13(CInstance* self, CInstance* other)
{
    SkipInput(self, other);
}
void qbl_Object_oEnding_KeyPress_27(CInstance* self, CInstance* other)
{
    SkipInput(self, other);
}
void qbl_Object_oEnding_KeyPress_32(CInstance* self, CInstance* other)
{
    SkipInput(self, other);
}
void qbl_Object_oEnding_KeyPress_65(CInstance* self, CInstance* other)
{
    SkipInput(self, other);
}
void qbl_Object_oEnding_KeyPress_90(CInstance* self, CInstance* other)
{
    SkipInput(self, other);
}

// The music's mute state, for this run only.
void qbl_Object_oEnding_KeyPress_77(CInstance* self, CInstance* other)
{
    const double muted = Real(Global(mutemusic));
    if (Equals(muted, 1))
    {
        Global(mutemusic) = ScriptValue::Real(0);
        Run(res::UnmuteMusic, self, other);
    }
    else if (Equals(muted, 0))
    {
        Global(mutemusic) = ScriptValue::Real(1);
        Run(res::MuteMusic, self, other);
    }
}
