#include "game/story/TutorialPage.h"

#include <cmath>

#include "core/MathEpsilon.h"

namespace
{
const GameVar fadeAlpha = InstanceVar("fadeAlpha");
const GameVar skip = InstanceVar("skip");
const GameVar screen_width = InstanceVar("screen_width");
const GameVar screen_height = InstanceVar("screen_height");
const GameVar desktop = GlobalVar("desktop");
const GameVar retinadesktop = GlobalVar("retinadesktop");
const FunctionNameRecord& draw_set_alpha = BuiltIn("draw_set_alpha");
const FunctionNameRecord& draw_set_colour = BuiltIn("draw_set_colour");
const FunctionNameRecord& draw_rectangle = BuiltIn("draw_rectangle");
const FunctionNameRecord& room_goto = BuiltIn("room_goto");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& sprite_width = BuiltInVar("sprite_width");
const VariableNameRecord& sprite_height = BuiltInVar("sprite_height");

constexpr int kArmingSteps = 7;
constexpr double kFadeStep = 0.05;
constexpr double kFilled = 0;

bool IsOne(const ScriptValue& value)
{
    return std::abs(Real(value) - 1) <= g_MathEpsilon;
}
} // namespace

void PageCreate(CInstance* self, CInstance* other)
{
    Run(res::SetupDisplay, self, other);
    if (IsOne(Global(retinadesktop)))
    {
        Set(self, image_xscale, 2);
        Set(self, image_yscale, 2);
    }
    if (IsOne(Global(desktop)))
    {
        Set(self, x, Real(Var(self, screen_width)) * 0.5 - Real(Get(self, sprite_width)) * 0.5);
        Set(self, y, Real(Var(self, screen_height)) * 0.5 - Real(Get(self, sprite_height)) * 0.5);
    }
    Var(self, fadeAlpha) = ScriptValue::Real(1);
    Var(self, skip) = ScriptValue::Real(0);
    Set(self, alarm, kArmingSteps, 1);
}

void PageArm(CInstance* self)
{
    Var(self, skip) = ScriptValue::Real(1);
}

void PageFade(CInstance* self)
{
    const double alpha = Real(Var(self, fadeAlpha));
    if (alpha > g_MathEpsilon) Var(self, fadeAlpha) = ScriptValue::Real(alpha - kFadeStep);
}

void PageDrawCover(CInstance* self, CInstance* other)
{
    const double alpha = Real(Var(self, fadeAlpha));
    if (!(alpha > g_MathEpsilon)) return;
    Call(draw_set_alpha, self, other, alpha);
    Call(draw_set_colour, self, other, kBlack);
    Call(draw_rectangle, self, other, 0, 0, Real(Var(self, screen_width)), Real(Var(self, screen_height)),
         kFilled);
    Call(draw_set_alpha, self, other, 1);
}

void PageAdvance(CInstance* self, CInstance* other, int room)
{
    if (!IsOne(Var(self, skip)))
    {
        PageArm(self);
        return;
    }
    Run(res::Play, self, other, res::ui_cursor_select);
    if (room >= 0) Call(room_goto, self, other, room);
}
