// The final score's row of the undamaged bonus: its label.

#include "game/story/ScoreLine.h"

void qbl_Object_oFinalScore7_Create_0(CInstance* self, CInstance* other)
{
    StartScoreLine(self, other, UnitValue("BONUS- WITHOUT A SCRATCH:"));
}

void qbl_Object_oFinalScore7_Step_0(CInstance* self, CInstance* other)
{
    ScoreLineStep(self, other);
}

void qbl_Object_oFinalScore7_Draw_64(CInstance* self, CInstance* other)
{
    ScoreLineDraw(self, other, ScoreColumn::Label);
}
