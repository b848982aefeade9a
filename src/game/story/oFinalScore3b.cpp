// The fuel-efficiency amount shown. It comes from a pool half as large again
// as that of the bonus the final score controller counts, so the row shows
// about half as much again as the total holds for it.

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
