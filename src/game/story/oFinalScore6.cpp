// The final score's row of the no-world-depleted bonus: its label.

#include "game/story/ScoreLine.h"

void qbl_Object_oFinalScore6_Create_0(CInstance* self, CInstance* other)
{
    StartScoreLine(self, other, UnitValue("BONUS- GALACTIC NEIGHBOR:"));
}

void qbl_Object_oFinalScore6_Step_0(CInstance* self, CInstance* other)
{
    ScoreLineStep(self, other);
}

void qbl_Object_oFinalScore6_Draw_64(CInstance* self, CInstance* other)
{
    ScoreLineDraw(self, other, ScoreColumn::Label);
}
