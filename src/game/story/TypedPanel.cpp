#include "game/story/TypedPanel.h"

#include "game/control/GameCompare.h"

namespace
{
const GameVar text_to_draw = InstanceVar("text_to_draw");
const GameVar chr_ = InstanceVar("chr_");
const GameVar opac = InstanceVar("opac");
const FunctionNameRecord& string_length = BuiltIn("string_length");
const FunctionNameRecord& string_copy = BuiltIn("string_copy");
const FunctionNameRecord& draw_set_alpha = BuiltIn("draw_set_alpha");

constexpr double kFirstAlpha = 0.1;
constexpr double kAlphaStep = 0.5;
} // namespace

void StartPanel(CInstance* self, const ScriptValue& text)
{
    Var(self, text_to_draw) = text;
    Var(self, chr_) = ScriptValue::Real(1);
    Var(self, opac) = ScriptValue::Real(kFirstAlpha);
}

void TypePanel(CInstance* self, CInstance* other, double perStep)
{
    const double length = Real(Call(string_length, self, other, Var(self, text_to_draw)));
    const double typed = Real(Var(self, chr_));
    if (Below(typed, length)) Var(self, chr_) = ScriptValue::Real(typed + perStep);
    const double alpha = Real(Var(self, opac));
    if (Below(alpha, 1)) Var(self, opac) = ScriptValue::Real(alpha + kAlphaStep);
}

UnitValue BeginPanelDraw(CInstance* self, CInstance* other)
{
    Call(draw_set_alpha, self, other, Var(self, opac));
    return Call(string_copy, self, other, Var(self, text_to_draw), 1, Var(self, chr_));
}

void EndPanelDraw(CInstance* self, CInstance* other)
{
    Call(draw_set_alpha, self, other, 1);
}
