// The final score's third row: the label of the fuel-efficiency bonus.

#include "game/story/ScoreLine.h"

void qbl_Object_oFinalScore3_Create_0(CInstance* self, CInstance* other)
{
    StartScoreLine(self, other, UnitValue("BONUS- FUEL EFFICIENCY:"));
}

void qbl_Object_oFinalScore3_Step_0(CInstance* self, CInstance* other)
{
    ScoreLineStep(self, other);
}

void qbl_Object_oFinalScore3_Draw_64(CInstance* self, CInstance* other)
{
    ScoreLineDraw(self, other, ScoreColumn::Label);
}
