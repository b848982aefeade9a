// The overlay, user and screenshot services against the stand-in client.
#include <fstream>

#include "StoreClientFixture.h"
#include "data/DsHandles.h"
#include "services/SteamLeaderboards.h"
#include "services/SteamOverlay.h"
#include "support/BuiltInCall.h"
#include "support/MapValue.h"
#include "support/PostedEvents.h"

namespace
{

// Starts the client before each test. Tests here receive maps through posted events, so the data
// structure tables are emptied afterwards, once the client is down.
class SteamOverlayTest : public StoreClientTest
{
  protected:
    void SetUp() override
    {
        StoreClientTest::SetUp();
        Start();
        ASSERT_TRUE(Steam_IsInitialised());
    }
    void TearDown() override
    {
        StoreClientTest::TearDown();
        Ds_ResetAll();
    }
};

} // namespace

TEST_F(SteamOverlayTest, OverlayOpenersCallTheClientAndOnlyKnownPagesOpen)
{
    // Indices 0 and 5 open a page, and 6 and -1 lie just outside the accepted range. For those the
    // built-in must answer 0.0 and make no client call.
    const std::pair<int, const char*> pages[] = {
        {0, "Friends"}, {5, "Achievements"}, {6, nullptr}, {-1, nullptr}};
    for (const auto& [index, page] : pages)
    {
        // Emptied for each index so that the complete call list can be compared: exactly one call
        // for a known page, none otherwise.
        Fake().calls.clear();
        EXPECT_EQ(CallBuiltIn(F_SteamActivateOverlay, {index}).Real(), page != nullptr ? 1.0 : 0.0) << index;
        EXPECT_EQ(Fake().calls, page != nullptr
                                    ? std::vector<std::string>{std::string("ActivateGameOverlay ") + page}
                                    : std::vector<std::string>{})
            << index;
    }
    Fake().calls.clear();
    EXPECT_EQ(CallBuiltIn(F_SteamActivateOverlayBrowser, {"https://example.org"}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamActivateOverlayUser, {"steamid", HeldValue(ScriptValue::Int64(42))}).Real(),
              1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamActivateOverlayStore, {480}).Real(), 1.0);
    EXPECT_EQ(Fake().calls, (std::vector<std::string>{"ActivateGameOverlayToWebPage https://example.org",
                                                      "ActivateGameOverlayToUser steamid",
                                                      "ActivateGameOverlayToStore 480"}));
}

TEST_F(SteamOverlayTest, TheOverlayAndScreenshotFlagsFollowTheClientsNotices)
{
    EXPECT_EQ(CallBuiltIn(F_SteamIsOverlayEnabled).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamIsOverlayActivated).Real(), 0.0);
    // A queued notice has no effect until Steam_Update delivers it. The number has to match the
    // structure that follows it, as the two together form the notice.
    Fake().Queue(331, GameOverlayActivated_t{1});
    Steam_Update();
    EXPECT_EQ(CallBuiltIn(F_SteamIsOverlayActivated).Real(), 1.0);
    Fake().Queue(331, GameOverlayActivated_t{0});
    Steam_Update();
    EXPECT_EQ(CallBuiltIn(F_SteamIsOverlayActivated).Real(), 0.0);
    EXPECT_NE(log_.text.find("Steam overlay now active\nSteam overlay now inactive\n"), std::string::npos);

    // Already set by the start alone; no built-in has to be called for the game to receive
    // screenshot requests.
    EXPECT_TRUE(Fake().screenshotsHooked);
    // The request is a flag, not a count, and reading it clears it. Two notices in one step give
    // 1.0 on the first read and 0.0 on the second.
    Fake().Queue(2302, ScreenshotRequested_t{0});
    Fake().Queue(2302, ScreenshotRequested_t{0});
    Steam_Update();
    EXPECT_EQ(CallBuiltIn(F_SteamIsScreenshotRequested).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamIsScreenshotRequested).Real(), 0.0);
}

TEST_F(SteamOverlayTest, AScreenshotIsSentFromTheGamesFilesOrRefusedWhenMissing)
{
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the built-in looks for it.
    std::ofstream(folders_.game + "/shot.png") << "png";
    // The handle is larger than 2147483647, the highest signed 32-bit value, so it would come out
    // negative if it passed through a signed integer on its way to the script.
    EXPECT_EQ(CallBuiltIn(F_SteamSendScreenshot, {"shot.png", 640, 480}).Real(), 4000000000.0);
    // The script gives a bare name and the client receives the full path inside the game folder.
    // The message for a missing file keeps the name as the script wrote it.
    EXPECT_EQ(Fake().CallCount("AddScreenshotToLibrary " + folders_.game + "/shot.png 640x480"), 1);

    log_.Clear();
    EXPECT_EQ(CallBuiltIn(F_SteamSendScreenshot, {"none.png", 640, 480}).Real(), -1.0);
    EXPECT_EQ(log_.text, "steam_send_screenshot: failed to find file none.png\n");
}

TEST_F(SteamOverlayTest, UserAndApplicationAnswersComeFromTheClient)
{
    const HeldValue id = CallBuiltIn(F_SteamGetUserSteamId);
    EXPECT_EQ(id.Kind(), VALUE_KIND_INT64);
    // This id is above 2 to the power 53, beyond which a double cannot hold every whole number.
    // That is why the kind and the 64-bit member are checked instead of Real().
    EXPECT_EQ(id.v64, 76561197960287930);
    // The account id is the low 32 bits of the id above: 76561197960287930 minus 76561197960265728
    // is 22202.
    EXPECT_EQ(CallBuiltIn(F_SteamGetUserAccountId).Real(), 22202.0);
    EXPECT_EQ(CallBuiltIn(F_SteamGetAppId).Real(), 480.0);
    EXPECT_EQ(CallBuiltIn(F_SteamIsUserLoggedOn).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamGetPersonaName).Text(), "player");
    EXPECT_EQ(CallBuiltIn(F_SteamCurrentGameLanguage, {0}).Text(), "english");
    EXPECT_EQ(CallBuiltIn(F_SteamAvailableLanguages, {0}).Text(), "english,german");
}

TEST_F(SteamOverlayTest, AKnownPersonaNameIsPostedAtOnceAndAnUnknownOneOnlyTakesAnId)
{
    Fake().scores = {{{77, 1, 1, 0, 0}, {}, "pal"}};
    const double first = CallBuiltIn(F_SteamGetUserPersonaName, {HeldValue(ScriptValue::Int64(77))}).Real();
    // Read without a Steam_Update in between: when the client already knows the name, the event is
    // posted during the call itself.
    const std::vector<AsyncPostedEvent> posted = PostedEvents();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].subType, kAsyncSteamEvent);
    const int32_t map = posted[0].map;
    EXPECT_EQ(MapValue(map, "id")->real, first);
    EXPECT_STREQ(MapValue(map, "event_type")->GetText(), "user_persona_name");
    EXPECT_STREQ(MapValue(map, "persona_name")->GetText(), "pal");
    EXPECT_EQ(MapValue(map, "steamid")->Kind(), VALUE_KIND_INT64);
    EXPECT_EQ(MapValue(map, "steamid")->v64, 77);

    // Now the name has to be fetched first, so the call hands out a new id and the number of
    // posted events stays at one.
    Fake().nameKnown = false;
    const double second = CallBuiltIn(F_SteamGetUserPersonaName, {HeldValue(ScriptValue::Int64(77))}).Real();
    EXPECT_GT(second, first);
    EXPECT_EQ(PostedEvents().size(), 1u);
    // Larger again, which shows that a request still waiting for its name has used up its id.
    EXPECT_GT(CallBuiltIn(F_SteamGetUserPersonaName, {HeldValue(ScriptValue::Int64(77))}).Real(), second);
}
