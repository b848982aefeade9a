// A cleared flight's achievements: the earned bonuses go into the final
// score and their achievements are unlocked; then, with the store client
// running, the final score goes to the flight's leaderboard and the flight's
// completion achievement is unlocked. The store's answers change nothing
// here: without a client every call fails quietly and the bonuses still
// count.

#include <array>

#include "game/control/GameCompare.h"
#include "game/story/FlightResults.h"

namespace
{
const GameVar finalscore = GlobalVar("finalscore");
const GameVar game = GlobalVar("game");
const FunctionNameRecord& steam_get_achievement = BuiltIn("steam_get_achievement");
const FunctionNameRecord& steam_set_achievement = BuiltIn("steam_set_achievement");
const FunctionNameRecord& steam_initialised = BuiltIn("steam_initialised");
const FunctionNameRecord& steam_upload_score = BuiltIn("steam_upload_score");

struct Achievement
{
    const char* name;
    bool (*earned)();
    double bonus;
};
constexpr std::array<Achievement, 5> kAchievements{{
    {"allResources", AllResourcesTerraformed, 20000},
    {"destroyerOfWorlds", AllWorldsDepleted, 0},
    {"allHumans", AllHumansRescued, 10000},
    {"galacticNeighbor", NoWorldDepleted, 25000},
    {"winNoDamage", Undamaged, 50000},
}};

// An achievement the player holds already is not set again.
void Unlock(CInstance* self, CInstance* other, const char* name)
{
    if (!Truth(Call(steam_get_achievement, self, other, name)))
        Call(steam_set_achievement, self, other, name);
}
} // namespace

ScriptValue* qbl_Script_achievementsSteam(CInstance* self, CInstance* other, ScriptValue& result, int,
                                          ScriptValue**)
{
    for (const Achievement& achievement : kAchievements)
    {
        if (!achievement.earned()) continue;
        if (achievement.bonus != 0)
            Global(finalscore) = ScriptValue::Real(Real(Global(finalscore)) + achievement.bonus);
        Unlock(self, other, achievement.name);
    }
    if (!Truth(Call(steam_initialised, self, other))) return &result;
    if (const FlightStore* flight = FlightStoreOf(Global(game)))
    {
        Call(steam_upload_score, self, other, flight->leaderboard, Global(finalscore));
        Unlock(self, other, flight->achievement);
    }
    return &result;
}
