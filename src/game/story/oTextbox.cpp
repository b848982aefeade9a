// The in-flight text box: one line typed at the top centre of the screen,
// shown for three seconds from its creation, then faded out and gone.

#include <cmath>

#include "core/MathEpsilon.h"
#include "game/story/TypedText.h"

namespace
{
constexpr int kShownSteps = 180;
// Opacity: at creation, gained per step until full, lost per step while
// fading; at or below the gone mark the box goes.
constexpr double kTextboxStartAlpha = 0.1;
constexpr double kTextboxFadeIn = 0.5;
constexpr double kTextboxFadeOut = 0.05;
constexpr double kTextboxGoneAlpha = 0.05;
// The line's row as a share of the screen height.
constexpr double kTextboxRow = 0.15;
} // namespace

void qbl_Object_oTextbox_Create_0(CInstance* self, CInstance* other)
{
    // Without a lander nobody speaks: the box goes before it is ever drawn.
    if (Real(Call(fn::instance_number, self, other, res::oLander)) < 1)
        Call(fn::instance_destroy, self, other);
    StartTyping(self);
    Set(self, builtin::alarm, kShownSteps, 0);
    Var(self, var::fadeout) = ScriptValue::Real(0);
    Var(self, var::opac) = ScriptValue::Real(kTextboxStartAlpha);
}

void qbl_Object_oTextbox_Alarm_0(CInstance* self, CInstance*)
{
    Var(self, var::fadeout) = ScriptValue::Real(1);
}

void qbl_Object_oTextbox_Step_0(CInstance* self, CInstance* other)
{
    TypeOneStep(self, other);
    const double alpha = Real(Var(self, var::opac));
    if (std::abs(Real(Var(self, var::fadeout))) <= g_MathEpsilon)
    {
        if (alpha - 1 < -g_MathEpsilon) Var(self, var::opac) = ScriptValue::Real(alpha + kTextboxFadeIn);
    }
    else
    {
        Var(self, var::opac) = ScriptValue::Real(alpha - kTextboxFadeOut);
    }
    if (Real(Var(self, var::opac)) - kTextboxGoneAlpha <= g_MathEpsilon)
        Call(fn::instance_destroy, self, other);
}

void qbl_Object_oTextbox_Draw_64(CInstance* self, CInstance* other)
{
    Call(fn::draw_set_alpha, self, other, Var(self, var::opac));
    Run(res::ChooseFontVisitor, self, other);
    Call(fn::draw_set_halign, self, other, kAlignCentre);
    Call(fn::draw_set_colour, self, other, kWhite);
    const double width = Real(Get(self, builtin::view_wport, 0));
    const double height = Real(GetOf(res::oController, var::screen_height));
    Call(fn::draw_text, self, other, width * 0.5, height * kTextboxRow, TypedPart(self, other));
    Call(fn::draw_set_alpha, self, other, 1);
}
