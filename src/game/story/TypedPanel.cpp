/*
 * Keeps a panel's text, typed count and opacity in the instance's own variables. StartPanel must
 * run first; TypePanel then advances the count and the opacity independently. Drawing is a pair:
 * BeginPanelDraw sets the global draw alpha and returns the typed part, and EndPanelDraw must
 * follow to restore it.
 */
#include "game/story/TypedPanel.h"

#include "game/control/GameCompare.h"

namespace
{
constexpr double kFirstAlpha = 0.1;
constexpr double kAlphaStep = 0.5;
} // namespace

void StartPanel(CInstance* self, const ScriptValue& text)
{
    Var(self, var::text_to_draw) = text;
    Var(self, var::chr_) = ScriptValue::Real(1);
    Var(self, var::opac) = ScriptValue::Real(kFirstAlpha);
}

void TypePanel(CInstance* self, CInstance* other, double perStep)
{
    const double length = Real(Call(fn::string_length, self, other, Var(self, var::text_to_draw)));
    const double typed = Real(Var(self, var::chr_));
    // With 10 characters and 60 per step, chr_ goes from 1 to 61 and then stays there.
    if (Below(typed, length)) Var(self, var::chr_) = ScriptValue::Real(typed + perStep);
    const double alpha = Real(Var(self, var::opac));
    // The opacity runs 0.1, 0.6, 1.1 and stops, so full strength takes two steps.
    if (Below(alpha, 1)) Var(self, var::opac) = ScriptValue::Real(alpha + kAlphaStep);
}

UnitValue BeginPanelDraw(CInstance* self, CInstance* other)
{
    Call(fn::draw_set_alpha, self, other, Var(self, var::opac));
    return Call(fn::string_copy, self, other, Var(self, var::text_to_draw), 1, Var(self, var::chr_));
}

void EndPanelDraw(CInstance* self, CInstance* other)
{
    Call(fn::draw_set_alpha, self, other, 1);
}
