/*
 * Runs a full-screen picture page from its creation to its exit. PageCreate places the picture,
 * makes the black cover opaque and clears skip; PageFade then thins the cover that PageDrawCover
 * paints. PageArm, called directly or by a first PageAdvance, sets skip to 1, and a later
 * PageAdvance leaves. PageCreate must run first, since the others depend on the variables it sets.
 */
#include "game/story/TutorialPage.h"

#include <cmath>

#include "core/MathEpsilon.h"

namespace
{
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
    if (IsOne(Global(global::retinadesktop)))
    {
        // The scale must be set before the centring below, because sprite_width and sprite_height
        // include it.
        Set(self, builtin::image_xscale, 2);
        Set(self, builtin::image_yscale, 2);
    }
    if (IsOne(Global(global::desktop)))
    {
        // A screen 1920 wide and a sprite 800 wide give 960 - 400 = 560.
        Set(self, builtin::x,
            Real(Var(self, var::screen_width)) * 0.5 - Real(Get(self, builtin::sprite_width)) * 0.5);
        Set(self, builtin::y,
            Real(Var(self, var::screen_height)) * 0.5 - Real(Get(self, builtin::sprite_height)) * 0.5);
    }
    Var(self, var::fadeAlpha) = ScriptValue::Real(1);
    Var(self, var::skip) = ScriptValue::Real(0);
    Set(self, builtin::alarm, kArmingSteps, 1);
}

void PageArm(CInstance* self)
{
    Var(self, var::skip) = ScriptValue::Real(1);
}

void PageFade(CInstance* self)
{
    const double alpha = Real(Var(self, var::fadeAlpha));
    // From 1 the cover needs about 20 steps to clear; the epsilon keeps a rounding remainder from
    // counting as still visible.
    if (alpha > g_MathEpsilon) Var(self, var::fadeAlpha) = ScriptValue::Real(alpha - kFadeStep);
}

void PageDrawCover(CInstance* self, CInstance* other)
{
    const double alpha = Real(Var(self, var::fadeAlpha));
    if (!(alpha > g_MathEpsilon)) return;
    Call(fn::draw_set_alpha, self, other, alpha);
    Call(fn::draw_set_colour, self, other, kBlack);
    Call(fn::draw_rectangle, self, other, 0, 0, Real(Var(self, var::screen_width)),
         Real(Var(self, var::screen_height)), kFilled);
    // Draw alpha is global state, so without this reset later drawing would stay faded.
    Call(fn::draw_set_alpha, self, other, 1);
}

void PageAdvance(CInstance* self, CInstance* other, int room)
{
    // The first input ends here, so it neither plays the sound nor changes the room.
    if (!IsOne(Var(self, var::skip)))
    {
        PageArm(self);
        return;
    }
    Run(res::Play, self, other, res::ui_cursor_select);
    if (room >= 0) Call(fn::room_goto, self, other, room);
}
