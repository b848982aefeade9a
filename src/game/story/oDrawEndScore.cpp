// After the lander is lost: the flight's points go to its leaderboard once,
// and "FINAL SCORE: " with the points fades in at the screen's centre over
// the black cover until the flight's room starts again.

#include <string>

#include "game/GameUnit.h"

namespace
{
const GameVar my_alpha = InstanceVar("my_alpha");
const GameVar points = GlobalVar("points");
const FunctionNameRecord& string = BuiltIn("string");
const FunctionNameRecord& draw_set_colour = BuiltIn("draw_set_colour");
const FunctionNameRecord& draw_set_alpha = BuiltIn("draw_set_alpha");
const FunctionNameRecord& draw_set_halign = BuiltIn("draw_set_halign");
const FunctionNameRecord& draw_text = BuiltIn("draw_text");
const VariableNameRecord& view_wport = BuiltInVar("view_wport");
const VariableNameRecord& view_hport = BuiltInVar("view_hport");

constexpr double kFadeStep = 0.005;
} // namespace

void qbl_Object_oDrawEndScore_Create_0(CInstance* self, CInstance* other)
{
    Var(self, my_alpha) = ScriptValue::Real(0);
    Run(res::SubmitScore, self, other);
}

// Compared exactly: the fade has no use for the game's tolerance, and it
// needs 200 steps to reach 1, longer than the overlay usually stands.
void qbl_Object_oDrawEndScore_Step_0(CInstance* self, CInstance*)
{
    const double alpha = Real(Var(self, my_alpha));
    Var(self, my_alpha) = ScriptValue::Real(alpha < 1 ? alpha + kFadeStep : 1);
}

void qbl_Object_oDrawEndScore_Draw_64(CInstance* self, CInstance* other)
{
    Run(res::ChooseFontVisitor, self, other);
    Call(draw_set_colour, self, other, kWhite);
    Call(draw_set_alpha, self, other, Var(self, my_alpha));
    Call(draw_set_halign, self, other, kAlignCentre);
    const UnitValue score = Call(string, self, other, Global(points));
    const std::string text = std::string("FINAL SCORE: ") + (score.GetText() ? score.GetText() : "");
    Call(draw_text, self, other, Real(Get(self, view_wport, 0)) * 0.5, Real(Get(self, view_hport, 0)) * 0.5,
         text.c_str());
    Call(draw_set_alpha, self, other, 1);
}
