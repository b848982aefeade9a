/*
 * Types out a line of global str_ by moving a character counter, chr_, along it. StartTyping must
 * run first, since the step and the draw read line and chr_. The text is not copied, so replacing
 * the element midway changes what is shown while chr_ keeps its count.
 */
#include "game/story/TypedText.h"

#include <cmath>

#include "core/MathEpsilon.h"

namespace
{
constexpr double kTypedCharsPerStep = 0.5; // the typing speed of every typed line
const ScriptValue& ShownText(CInstance* self)
{
    return Global(global::str_)[Int(Var(self, var::line))];
}
} // namespace

void StartTyping(CInstance* self)
{
    Var(self, var::line) = ScriptValue::Real(0);
    Var(self, var::chr_) = ScriptValue::Real(1);
}

void TypeOneStep(CInstance* self, CInstance* other)
{
    const double length = Real(Call(fn::string_length, self, other, ShownText(self)));
    const double typed = Real(Var(self, var::chr_));
    if (typed - length >= -g_MathEpsilon) return;
    Var(self, var::chr_) = ScriptValue::Real(typed + kTypedCharsPerStep);
    // The fraction is cut off before the test, so 2 and 2.5 both tick while 3 and 3.5 do not.
    if (int(std::trunc(typed + kTypedCharsPerStep)) % 2 == 0)
        Run(res::PlayUI, self, other, res::ui_pilot_typing);
}

UnitValue TypedPart(CInstance* self, CInstance* other)
{
    return Call(fn::string_copy, self, other, ShownText(self), 1, Var(self, var::chr_));
}
