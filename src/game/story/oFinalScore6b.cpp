// The amount of the no-world-depleted bonus.

#include "game/story/ScoreLine.h"

// Shows a fixed amount once oFinalScore's alarm 5 finds NoWorldDepleted() true; yy is set after
// Create has run, so Create cannot use it.
void qbl_Object_oFinalScore6b_Create_0(CInstance* self, CInstance* other)
{
    StartScoreLine(self, other, UnitValue("25000"));
}

void qbl_Object_oFinalScore6b_Step_0(CInstance* self, CInstance* other)
{
    ScoreLineStep(self, other);
}

void qbl_Object_oFinalScore6b_Draw_64(CInstance* self, CInstance* other)
{
    ScoreLineDraw(self, other, ScoreColumn::Amount);
}
