// The flight's own points, as they stood when the row was made.

#include "game/story/ScoreLine.h"

namespace
{
const GameVar points = GlobalVar("points");
}

void qbl_Object_oFinalScore1b_Create_0(CInstance* self, CInstance* other)
{
    StartScoreLine(self, other, Global(points));
}

void qbl_Object_oFinalScore1b_Step_0(CInstance* self, CInstance* other)
{
    ScoreLineStep(self, other);
}

void qbl_Object_oFinalScore1b_Draw_64(CInstance* self, CInstance* other)
{
    ScoreLineDraw(self, other, ScoreColumn::Amount);
}
