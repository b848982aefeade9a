// The sixteen lines of the final score, a label and an amount for each row:
// a typed text (half a character a step) at the line's yy, drawn in the
// controller's label or amount column. Amounts are left-aligned at their
// column, as all text of the room. A line takes what it shows when it is
// made, so an amount is the tally as it stood when its row appeared.

#include "game/story/FlightResults.h"
#include "game/story/TypedPanel.h"

namespace
{
constexpr double kTypingSpeed = 0.5;
// The fuel row's pool is half as large again as that of the bonus the final
// score controller counts, so the row shows about half as much again as the
// total holds for it.
constexpr double kShownFuelPool = 75000000;

UnitValue Points(CInstance*, CInstance*)
{
    return Global(global::points);
}
UnitValue ShownFuelBonus(CInstance* self, CInstance* other)
{
    return UnitValue(FuelEfficiencyBonus(self, other, kShownFuelPool));
}
UnitValue FinalScore(CInstance*, CInstance*)
{
    return Global(global::finalscore);
}

// What a line shows: a fixed text, or a value taken when the line is made.
struct LineText
{
    constexpr LineText(const char* text) : fixed(text) {}
    constexpr LineText(UnitValue (*value)(CInstance*, CInstance*)) : made(value) {}

    const char* fixed = nullptr;
    UnitValue (*made)(CInstance*, CInstance*) = nullptr;
};

enum class Column
{
    Label,
    Amount
};

// A number becomes its text as `string` writes it.
void StartLine(CInstance* self, CInstance* other, LineText text)
{
    StartPanel(self,
               Call(fn::string, self, other, text.made ? text.made(self, other) : UnitValue(text.fixed)));
}

void DrawLine(CInstance* self, CInstance* other, Column column)
{
    DrawPanel(self, other,
              [&](const UnitValue& shown)
              {
                  const UnitValue x =
                      GetOf(res::oFinalScore, column == Column::Label ? var::wLeftAlign : var::wRightAlign);
                  Call(fn::draw_text, self, other, x, Var(self, var::yy), shown);
              });
}
} // namespace

#define FINAL_SCORE_LINE(object, text, column)                                                               \
    void qbl_Object_##object##_Create_0(CInstance* self, CInstance* other)                                   \
    {                                                                                                        \
        StartLine(self, other, text);                                                                        \
    }                                                                                                        \
    void qbl_Object_##object##_Step_0(CInstance* self, CInstance* other)                                     \
    {                                                                                                        \
        TypePanel(self, other, kTypingSpeed);                                                                \
    }                                                                                                        \
    void qbl_Object_##object##_Draw_64(CInstance* self, CInstance* other)                                    \
    {                                                                                                        \
        DrawLine(self, other, Column::column);                                                               \
    }

FINAL_SCORE_LINE(oFinalScore1, "BASE SCORE:", Label)
FINAL_SCORE_LINE(oFinalScore1b, Points, Amount)
FINAL_SCORE_LINE(oFinalScore2, "BONUS- TERRAFORMED PLANET X:", Label)
FINAL_SCORE_LINE(oFinalScore2b, "20000", Amount)
FINAL_SCORE_LINE(oFinalScore3, "BONUS- FUEL EFFICIENCY:", Label)
FINAL_SCORE_LINE(oFinalScore3b, ShownFuelBonus, Amount)
FINAL_SCORE_LINE(oFinalScore4, "BONUS- ALL RESOURCES TERRAFORMED:", Label)
FINAL_SCORE_LINE(oFinalScore4b, "20000", Amount)
FINAL_SCORE_LINE(oFinalScore5, "BONUS- ALL HUMANS RESCUED:", Label)
FINAL_SCORE_LINE(oFinalScore5b, "10000", Amount)
FINAL_SCORE_LINE(oFinalScore6, "BONUS- GALACTIC NEIGHBOR:", Label)
FINAL_SCORE_LINE(oFinalScore6b, "25000", Amount)
FINAL_SCORE_LINE(oFinalScore7, "BONUS- WITHOUT A SCRATCH:", Label)
FINAL_SCORE_LINE(oFinalScore7b, "50000", Amount)
FINAL_SCORE_LINE(oFinalTotalScore, "TOTAL SCORE:", Label)
FINAL_SCORE_LINE(oFinalTotalScoreb, FinalScore, Amount)
