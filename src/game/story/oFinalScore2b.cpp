// The amount of the Planet X bonus.

#include "game/story/ScoreLine.h"

// Shows a fixed text in the amount column; the total gets its 20000 from kPlanetXBonus in
// oFinalScore.cpp, so change both together.
void qbl_Object_oFinalScore2b_Create_0(CInstance* self, CInstance* other)
{
    StartScoreLine(self, other, UnitValue("20000"));
}

void qbl_Object_oFinalScore2b_Step_0(CInstance* self, CInstance* other)
{
    ScoreLineStep(self, other);
}

void qbl_Object_oFinalScore2b_Draw_64(CInstance* self, CInstance* other)
{
    ScoreLineDraw(self, other, ScoreColumn::Amount);
}
