// The final score's total row: its label.

#include "game/story/ScoreLine.h"

// Puts the total's caption in the label column; oFinalScore's alarm 7 sets its yy, 180 without
// optional bonus rows, 300 with all four.
void qbl_Object_oFinalTotalScore_Create_0(CInstance* self, CInstance* other)
{
    StartScoreLine(self, other, UnitValue("TOTAL SCORE:"));
}

void qbl_Object_oFinalTotalScore_Step_0(CInstance* self, CInstance* other)
{
    ScoreLineStep(self, other);
}

void qbl_Object_oFinalTotalScore_Draw_64(CInstance* self, CInstance* other)
{
    ScoreLineDraw(self, other, ScoreColumn::Label);
}
