/*
 * Answers scripts' questions about the overlay, screenshots, the user and the application, and
 * opens overlay pages. Most built-ins first test whether the client runs and give a fixed answer
 * if not, then fetch one interface from g_Steam and check it for null, since a running client may
 * still lack it. Two callback objects, made by the Init functions and dropped by the Shutdown
 * functions, turn client events into flags that scripts poll. The user name request is different:
 * it can also post an asynchronous event.
 */
#include "services/SteamOverlay.h"

#include <cstdint>
#include <memory>
#include <string>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/ScriptValue.h"
#include "data/AsyncEvents.h"
#include "data/DsMap.h"
#include "lib/FileAccess.h"
#include "services/SteamCallbacks.h"
#include "services/SteamLeaderboards.h"

namespace
{

// Indexed by the ov_* constants.
const char* const kOverlayPages[] = {"Friends",  "Community",         "Players",
                                     "Settings", "OfficialGameGroup", "Achievements"};

// Remembers whether the overlay is open. The callback is bound to this object's address, so the
// object must stay where it is; g_Friends holds it on the heap.
class CSteamFriendsCallbacks
{
  public:
    CSteamFriendsCallbacks() : overlay_(this, &CSteamFriendsCallbacks::OnOverlay) {}
    bool overlayActive = false;

  private:
    void OnOverlay(GameOverlayActivated_t* result)
    {
        overlayActive = result->m_bActive != 0;
        g_RunnerLog->Output(overlayActive ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
    }
    // Declared after the flag, so overlayActive has its starting value before the callback is
    // bound.
    CCallback<CSteamFriendsCallbacks, GameOverlayActivated_t, 331> overlay_;
};

// Remembers that the user asked for a screenshot until a script collects the request. Several
// requests between two polls count as one.
class ScreenshotCallbacks
{
  public:
    ScreenshotCallbacks() : requested_(this, &ScreenshotCallbacks::OnRequested) {}
    bool screenshotRequested = false;

  private:
    void OnRequested(ScreenshotRequested_t*) { screenshotRequested = true; }
    CCallback<ScreenshotCallbacks, ScreenshotRequested_t, 2302> requested_;
};

std::unique_ptr<CSteamFriendsCallbacks> g_Friends;
std::unique_ptr<ScreenshotCallbacks> g_Screenshots;

// Each built-in gives its fixed answer when no client runs; these say so.
bool Absent(ScriptValue& result, double answer)
{
    // On false the result is left untouched, and the caller must set it. On true the answer is
    // already in place and the caller must return at once.
    if (Steam_IsInitialised()) return false;
    result.SetReal(answer);
    return true;
}
// The same test for built-ins that answer with text; their fixed answer is an empty string, not a
// number.
bool AbsentText(ScriptValue& result)
{
    if (Steam_IsInitialised()) return false;
    result.SetString("");
    return true;
}

// The client may return null for a text, which becomes an empty string for the script.
void AnswerText(ScriptValue& result, const char* text)
{
    result.SetString(text != nullptr ? text : "");
}

} // namespace

void Steam_Friends_Init()
{
    g_Friends = std::make_unique<CSteamFriendsCallbacks>();
}

void Steam_Friends_Shutdown()
{
    g_Friends.reset();
}

void Steam_Screenshots_Init()
{
    g_Screenshots = std::make_unique<ScreenshotCallbacks>();
    // Hooking makes the client send a request event in place of taking the picture itself. The
    // callback object is created first, so it is ready when requests begin.
    if (g_Steam.interfaces.screenshots != nullptr) g_Steam.interfaces.screenshots->HookScreenshots(true);
}

void Steam_Screenshots_Shutdown()
{
    g_Screenshots.reset();
}

void F_SteamActivateOverlay(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Absent(result, -1.0)) return;
    // The cast lets one comparison cover both ends: -1 becomes 4294967295, which is past the six
    // pages and gives 0, just as 6 does.
    const auto page = static_cast<uint32_t>(ZXGI32(args, 0));
    ISteamFriends* friends = g_Steam.interfaces.friends;
    const bool opened = friends != nullptr && page < std::size(kOverlayPages);
    if (opened) friends->ActivateGameOverlay(kOverlayPages[page]);
    result.SetReal(opened ? 1.0 : 0.0);
}

void F_SteamIsOverlayEnabled(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (Absent(result, -1.0)) return;
    ISteamUtils* utilities = g_Steam.interfaces.utilities;
    // Tells whether the overlay can be used, not whether it is open now;
    // steam_is_overlay_activated answers that.
    result.SetReal(utilities != nullptr && utilities->IsOverlayEnabled() ? 1.0 : 0.0);
}

void F_SteamIsOverlayActivated(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (Absent(result, -1.0)) return;
    // Reports the state from the latest overlay event and does not ask the client. Before
    // Steam_Friends_Init the answer is 0.
    result.SetReal(g_Friends != nullptr && g_Friends->overlayActive ? 1.0 : 0.0);
}

void F_SteamGetPersonaName(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (AbsentText(result)) return;
    ISteamFriends* friends = g_Steam.interfaces.friends;
    // "Unknown" stands for a running client without the friends interface; no client, or a null
    // name, gives an empty text.
    AnswerText(result, friends != nullptr ? friends->GetPersonaName() : "Unknown");
}

void F_SteamIsScreenshotRequested(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (Absent(result, -1.0)) return;
    const bool requested = g_Screenshots != nullptr && g_Screenshots->screenshotRequested;
    // Reading the flag clears it, so each request is reported to one poll only. A second caller in
    // the same step would get 0.
    if (requested) g_Screenshots->screenshotRequested = false;
    result.SetReal(requested ? 1.0 : 0.0);
}

// Adds an image file the game has saved to the user's screenshot library. The width and height
// must be those of the image, as nothing here reads them from the file.
void F_SteamSendScreenshot(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Absent(result, -1.0)) return;
    const char* name = ZXGS(args, 0);
    const int width = ZXGI32(args, 1);
    const int height = ZXGI32(args, 2);
    // Turns the script's name into the path of an existing file; an empty path is taken to mean
    // that there is none.
    const std::string path = LoadSave_ExistingFileName(name);
    ISteamScreenshots* screenshots = g_Steam.interfaces.screenshots;
    if (path.empty() || screenshots == nullptr)
    {
        // Only the missing file is logged; a missing interface gives the same -1 without a
        // message.
        if (path.empty()) g_RunnerLog->Output("steam_send_screenshot: failed to find file %s\n", name);
        result.SetReal(-1.0);
        return;
    }
    // No thumbnail is supplied, hence the null. The script receives the handle the client returns
    // for the screenshot.
    result.SetReal(screenshots->AddScreenshotToLibrary(path.c_str(), nullptr, width, height));
}

void F_SteamIsUserLoggedOn(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (Absent(result, -1.0)) return;
    ISteamUser* user = g_Steam.interfaces.user;
    result.SetReal(user != nullptr && user->BLoggedOn() ? 1.0 : 0.0);
}

void F_SteamGetUserSteamId(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    ISteamUser* user = g_Steam.interfaces.user;
    // Answered as a 64-bit integer because these ids exceed 2^53, beyond which a real cannot hold
    // each whole number. For that reason the -1 is an integer too, and Absent, which sets a real,
    // is not used.
    result.SetInt64(Steam_IsInitialised() && user != nullptr ? static_cast<int64_t>(user->GetSteamID()) : -1);
}

void F_SteamGetUserAccountId(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (Absent(result, -1.0)) return;
    ISteamUser* user = g_Steam.interfaces.user;
    // The account id is the low 32 bits of the Steam ID, which the cast keeps: 0x100000005 gives
    // 5. That always fits a real exactly.
    result.SetReal(user != nullptr ? static_cast<uint32_t>(user->GetSteamID()) : 0.0);
}

void F_SteamGetAppId(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (Absent(result, -1.0)) return;
    ISteamUtils* utilities = g_Steam.interfaces.utilities;
    // 0 means that the client runs but its utilities interface is missing.
    result.SetReal(utilities != nullptr ? utilities->GetAppID() : 0.0);
}

void F_SteamCurrentGameLanguage(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (AbsentText(result)) return;
    ISteamApps* apps = g_Steam.interfaces.applications;
    AnswerText(result, apps != nullptr ? apps->GetCurrentGameLanguage() : "");
}

void F_SteamAvailableLanguages(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (AbsentText(result)) return;
    ISteamApps* apps = g_Steam.interfaces.applications;
    // The client returns all languages in one comma-separated text, which is passed on unsplit.
    AnswerText(result, apps != nullptr ? apps->GetAvailableGameLanguages() : "");
}

void F_SteamActivateOverlayBrowser(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Absent(result, 0.0)) return;
    if (ISteamFriends* friends = g_Steam.interfaces.friends)
        friends->ActivateGameOverlayToWebPage(ZXGS(args, 0));
    // The 1 says only that a client is running; it is also the answer when the friends interface
    // is missing and no page opens.
    result.SetReal(1.0);
}

void F_SteamActivateOverlayUser(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Absent(result, 0.0)) return;
    const char* dialog = ZXGS(args, 0);
    // Read as a 64-bit integer so that the id keeps all its digits; reading it as a 32-bit
    // argument would lose the upper half.
    const auto user = static_cast<CSteamIdValue>(Arg_GetInt64(args, 1));
    if (ISteamFriends* friends = g_Steam.interfaces.friends) friends->ActivateGameOverlayToUser(dialog, user);
    result.SetReal(1.0);
}

void F_SteamActivateOverlayStore(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Absent(result, 0.0)) return;
    const auto appId = static_cast<uint32_t>(ZXGI32(args, 0));
    // The second argument is the client's flag for just showing the store page, with nothing put
    // in the cart.
    if (ISteamFriends* friends = g_Steam.interfaces.friends) friends->ActivateGameOverlayToStore(appId, 0);
    result.SetReal(1.0);
}

// A name the client already knows is posted at once; one it must fetch first
// gives an id and no event.
void F_SteamGetUserPersonaName(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Absent(result, 0.0)) return;
    const auto user = static_cast<CSteamIdValue>(Arg_GetInt64(args, 0));
    ISteamFriends* friends = g_Steam.interfaces.friends;
    if (friends == nullptr)
    {
        result.SetReal(0.0);
        return;
    }
    // The true asks for the name alone, without the avatar. The call returns true when the data
    // must still be fetched, and false when it is at hand.
    const bool mustFetch = friends->RequestUserInformation(user, true);
    // Taken on both paths, so the script gets an id even when no event will carry it.
    const int32_t id = Async_TakeId();
    if (!mustFetch)
    {
        const char* name = friends->GetFriendPersonaName(user);
        const int32_t map =
            DsMap_CreateFromPairs(3, "id", double(id), nullptr, "event_type", 0.0, "user_persona_name",
                                  "persona_name", 0.0, name != nullptr ? name : "");
        // The id is added separately because the pairs above carry reals and texts, and a real
        // would round it. It must be in the map before the map is posted.
        ScriptValue key = ScriptValue::String("steamid");
        DsMap_Get(map)->Add(key, ScriptValue::Int64(static_cast<int64_t>(user)));
        key.Free();
        Async_PostMapEvent(map, kAsyncSteamEvent);
    }
    result.SetReal(id);
}

namespace
{

// This file's rows of the "Shaders.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kSteamOverlayBuiltIns[] = {
    {"steam_activate_overlay", F_SteamActivateOverlay, 1, 0},
    {"steam_is_overlay_enabled", F_SteamIsOverlayEnabled, 0, 0},
    {"steam_is_overlay_activated", F_SteamIsOverlayActivated, 0, 0},
    {"steam_get_persona_name", F_SteamGetPersonaName, 0, 0},
};

constexpr FunctionTableEntry kSteamScreenshotsBuiltIns[] = {
    {"steam_is_screenshot_requested", F_SteamIsScreenshotRequested, 0, 0},
    {"steam_send_screenshot", F_SteamSendScreenshot, 3, 0},
    {"steam_is_user_logged_on", F_SteamIsUserLoggedOn, 0, 0},
    {"steam_get_user_steam_id", F_SteamGetUserSteamId, 0, 0},
    {"steam_current_game_language", F_SteamCurrentGameLanguage, 1, 0},
    {"steam_available_languages", F_SteamAvailableLanguages, 1, 0},
    {"steam_activate_overlay_browser", F_SteamActivateOverlayBrowser, 1, 0},
    {"steam_activate_overlay_user", F_SteamActivateOverlayUser, 2, 0},
    {"steam_activate_overlay_store", F_SteamActivateOverlayStore, 1, 0},
    {"steam_get_user_persona_name", F_SteamGetUserPersonaName, 1, 0},
};

constexpr FunctionTableEntry kSteamAppIdsBuiltIns[] = {
    {"steam_get_app_id", F_SteamGetAppId, 0, 0},
    {"steam_get_user_account_id", F_SteamGetUserAccountId, 0, 0},
};

} // namespace

// Each of the three tables has its own registration function, so that the caller can place other
// names between them. Moving a row to another table would change its place in the overall order.
void InitFunctions_SteamOverlay()
{
    Function_AddTable(kSteamOverlayBuiltIns);
}

void InitFunctions_SteamScreenshots()
{
    Function_AddTable(kSteamScreenshotsBuiltIns);
}

void InitFunctions_SteamAppIds()
{
    Function_AddTable(kSteamAppIdsBuiltIns);
}
