// A lost flight's score: the points earned up to the loss, without any
// bonus, go to the flight's leaderboard when the store client runs.

#include "game/control/GameCompare.h"
#include "game/story/FlightResults.h"

ScriptValue* qbl_Script_SubmitScore(CInstance* self, CInstance* other, ScriptValue& result, int,
                                    ScriptValue**)
{
    if (!Equals(Real(Global(global::desktop)), 1) || !Truth(Call(fn::steam_initialised, self, other)))
        return &result;
    if (const FlightStore* flight = FlightStoreOf(Global(global::game)))
        Call(fn::steam_upload_score, self, other, flight->leaderboard, Global(global::points));
    return &result;
}
