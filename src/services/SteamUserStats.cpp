/*
 * Gives scripts the client's statistics and achievements through built-ins that read, change or
 * reset them. Steam_UserStats_Init registers the callbacks and then requests the statistics; until
 * a successful answer sets statsReceived, nothing is read or changed. An accepted change only
 * marks storePending, and Steam_UserStats_StorePending later sends one store for however many
 * changes came before it. Both flags live in g_UserStats, so they start afresh with each init and
 * are gone after shutdown.
 */
#include "services/SteamUserStats.h"

#include <memory>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/ScriptValue.h"
#include "services/SteamCallbacks.h"
#include "services/SteamLeaderboards.h"

namespace
{

constexpr int32_t kResultOk = 1;
constexpr int32_t kResultInvalidParam = 8;

// Results for another application sharing the client are not ours.
bool IsOurGame(uint64_t gameId)
{
    // The application id is widened and compared with the whole 64-bit game id, so an id with
    // anything set in its upper half does not match. Without the utilities interface no result
    // counts as ours.
    ISteamUtils* utilities = g_Steam.interfaces.utilities;
    return utilities != nullptr && gameId == static_cast<uint64_t>(utilities->GetAppID());
}

class UserStatCallbacks
{
  public:
    // Each member is registered with this object's address, so the object must stay where it was
    // built; g_UserStats holds it on the heap for that reason.
    UserStatCallbacks()
        : received_(this, &UserStatCallbacks::OnReceived), stored_(this, &UserStatCallbacks::OnStored),
          achievementStored_(this, &UserStatCallbacks::OnAchievementStored)
    {
    }

    // Goes from false to true once and stays there for the life of the object; a later failed
    // answer does not take it back.
    bool statsReceived = false;
    // Set by accepted changes and by resets, and cleared only when the client takes the store
    // call.
    bool storePending = false;

  private:
    void OnReceived(UserStatsReceived_t* result)
    {
        if (!IsOurGame(result->m_nGameID)) return;
        if (result->m_eResult == kResultOk)
        {
            g_RunnerLog->Output("Received stats and achievements from Steam\n");
            statsReceived = true;
        }
        else
        {
            g_RunnerLog->Output("RequestStats - failed: %d\n", result->m_eResult);
        }
    }
    // Only logs the outcome: storePending was already settled by what StoreStats returned when it
    // was called.
    void OnStored(UserStatsStored_t* result)
    {
        if (!IsOurGame(result->m_nGameID)) return;
        if (result->m_eResult == kResultOk)
        {
            g_RunnerLog->Output("StoreStats - success\n");
        }
        else if (result->m_eResult == kResultInvalidParam)
        {
            g_RunnerLog->Output("StoreStats - some failed to validate\n");
        }
        else
        {
            g_RunnerLog->Output("Error storing stats\n");
        }
    }
    void OnAchievementStored(UserAchievementStored_t* result)
    {
        if (!IsOurGame(result->m_nGameID)) return;
        g_RunnerLog->Output("achievement store SUCCESS\n");
    }

    // The number picks which callback the client delivers and must belong to the record type
    // beside it, since the record is read as that type.
    CCallback<UserStatCallbacks, UserStatsReceived_t, 1101> received_;
    CCallback<UserStatCallbacks, UserStatsStored_t, 1102> stored_;
    CCallback<UserStatCallbacks, UserAchievementStored_t, 1103> achievementStored_;
};

std::unique_ptr<UserStatCallbacks> g_UserStats;

// The client's statistics interface once the statistics have arrived; null
// before that, when nothing may be read or changed.
ISteamUserStats* ReadyStats()
{
    if (g_UserStats == nullptr || !g_UserStats->statsReceived) return nullptr;
    return g_Steam.interfaces.userStats;
}

// A change the client accepted is stored on the next step.
void AnswerChange(ScriptValue& result, bool accepted)
{
    // Uses g_UserStats unchecked, so callers must first have got an interface from ReadyStats. A
    // refused change leaves the flag alone, and an earlier accepted change in the same step is
    // still stored.
    if (accepted) g_UserStats->storePending = true;
    result.SetReal(accepted ? 1.0 : 0.0);
}

// Runs a change and answers -1 when the client is not initialised, 0 when the statistics have not
// arrived or the client refuses, and 1 when it accepts. The callable runs only in the last two
// cases, so the script's arguments are not read before then.
template <class Change> void ChangeStats(ScriptValue& result, Change change)
{
    if (!Steam_IsInitialised())
    {
        result.SetReal(-1.0);
        return;
    }
    ISteamUserStats* stats = ReadyStats();
    if (stats == nullptr)
    {
        result.SetReal(0.0);
        return;
    }
    AnswerChange(result, change(stats));
}

// Runs a read under the same guards as ChangeStats, but marks nothing for storing. The 0 given
// before the statistics arrive looks the same as a stored 0; a script tells them apart with
// steam_stats_ready.
template <class Read> void ReadStats(ScriptValue& result, Read read)
{
    if (!Steam_IsInitialised())
    {
        result.SetReal(-1.0);
        return;
    }
    ISteamUserStats* stats = ReadyStats();
    result.SetReal(stats == nullptr ? 0.0 : read(stats));
}

double FloatStat(ISteamUserStats* stats, const char* name)
{
    // The variable's type chooses the float form of GetStat; an int32_t here would ask for a
    // whole-number statistic instead.
    float value = 0.0f;
    return stats->GetStat(name, &value) ? static_cast<double>(value) : 0.0;
}

// Has no answer to give, so it returns silently when nothing is ready. Otherwise the reset is
// marked for storing like any other change, whatever ResetAllStats returned.
void ResetStats(bool achievementsToo)
{
    if (!Steam_IsInitialised()) return;
    ISteamUserStats* stats = ReadyStats();
    if (stats == nullptr) return;
    stats->ResetAllStats(achievementsToo);
    g_UserStats->storePending = true;
}

} // namespace

// The callbacks must exist before RequestCurrentStats is called, so that its answer finds a
// listener to set statsReceived.
void Steam_UserStats_Init()
{
    g_UserStats = std::make_unique<UserStatCallbacks>();
    Steam_Leaderboards_Init();
    if (g_Steam.interfaces.userStats != nullptr) g_Steam.interfaces.userStats->RequestCurrentStats();
}

// Nothing is stored here: a change still marked in storePending is dropped together with the
// object.
void Steam_UserStats_Shutdown()
{
    g_UserStats.reset();
    Steam_Leaderboards_Shutdown();
}

void Steam_UserStats_StorePending()
{
    ISteamUserStats* stats = ReadyStats();
    if (stats == nullptr || !g_UserStats->storePending) return;
    g_RunnerLog->Output("StoreStats called\n");
    // A store the client takes returns true and clears the flag; one it turns down returns false
    // and leaves the flag set, so the next step tries again.
    g_UserStats->storePending = !stats->StoreStats();
}

void F_SteamSetAchievement(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeStats(result, [args](ISteamUserStats* stats) { return stats->SetAchievement(ZXGS(args, 0)); });
}

void F_SteamGetAchievement(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ReadStats(result,
              [args](ISteamUserStats* stats)
              {
                  bool achieved = false;
                  // The conjunction is evaluated before the choice, so 1 needs both a successful
                  // call and an unlocked achievement. An unknown name and a locked achievement
                  // both give 0.
                  return stats->GetAchievement(ZXGS(args, 0), &achieved) && achieved ? 1.0 : 0.0;
              });
}

void F_SteamClearAchievement(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeStats(result, [args](ISteamUserStats* stats) { return stats->ClearAchievement(ZXGS(args, 0)); });
}

void F_SteamSetStatInt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeStats(result,
                [args](ISteamUserStats* stats) { return stats->SetStat(ZXGS(args, 0), ZXGI32(args, 1)); });
}

// The value is read as a whole number before it becomes a float: 2.75 is stored as 2.
void F_SteamSetStatFloat(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeStats(result, [args](ISteamUserStats* stats)
                { return stats->SetStat(ZXGS(args, 0), static_cast<float>(ZXGI32(args, 1))); });
}

void F_SteamSetStatAvgRate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The amount is read as a real before it is narrowed to float, so 2.75 arrives as 2.75. The
    // third argument, the session length, stays a double.
    ChangeStats(result,
                [args](ISteamUserStats* stats) {
                    return stats->UpdateAvgRateStat(ZXGS(args, 0), static_cast<float>(ZXGR(args, 1)),
                                                    ZXGR(args, 2));
                });
}

void F_SteamGetStatInt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ReadStats(result,
              [args](ISteamUserStats* stats)
              {
                  // An int32_t selects the whole-number form of GetStat, matching what
                  // steam_set_stat_int writes.
                  int32_t value = 0;
                  return stats->GetStat(ZXGS(args, 0), &value) ? static_cast<double>(value) : 0.0;
              });
}

void F_SteamGetStatFloat(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ReadStats(result, [args](ISteamUserStats* stats) { return FloatStat(stats, ZXGS(args, 0)); });
}

void F_SteamGetStatAvgRate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The client keeps the average itself and hands it out as a float, so this reads exactly as
    // steam_get_stat_float does.
    ReadStats(result, [args](ISteamUserStats* stats) { return FloatStat(stats, ZXGS(args, 0)); });
}

void F_SteamResetAllStats(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ResetStats(false);
}

void F_SteamResetAllStatsAchievements(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ResetStats(true);
}

void F_SteamStatsReady(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (!Steam_IsInitialised())
    {
        result.SetReal(-1.0);
        return;
    }
    result.SetReal(ReadyStats() != nullptr ? 1.0 : 0.0);
}

namespace
{

// This file's rows of the "Shaders.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kSteamUserStatsBuiltIns[] = {
    {"steam_set_achievement", F_SteamSetAchievement, 1, 0},
    {"steam_get_achievement", F_SteamGetAchievement, 1, 0},
    {"steam_clear_achievement", F_SteamClearAchievement, 1, 0},
    {"steam_set_stat_int", F_SteamSetStatInt, 2, 0},
    {"steam_set_stat_float", F_SteamSetStatFloat, 2, 0},
    {"steam_set_stat_avg_rate", F_SteamSetStatAvgRate, 3, 0},
    {"steam_get_stat_int", F_SteamGetStatInt, 1, 0},
    {"steam_get_stat_float", F_SteamGetStatFloat, 1, 0},
    {"steam_get_stat_avg_rate", F_SteamGetStatAvgRate, 1, 0},
    {"steam_reset_all_stats", F_SteamResetAllStats, 0, 0},
    {"steam_reset_all_stats_achievements", F_SteamResetAllStatsAchievements, 0, 0},
    {"steam_stats_ready", F_SteamStatsReady, 0, 0},
};

} // namespace

void InitFunctions_SteamUserStats()
{
    Function_AddTable(kSteamUserStatsBuiltIns);
}
