// The amount of the all-humans bonus.

#include "game/story/ScoreLine.h"

// Shows a fixed amount beside its label, made by oFinalScore's alarm 4 only if AllHumansRescued()
// holds; the text itself adds nothing to the score.
void qbl_Object_oFinalScore5b_Create_0(CInstance* self, CInstance* other)
{
    StartScoreLine(self, other, UnitValue("10000"));
}

void qbl_Object_oFinalScore5b_Step_0(CInstance* self, CInstance* other)
{
    ScoreLineStep(self, other);
}

void qbl_Object_oFinalScore5b_Draw_64(CInstance* self, CInstance* other)
{
    ScoreLineDraw(self, other, ScoreColumn::Amount);
}
