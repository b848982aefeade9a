#include "services/AchievementFunctions.h"

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "services/AchievementCache.h"
#include "services/OtherPlatformFunctions.h"

namespace
{

bool ArgumentCountIs(int argc, int wanted)
{
    if (argc == wanted) return true;
    Error_Report("Illegal argument count", false);
    return false;
}

// Reads the arguments a service operation takes, one letter each ('s' text,
// 'i' integer), so a wrong kind is reported as the converters report it. A
// call that gives fewer arguments than the operation takes has the missing
// ones read as 0; nothing past the call's own arguments is touched.
void ReadServiceArguments(const char* shape, int argc, const ScriptValue* args)
{
    for (int n = 0; shape[n] != '\0' && n < argc; ++n)
    {
        if (shape[n] == 's')
            ZXGS(args, n);
        else
            ZXGI32(args, n);
    }
}

// Sign-in and sign-out: the service would be asked; there is none.
void F_AchievementSession(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue*)
{
    result.SetReal(0.0);
    ArgumentCountIs(argc, 0);
}

void F_AchievementAvailable(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue*)
{
    result.SetReal(0.0);
    if (ArgumentCountIs(argc, 0)) result.SetReal(g_AchievementCache.serviceReady ? 1.0 : 0.0);
}

// Posting progress, an increment or a score: a text name and a real value,
// handed to a ready service (the percentage as a float, the score as an
// integer). No service is ever ready here, so nothing is sent or cached.
void F_AchievementPost(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0.0);
    if (!ArgumentCountIs(argc, 2)) return;
    if (args[0].Kind() != VALUE_KIND_STRING || args[1].Kind() != VALUE_KIND_REAL)
    {
        Error_Report("Illegal argument type", false);
        return;
    }
}

void F_AchievementEvent(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    g_RunnerLog->Output("Calling F_Vesk_AchievementEvent\n");
    ReadServiceArguments("s", argc, args);
    result.SetReal(0.0);
}

// The service operations that take arguments, by the shape they read.
constexpr char kShowShape[] = "isi";
constexpr char kTextShape[] = "s";
constexpr char kLeaderboardShape[] = "siii";
constexpr char kChallengeShape[] = "ssiis";
constexpr char kNotificationShape[] = "iii";

template <const char* Shape>
void F_AchievementServiceCall(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ReadServiceArguments(Shape, argc, args);
    result.SetReal(0.0);
}

// The service's own screens and lists are never shown here: they answer 0.
const FunctionTableEntry kAchievementFunctions[] = {
    {"Vesk_LoginAchievements", F_AchievementSession, 0, 0},
    {"Vesk_LogoutAchievements", F_AchievementSession, 0, 0},
    {"Vesk_PostAchievement", F_AchievementPost, 2, 0},
    {"Vesk_PostScore", F_AchievementPost, 2, 0},
    {"Vesk_AchievementsAvailable", F_AchievementAvailable, 0, 0},
    {"achievement_available", F_AchievementAvailable, 0, 0},
    {"achievement_post_score", F_AchievementPost, 2, 0},
    {"achievement_post", F_AchievementPost, 2, 0},
    {"achievement_increment", F_AchievementPost, 2, 0},
    {"achievement_event", F_AchievementEvent, 1, 0},
    {"achievement_login", F_AchievementSession, 0, 0},
    {"achievement_logout", F_AchievementSession, 0, 0},
    {"achievement_reset", F_PlatformAnswerZero, 0, 0},
    {"achievement_show_achievements", F_PlatformAnswerZero, 0, 0},
    {"achievement_show", F_AchievementServiceCall<kShowShape>, 2, 0},
    {"achievement_show_leaderboards", F_PlatformAnswerZero, 0, 0},
    {"achievement_load_friends", F_PlatformAnswerZero, 0, 0},
    {"achievement_load_leaderboard", F_AchievementServiceCall<kLeaderboardShape>, 4, 0},
    {"achievement_get_pic", F_AchievementServiceCall<kTextShape>, 1, 0},
    {"achievement_get_info", F_AchievementServiceCall<kTextShape>, 1, 0},
    {"achievement_load_progress", F_PlatformAnswerZero, 0, 0},
    {"achievement_send_challenge", F_AchievementServiceCall<kChallengeShape>, 5, 0},
    {"achievement_get_challenges", F_PlatformAnswerZero, 0, 0},
    {"achievement_show_challenge_notifications", F_AchievementServiceCall<kNotificationShape>, 3, 0},
};

} // namespace

void InitFunctions_PlatformAchievements()
{
    Function_AddTable(kAchievementFunctions);
}
