// After the lander is lost: the flight's points go to its leaderboard once,
// and "FINAL SCORE: " with the points fades in at the screen's centre over
// the black cover until the flight's room starts again.

#include <string>

#include "game/GameUnit.h"

namespace
{
constexpr double kFadeStep = 0.005;
} // namespace

void qbl_Object_oDrawEndScore_Create_0(CInstance* self, CInstance* other)
{
    Var(self, var::my_alpha) = ScriptValue::Real(0);
    Run(res::SubmitScore, self, other);
}

// Compared exactly: the fade has no use for the game's tolerance, and it
// needs 200 steps to reach 1, longer than the overlay usually stands.
void qbl_Object_oDrawEndScore_Step_0(CInstance* self, CInstance*)
{
    const double alpha = Real(Var(self, var::my_alpha));
    Var(self, var::my_alpha) = ScriptValue::Real(alpha < 1 ? alpha + kFadeStep : 1);
}

void qbl_Object_oDrawEndScore_Draw_64(CInstance* self, CInstance* other)
{
    Run(res::ChooseFontVisitor, self, other);
    Call(fn::draw_set_colour, self, other, kWhite);
    Call(fn::draw_set_alpha, self, other, Var(self, var::my_alpha));
    Call(fn::draw_set_halign, self, other, kAlignCentre);
    const UnitValue score = Call(fn::string, self, other, Global(global::points));
    const std::string text = std::string("FINAL SCORE: ") + (score.GetText() ? score.GetText() : "");
    Call(fn::draw_text, self, other, Real(Get(self, builtin::view_wport, 0)) * 0.5,
         Real(Get(self, builtin::view_hport, 0)) * 0.5, text.c_str());
    Call(fn::draw_set_alpha, self, other, 1);
}
