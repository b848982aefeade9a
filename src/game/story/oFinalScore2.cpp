// The final score's second row: the label of the bonus every cleared flight earns.

#include "game/story/ScoreLine.h"

void qbl_Object_oFinalScore2_Create_0(CInstance* self, CInstance* other)
{
    StartScoreLine(self, other, UnitValue("BONUS- TERRAFORMED PLANET X:"));
}

void qbl_Object_oFinalScore2_Step_0(CInstance* self, CInstance* other)
{
    ScoreLineStep(self, other);
}

void qbl_Object_oFinalScore2_Draw_64(CInstance* self, CInstance* other)
{
    ScoreLineDraw(self, other, ScoreColumn::Label);
}
