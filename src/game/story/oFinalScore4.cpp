// The final score's row of the all-resources bonus: its label.

#include "game/story/ScoreLine.h"

void qbl_Object_oFinalScore4_Create_0(CInstance* self, CInstance* other)
{
    StartScoreLine(self, other, UnitValue("BONUS- ALL RESOURCES TERRAFORMED:"));
}

void qbl_Object_oFinalScore4_Step_0(CInstance* self, CInstance* other)
{
    ScoreLineStep(self, other);
}

void qbl_Object_oFinalScore4_Draw_64(CInstance* self, CInstance* other)
{
    ScoreLineDraw(self, other, ScoreColumn::Label);
}
