// The fuel-efficiency amount shown. It is worked out from a larger pool than the bonus the total counts (the
// final score controller adds that one), so with fuel to spare the row shows more than the total holds.

#include "game/story/FlightResults.h"
#include "game/story/ScoreLine.h"

namespace
{
constexpr double kShownPool = 75000000;
}

void qbl_Object_oFinalScore3b_Create_0(CInstance* self, CInstance* other)
{
    StartScoreLine(self, other, UnitValue(FuelEfficiencyBonus(self, other, kShownPool)));
}

void qbl_Object_oFinalScore3b_Step_0(CInstance* self, CInstance* other)
{
    ScoreLineStep(self, other);
}

void qbl_Object_oFinalScore3b_Draw_64(CInstance* self, CInstance* other)
{
    ScoreLineDraw(self, other, ScoreColumn::Amount);
}
