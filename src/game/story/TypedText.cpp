#include "game/story/TypedText.h"

#include <cmath>

#include "core/MathEpsilon.h"

namespace
{
const GameVar chr_ = InstanceVar("chr_");
const GameVar line = InstanceVar("line");
const GameVar str_ = GlobalVar("str_");
const FunctionNameRecord& string_length = BuiltIn("string_length");
const FunctionNameRecord& string_copy = BuiltIn("string_copy");

const ScriptValue& ShownText(CInstance* self)
{
    return Global(str_)[Int(Var(self, line))];
}
} // namespace

void StartTyping(CInstance* self)
{
    Var(self, line) = ScriptValue::Real(0);
    Var(self, chr_) = ScriptValue::Real(1);
}

void TypeOneStep(CInstance* self, CInstance* other)
{
    const double length = Real(Call(string_length, self, other, ShownText(self)));
    const double typed = Real(Var(self, chr_));
    if (typed - length >= -g_MathEpsilon) return;
    Var(self, chr_) = ScriptValue::Real(typed + 0.5);
    if (int(std::trunc(typed + 0.5)) % 2 == 0) Run(res::PlayUI, self, other, res::ui_pilot_typing);
}

UnitValue TypedPart(CInstance* self, CInstance* other)
{
    return Call(string_copy, self, other, ShownText(self), 1, Var(self, chr_));
}
