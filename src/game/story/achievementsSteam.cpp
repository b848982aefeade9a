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
    if (!Truth(Call(fn::steam_get_achievement, self, other, name)))
        Call(fn::steam_set_achievement, self, other, name);
}
} // namespace

ScriptValue* qbl_Script_achievementsSteam(CInstance* self, CInstance* other, ScriptValue& result, int,
                                          ScriptValue**)
{
    for (const Achievement& achievement : kAchievements)
    {
        if (!achievement.earned()) continue;
        if (achievement.bonus != 0)
            Global(global::finalscore) =
                ScriptValue::Real(Real(Global(global::finalscore)) + achievement.bonus);
        Unlock(self, other, achievement.name);
    }
    if (!Truth(Call(fn::steam_initialised, self, other))) return &result;
    if (const FlightStore* flight = FlightStoreOf(Global(global::game)))
    {
        Call(fn::steam_upload_score, self, other, flight->leaderboard, Global(global::finalscore));
        Unlock(self, other, flight->achievement);
    }
    return &result;
}
