// A lost flight's score: the points earned up to the loss, without any
// bonus, go to the flight's leaderboard when the store client runs.

#include "game/control/GameCompare.h"
#include "game/story/FlightResults.h"

namespace
{
const GameVar desktop = GlobalVar("desktop");
const GameVar game = GlobalVar("game");
const GameVar points = GlobalVar("points");
const FunctionNameRecord& steam_initialised = BuiltIn("steam_initialised");
const FunctionNameRecord& steam_upload_score = BuiltIn("steam_upload_score");
} // namespace

ScriptValue* qbl_Script_SubmitScore(CInstance* self, CInstance* other, ScriptValue& result, int,
                                    ScriptValue**)
{
    if (!Equals(Real(Global(desktop)), 1) || !Truth(Call(steam_initialised, self, other))) return &result;
    if (const FlightStore* flight = FlightStoreOf(Global(game)))
        Call(steam_upload_score, self, other, flight->leaderboard, Global(points));
    return &result;
}
