// The final score's row of the all-humans bonus: its label.

#include "game/story/ScoreLine.h"

void qbl_Object_oFinalScore5_Create_0(CInstance* self, CInstance* other)
{
    StartScoreLine(self, other, UnitValue("BONUS- ALL HUMANS RESCUED:"));
}

void qbl_Object_oFinalScore5_Step_0(CInstance* self, CInstance* other)
{
    ScoreLineStep(self, other);
}

void qbl_Object_oFinalScore5_Draw_64(CInstance* self, CInstance* other)
{
    ScoreLineDraw(self, other, ScoreColumn::Label);
}
