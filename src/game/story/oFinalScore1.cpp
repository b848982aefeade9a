// The final score's first row: the label of the flight's own points.

#include "game/story/ScoreLine.h"

void qbl_Object_oFinalScore1_Create_0(CInstance* self, CInstance* other)
{
    StartScoreLine(self, other, UnitValue("BASE SCORE:"));
}

void qbl_Object_oFinalScore1_Step_0(CInstance* self, CInstance* other)
{
    ScoreLineStep(self, other);
}

void qbl_Object_oFinalScore1_Draw_64(CInstance* self, CInstance* other)
{
    ScoreLineDraw(self, other, ScoreColumn::Label);
}
