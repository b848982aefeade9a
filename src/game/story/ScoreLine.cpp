/*
 * Types out one line of the final score with the TypedPanel typewriter. StartScoreLine stores the
 * text and resets the counters, so it must run before the step and the draw, which read them. The
 * step moves the typing on, and the draw places what is typed so far.
 */
#include "game/story/ScoreLine.h"

#include "game/story/TypedPanel.h"

namespace
{
const GameVar yy = InstanceVar("yy");
const GameVar wLeftAlign = InstanceVar("wLeftAlign");
const GameVar wRightAlign = InstanceVar("wRightAlign");
const FunctionNameRecord& string = BuiltIn("string");
const FunctionNameRecord& draw_text = BuiltIn("draw_text");

constexpr double kTypingSpeed = 0.5;
} // namespace

void StartScoreLine(CInstance* self, CInstance* other, const ScriptValue& text)
{
    // Converted once here, because the typewriter later measures and cuts the value as a string.
    StartPanel(self, Call(string, self, other, text));
}

void ScoreLineStep(CInstance* self, CInstance* other)
{
    TypePanel(self, other, kTypingSpeed);
}

void ScoreLineDraw(CInstance* self, CInstance* other, ScoreColumn column)
{
    DrawPanel(self, other,
              [&](const UnitValue& shown)
              {
                  // The column comes from the controller at draw time, while the height is the
                  // line's own.
                  const UnitValue x =
                      GetOf(res::oFinalScore, column == ScoreColumn::Label ? wLeftAlign : wRightAlign);
                  Call(draw_text, self, other, x, Var(self, yy), shown);
              });
}
