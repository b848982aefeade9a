// Leaderboards against the stand-in client: finds queued and retried, the
// requests sent after them, and the results that reach scripts.
#include <cstring>

#include "StoreClientFixture.h"
#include "data/Buffer.h"
#include "data/BufferTable.h"
#include "data/DsHandles.h"
#include "services/SteamLeaderboards.h"
#include "support/BuiltInCall.h"
#include "support/MapValue.h"
#include "support/PostedEvents.h"

namespace
{

class LeaderboardTest : public StoreClientTest
{
  protected:
    void SetUp() override
    {
        StoreClientTest::SetUp();
        Start();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test here runs
        // against a client that did not start. TearDown still runs.
        ASSERT_TRUE(Steam_IsInitialised());
    }
    void TearDown() override
    {
        // The client goes down first, then the buffer and data structure tables are emptied. Both
        // tables are global, and the tests fill them with buffers they create and with maps made
        // for events.
        StoreClientTest::TearDown();
        Buffer_ResetAll();
        Ds_ResetAll();
    }

    // A missing key is reported by name. A value of another kind comes back as -12345.0, which no
    // test expects, so the caller's comparison fails instead of reading the wrong member.
    static double Number(int32_t map, const char* key)
    {
        const ScriptValue* value = MapValue(map, key);
        EXPECT_NE(value, nullptr) << key;
        return value != nullptr && value->Kind() == VALUE_KIND_REAL ? value->real : -12345.0;
    }
    static std::string Text(int32_t map, const char* key)
    {
        const ScriptValue* value = MapValue(map, key);
        EXPECT_TRUE(value != nullptr && value->Kind() == VALUE_KIND_STRING) << key;
        return value != nullptr && value->GetText() != nullptr ? value->GetText() : "";
    }
    // The map a finished download record gives.
    static int32_t DownloadMap(int32_t id)
    {
        for (HTTP_REQ_CONTEXT* record = g_AsyncRequests; record != nullptr; record = record->next)
        {
            if (record->id != id) continue;
            EXPECT_EQ(record->status, ASYNC_STATUS_FINISHED);
            int32_t map = -1;
            EXPECT_EQ(record->result(record, record->userData, &map), kAsyncSteamEvent);
            return map;
        }
        ADD_FAILURE() << "no record " << id;
        return -1;
    }
};

} // namespace

TEST_F(LeaderboardTest, UploadsToAnUnseenBoardWaitForOneFindAndAreSentNewestFirst)
{
    // Registering the name makes the find succeed; a name absent from boards is answered as not
    // found.
    Fake().boards["Flight A Scores"] = 11;
    EXPECT_EQ(CallBuiltIn(F_SteamUploadScore, {"Flight A Scores", 10}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamUploadScore, {"Flight A Scores", 20}).Real(), 2.0);
    // The second upload joins the find already under way instead of starting another, and neither
    // score has been sent yet.
    EXPECT_EQ(Fake().CallCount("FindLeaderboard Flight A Scores"), 1);
    EXPECT_TRUE(Fake().uploads.empty());

    // Delivers the answer to the find, which releases the waiting uploads. The last one queued
    // goes first: 20, then 10.
    Steam_Update();
    ASSERT_EQ(Fake().uploads.size(), 2u);
    EXPECT_EQ(Fake().uploads[0].score, 20);
    EXPECT_EQ(Fake().uploads[1].score, 10);
    EXPECT_NE(
        log_.text.find("found leaderboard: Flight A Scores\nSending queued LB post: Flight A Scores, 20 \n"),
        std::string::npos);

    // The board is known now: the next upload goes straight out.
    EXPECT_EQ(CallBuiltIn(F_SteamUploadScore, {"Flight A Scores", 5}).Real(), 3.0);
    // Already three before another Steam_Update, so this upload was sent inside the built-in call.
    EXPECT_EQ(Fake().uploads.size(), 3u);
    EXPECT_EQ(Fake().CallCount("FindLeaderboard Flight A Scores"), 1);

    // By now the results of both released uploads and of the direct one have arrived, one event
    // for each.
    Steam_Update();
    const std::vector<AsyncPostedEvent> posted = PostedEvents();
    ASSERT_EQ(posted.size(), 3u);
    // Results are posted in arrival order; the first was for score 20 (id 2).
    const int32_t map = posted.front().map;
    EXPECT_EQ(posted.front().subType, kAsyncSteamEvent);
    EXPECT_EQ(Text(map, "event_type"), "leaderboard_upload");
    EXPECT_EQ(Text(map, "lb_name"), "Flight A Scores");
    EXPECT_EQ(Number(map, "success"), 1.0);
    EXPECT_EQ(Number(map, "updated"), 1.0);
    EXPECT_EQ(Number(map, "post_id"), 2.0);
    EXPECT_EQ(Number(map, "score"), 20.0);
    EXPECT_NE(log_.text.find("uploaded score 20 to lb Flight A Scores - score was updated\n"),
              std::string::npos);
}

TEST_F(LeaderboardTest, AFindWithAnIoFailureIsRetriedUntilItAnswers)
{
    Fake().boards["Flight B Scores"] = 12;
    // The find made by the upload and its first retry both fail, and the second retry is answered.
    // That gives three find calls over three steps, with the upload going out in the third.
    Fake().findIoFailures = 2;
    CallBuiltIn(F_SteamUploadScore, {"Flight B Scores", 7});
    Steam_Update();
    Steam_Update();
    EXPECT_TRUE(Fake().uploads.empty());
    Steam_Update();
    EXPECT_EQ(Fake().CallCount("FindLeaderboard Flight B Scores"), 3);
    EXPECT_EQ(Fake().uploads.size(), 1u);
    EXPECT_NE(log_.text.find("IO Error finding leaderboard \"Flight B Scores\" - retrying\n"),
              std::string::npos);
}

// The three create calls cover a board not yet asked for, one whose find is pending and one
// already known. Each reports 1.0, but just the first reaches the client.
TEST_F(LeaderboardTest, CreatingTwiceIssuesOneFindOrCreateAndNeedsALoggedOnUser)
{
    EXPECT_EQ(CallBuiltIn(F_SteamCreateLeaderboard, {"Flight X Scores", 2, 1}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamCreateLeaderboard, {"Flight X Scores", 2, 1}).Real(), 1.0);
    EXPECT_EQ(Fake().CallCount("FindOrCreateLeaderboard Flight X Scores"), 1);
    Steam_Update();
    EXPECT_EQ(CallBuiltIn(F_SteamCreateLeaderboard, {"Flight X Scores", 2, 1}).Real(), 1.0);
    EXPECT_EQ(Fake().CallCount("FindOrCreateLeaderboard Flight X Scores"), 1);

    // With the user logged off the failure answers differ by built-in: creating gives 0.0, while
    // uploading and downloading give -1.0. The log is cleared first so that the three messages can
    // be compared as a complete list.
    Fake().loggedOn = false;
    log_.Clear();
    EXPECT_EQ(CallBuiltIn(F_SteamCreateLeaderboard, {"Other", 2, 1}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_SteamUploadScore, {"Other", 1}).Real(), -1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamDownloadScores, {"Other", 1, 10}).Real(), -1.0);
    EXPECT_EQ(log_.lines, (std::vector<std::string>{"Create leaderboard failed: must be logged on\n",
                                                    "Upload score failed: must be logged on\n",
                                                    "Download scores failed: must be logged on\n"}));
    // No upload id was used up.
    Fake().loggedOn = true;
    // Ids start at 1, so getting 1 here shows that the refused upload above did not advance the
    // counter.
    EXPECT_EQ(CallBuiltIn(F_SteamUploadScore, {"Flight X Scores", 1}).Real(), 1.0);
}

TEST_F(LeaderboardTest, AClientWithoutTheStatisticsInterfaceRefusesEveryBoardRequest)
{
    // The fill stops at the first interface the client lacks, which here is
    // one asked for before the statistics interface.
    Steam_Shutdown();
    // Set between the shutdown and the new start because the interfaces are collected while
    // starting. SetUp had already started a client that had them. The start itself still counts as
    // initialised.
    Fake().missingInterface = "SteamMatchMaking009";
    Start();
    ASSERT_TRUE(Steam_IsInitialised());
    // A buffer that exists, so the refusal of the buffer upload cannot be put down to a bad index.
    const int32_t buffer = CreateBuffer(16, 1, 1);
    EXPECT_EQ(CallBuiltIn(F_SteamCreateLeaderboard, {"Flight A Scores", 2, 1}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_SteamUploadScore, {"Flight A Scores", 5}).Real(), -1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamUploadScoreBuffer, {"Flight A Scores", 5, buffer}).Real(), -1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamDownloadScores, {"Flight A Scores", 1, 10}).Real(), -1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamDownloadScoresAroundUser, {"Flight A Scores", -2, 2}).Real(), -1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamDownloadFriendsScores, {"Flight A Scores"}).Real(), -1.0);
    Steam_Update();
    EXPECT_TRUE(PostedEvents().empty());
}

// One download and one upload wait on the same find. When it fails, the download still finishes,
// with a map that reports the failure, while the upload is dropped with just the log line.
TEST_F(LeaderboardTest, ABoardThatDoesNotExistFailsItsQueuedDownloadsAndDropsItsUploads)
{
    const int32_t id = static_cast<int32_t>(CallBuiltIn(F_SteamDownloadScores, {"Missing", 1, 10}).Real());
    CallBuiltIn(F_SteamUploadScore, {"Missing", 3});
    Steam_Update();
    EXPECT_TRUE(Fake().uploads.empty());
    EXPECT_NE(log_.text.find("Failed to find leaderboard \"Missing\"\n"), std::string::npos);
    const int32_t map = DownloadMap(id);
    EXPECT_EQ(Text(map, "event_type"), "leaderboard_download");
    EXPECT_EQ(Number(map, "id"), id);
    // In a failed download these three are the real number 0. After a successful one lb_name and
    // entries are texts, so a script has to look at status before using them.
    for (const char* key : {"lb_name", "num_entries", "entries"})
        EXPECT_EQ(Number(map, key), 0.0) << key;
    EXPECT_EQ(Number(map, "status"), -1.0);

    // The entry went with it: a later request starts a new find.
    CallBuiltIn(F_SteamUploadScore, {"Missing", 3});
    // One find was shared by the first download and upload; the second comes from the upload just
    // made.
    EXPECT_EQ(Fake().CallCount("FindLeaderboard Missing"), 2);
}

TEST_F(LeaderboardTest, ABufferUploadsTheBytesUpToItsPositionAsPaddedWords)
{
    Fake().boards["Flight C Scores"] = 13;
    // Creating the board and stepping once makes it known, so the uploads in the loop go out at
    // once and can be inspected without another Steam_Update.
    CallBuiltIn(F_SteamCreateLeaderboard, {"Flight C Scores", 2, 1});
    Steam_Update();
    // The expected word count is the position divided by 4, rounded up, with a ceiling of 64
    // words. Position 5 gives 2, position 40 gives 10, and 300 is cut to 256 bytes, which is 64
    // words.
    struct Case
    {
        int32_t position; // -1: no such buffer
        size_t words;
        const char* logged;
        int32_t size = 512;
    };
    const Case cases[] = {
        {5, 2, nullptr},
        {0, 0, nullptr},
        {300, 64,
         "steam_upload_score_buffer: requested upload of 300 bytes was truncated to max of 256 bytes\n"},
        {-1, 0, "buffer index 99 does not exist - no data will be uploaded\n"},
        // A position sought past the buffer's end: nothing past it is read.
        {40, 10, nullptr, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        int32_t index = 99;
        // For position -1 the index stays 99, which names no buffer. The score is still uploaded,
        // with no words attached.
        if (c.position >= 0)
        {
            index = CreateBuffer(c.size, 1, 1);
            IBuffer* buffer = GetIBuffer(index);
            // Fills the whole buffer with a non-zero byte, so bytes taken from beyond the position
            // would show up in the words.
            std::memset(buffer->GetData(), 0xAB, static_cast<size_t>(c.size));
            buffer->Seek(0, c.position);
        }
        log_.Clear();
        Fake().uploads.clear();
        CallBuiltIn(F_SteamUploadScoreBuffer, {"Flight C Scores", 9, index});
        ASSERT_EQ(Fake().uploads.size(), 1u);
        const std::vector<int32_t>& words = Fake().uploads[0].details;
        EXPECT_EQ(words.size(), c.words);
        // Bytes 0 to 3 fill the first word. Byte 4 becomes the lowest byte of the second, and its
        // upper three are zero padding although the buffer holds 0xAB there too.
        if (c.position == 5)
        {
            EXPECT_EQ(static_cast<uint32_t>(words[1]), 0x000000ABu);
        }
        // This matters for the row with position 40 and size 8: words 0 and 1 come from the
        // buffer, while words 2 to 9 start at byte 8 or later and must be zero. In the 512-byte
        // rows no word reaches the end.
        for (size_t i = 0; i < words.size(); ++i)
        {
            if (i * 4 >= static_cast<size_t>(c.size))
            {
                EXPECT_EQ(words[i], 0) << "word " << i;
            }
        }
        EXPECT_EQ(log_.text, c.logged != nullptr ? c.logged : "");
    }
}

TEST_F(LeaderboardTest, ADownloadGivesItsEntriesTextAndAtMostAHundredEntries)
{
    Fake().boards["Flight A Scores"] = 11;
    struct Case
    {
        int32_t reported;
        double entries;
    };
    // The second entry has two detail words. Their bytes in memory are 01 02 03 04 05 00 00 00,
    // which is AQIDBAUAAAA= in base64. Its name holds a quote and a backslash, both of which need
    // escaping. The first entry has no details and so no data field in the text.
    Fake().scores = {{{501, 1, 900, 0, 0}, {}, "ann"}, {{502, 2, 800, 2, 0}, {0x04030201, 5}, "b\"o\\b"}};
    // The reported count is set apart from the two scores supplied, which lets 150 test the limit:
    // num_entries has to come out as 100.
    const Case cases[] = {{0, 0}, {2, 2}, {150, 100}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reported);
        Fake().reportedEntryCount = c.reported;
        const int32_t id = static_cast<int32_t>(
            CallBuiltIn(F_SteamDownloadScoresAroundUser, {"Flight A Scores", -2, 2}).Real());
        // In the first row the board is still unseen, so its download waits for a find before it
        // can be sent. Two steps leave room for both answers.
        Steam_Update();
        Steam_Update();
        const int32_t map = DownloadMap(id);
        EXPECT_EQ(Number(map, "status"), 0.0);
        EXPECT_EQ(Text(map, "lb_name"), "Flight A Scores");
        EXPECT_EQ(Number(map, "num_entries"), c.entries);
        const std::string text = Text(map, "entries");
        if (c.reported == 0)
        {
            EXPECT_EQ(text, "{\n\"entries\": [\n]}");
        }
        if (c.reported == 2)
        {
            EXPECT_EQ(text,
                      "{\n\"entries\": [\n"
                      "{ \"name\":\"ann\" , \"score\":900 , \"rank\":1 },\n"
                      "{ \"name\":\"b\\\"o\\\\b\" , \"score\":800 , \"rank\":2, \"data\":\"AQIDBAUAAAA=\" }\n"
                      "]}");
        }
    }
    // One request per row, with the script's range of -2 to 2 passed on unchanged.
    EXPECT_EQ(Fake().CallCount("DownloadLeaderboardEntries 1 -2 2"), 3);
}

// Calls the text builder directly. Names come from a function passed in and looked up by user id,
// so no client or fixture is needed.
TEST(LeaderboardEntriesTextTest, ControlCharactersInNamesAreEscapedAndCountsAreClamped)
{
    static DownloadedScores scores;
    std::memset(&scores, 0, sizeof scores);
    scores.count = 1;
    // The values are user id, rank, score and detail count, as the text below shows with rank 3
    // and score 40.
    scores.entries[0] = {1, 3, 40, 0, 0};
    const std::string text = LeaderboardEntriesText(scores, [](CSteamIdValue) { return "a\nb\tc\x01"; });
    EXPECT_EQ(text, "{\n\"entries\": [\n{ \"name\":\"a\\nb\\tc\\u0001\" , \"score\":40 , \"rank\":3 }\n]}");

    // Counts from the client beyond the block's room are clamped, negative ones are none.
    scores.count = 5000;
    scores.details[0].count = 5000;
    const std::string clamped = LeaderboardEntriesText(scores, [](CSteamIdValue) { return ""; });
    // The opening lines hold two line breaks and each entry ends with one, while the closing
    // bracket adds none. A count of 5000 clamped to 100 entries therefore gives 102.
    EXPECT_EQ(std::count(clamped.begin(), clamped.end(), '\n'), 2 + 100);
    scores.count = -3;
    EXPECT_EQ(LeaderboardEntriesText(scores, [](CSteamIdValue) { return ""; }), "{\n\"entries\": [\n]}");
}
