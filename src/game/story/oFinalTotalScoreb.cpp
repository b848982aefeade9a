// The final score, as it stood when the total row was made: the points and every bonus counted.

#include "game/story/ScoreLine.h"

namespace
{
const GameVar finalscore = GlobalVar("finalscore");
}

void qbl_Object_oFinalTotalScoreb_Create_0(CInstance* self, CInstance* other)
{
    StartScoreLine(self, other, Global(finalscore));
}

void qbl_Object_oFinalTotalScoreb_Step_0(CInstance* self, CInstance* other)
{
    ScoreLineStep(self, other);
}

void qbl_Object_oFinalTotalScoreb_Draw_64(CInstance* self, CInstance* other)
{
    ScoreLineDraw(self, other, ScoreColumn::Amount);
}
