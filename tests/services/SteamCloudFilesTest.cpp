// Cloud files against the stand-in client.
#include <fstream>

#include "StoreClientFixture.h"
#include "services/SteamCloudFiles.h"
#include "support/BuiltInCall.h"

namespace
{

// Built-ins are called directly, and the tests compare their answers with the files, calls and log
// lines the fake client collected. Sharing and publishing are asynchronous: the call merely sends
// a request, and a later Steam_Update delivers the result, which may in turn start the next step.
// A publish thus takes two updates, one for its shares and one for itself. Set-up starts the
// client, stops the test if that fails, and then clears the calls and log of the start-up so that
// exact comparisons see just the test's own.
class SteamCloudFilesTest : public StoreClientTest
{
  protected:
    void SetUp() override
    {
        StoreClientTest::SetUp();
        Start();
        ASSERT_TRUE(Steam_IsInitialised());
        Fake().calls.clear();
        log_.Clear();
    }
};

} // namespace

TEST_F(SteamCloudFilesTest, AWriteForgetsTheNameStoresAtMostTheTextAndSyncsEveryPlatform)
{
    struct Case
    {
        int size;
        const char* stored;
    };
    // A size beyond the text is clamped to it rather than read past it.
    const Case cases[] = {{3, "hel"}, {5, "hello"}, {100, "hello"}, {-4, ""}};
    // A negative size counts as zero: -4 still writes the file, but empty, and still answers 1.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        Fake().calls.clear();
        EXPECT_EQ(CallBuiltIn(F_SteamFileWrite, {"save.txt", "hello", c.size}).Real(), 1.0);
        EXPECT_EQ(Fake().cloudFiles["save.txt"], c.stored);
        // The whole list is compared, so the order matters too: forget, write, then set the
        // platforms. The last number is 2^32 - 1, a mask with all 32 bits set.
        EXPECT_EQ(Fake().calls,
                  (std::vector<std::string>{"FileForget save.txt",
                                            "FileWrite save.txt " + std::to_string(std::strlen(c.stored)),
                                            "SetSyncPlatforms save.txt 4294967295"}));
    }
}

TEST_F(SteamCloudFilesTest, ReadsAnswerTheWholeFileOrAnEmptyText)
{
    Fake().cloudFiles["full.txt"] = "data";
    Fake().cloudFiles["empty.txt"] = "";
    EXPECT_EQ(CallBuiltIn(F_SteamFileRead, {"full.txt"}).Text(), "data");
    EXPECT_EQ(CallBuiltIn(F_SteamFileRead, {"empty.txt"}).Text(), "");
    // An empty file and a missing one both read as "", so the log line is the only thing that
    // separates them.
    EXPECT_TRUE(log_.text.empty());
    EXPECT_EQ(CallBuiltIn(F_SteamFileRead, {"none.txt"}).Text(), "");
    EXPECT_EQ(log_.text, "File read failed: file does not exist\n");

    EXPECT_EQ(CallBuiltIn(F_SteamFileExists, {"full.txt"}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamFileSize, {"full.txt"}).Real(), 4.0);
    EXPECT_EQ(CallBuiltIn(F_SteamFilePersisted, {"none.txt"}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_SteamFileDelete, {"full.txt"}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamFileExists, {"full.txt"}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_SteamGetQuotaTotal).Real(), 1000.0);
    EXPECT_EQ(CallBuiltIn(F_SteamGetQuotaFree).Real(), 600.0);
    // The fake answers differently for app and account, so a mix-up of the two queries would show,
    // as it would for the two quota figures above.
    EXPECT_EQ(CallBuiltIn(F_SteamIsCloudEnabledForApp).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_SteamIsCloudEnabledForAccount).Real(), 1.0);
}

TEST_F(SteamCloudFilesTest, ALocalFileIsWrittenWholeOrRefusedWhenMissing)
{
    // The explicit length keeps the zero byte in the middle. Code that treated the content as a C
    // string would upload just "a".
    std::ofstream(folders_.game + "/level.dat", std::ios::binary) << std::string("a\0b", 3);
    EXPECT_EQ(CallBuiltIn(F_SteamFileWriteFile, {"cloud.dat", "level.dat"}).Real(), 1.0);
    EXPECT_EQ(Fake().cloudFiles["cloud.dat"], std::string("a\0b", 3));

    log_.Clear();
    EXPECT_EQ(CallBuiltIn(F_SteamFileWriteFile, {"cloud.dat", "missing.dat"}).Real(), 0.0);
    EXPECT_EQ(log_.lines.back(), "Failed to find local file missing.dat\n");
}

TEST_F(SteamCloudFilesTest, AShareIsRefusedOrRequestedAndItsResultLogged)
{
    struct Case
    {
        const char* name;
        bool loggedOn;
        int32_t resultCode;
        bool ioFailure;
        double answer;
        std::vector<std::string> lines; // the call's, then the result's
    };
    // Result code 1 is success and any other is logged by number. The last row has code 1 together
    // with an IO failure, so the failure flag must be looked at before the code.
    const Case cases[] = {
        {"save.txt", false, 1, false, 0.0, {"File share failed: must be logged on\n"}},
        {"none.txt",
         true,
         1,
         false,
         0.0,
         {"File share failed: \"none.txt\" does not exist, must write first\n"}},
        {"save.txt", true, 1, false, 1.0, {"Uploading save.txt to cloud...\n", "File share success\n"}},
        {"save.txt",
         true,
         8,
         false,
         1.0,
         {"Uploading save.txt to cloud...\n", "File share failed with error: 8\n"}},
        {"save.txt",
         true,
         1,
         true,
         1.0,
         {"Uploading save.txt to cloud...\n", "File share failed : IO Failure\n"}},
    };
    Fake().cloudFiles["save.txt"] = "data";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lines.front());
        Fake().loggedOn = c.loggedOn;
        Fake().shareResult = c.resultCode;
        Fake().shareIoFailure = c.ioFailure;
        Fake().calls.clear();
        log_.Clear();
        EXPECT_EQ(CallBuiltIn(F_SteamFileShare, {c.name}).Real(), c.answer);
        // A refused share must not reach the client at all, whereas an accepted one is requested
        // once.
        EXPECT_EQ(Fake().CallCount(std::string("FileShare ") + c.name), c.answer == 1.0 ? 1 : 0);
        // Delivers the pending result. After a refusal nothing is pending, and the line count
        // stays at one.
        Steam_Update();
        EXPECT_EQ(log_.lines, c.lines);
    }
}

TEST_F(SteamCloudFilesTest, APublishSharesItsFilesThenPublishesOnce)
{
    struct Case
    {
        const char* preview;
        std::vector<std::string> shares;
    };
    const Case cases[] = {{"", {"FileShare item.bin"}},
                          {"shot.png", {"FileShare item.bin", "FileShare shot.png"}}};
    Fake().cloudFiles["item.bin"] = "item";
    Fake().cloudFiles["shot.png"] = "png";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.preview);
        Fake().calls.clear();
        log_.Clear();
        EXPECT_EQ(CallBuiltIn(F_SteamPublishWorkshopFile, {"item.bin", c.preview, "Title", "About"}).Real(),
                  1.0);
        // Both shares are requested within the call itself, without waiting for an answer, and the
        // publish is not yet among the calls.
        EXPECT_EQ(Fake().calls, c.shares);
        // While sharing, a second publish is refused.
        EXPECT_EQ(CallBuiltIn(F_SteamPublishWorkshopFile, {"item.bin", "", "Other", "x"}).Real(), 0.0);
        EXPECT_EQ(log_.lines.back(), "Workshop publish already in progress...\n");

        Steam_Update(); // the shares answer; the publish starts
        std::vector<std::string> expected = c.shares;
        // The preview goes between brackets, so the row without one expects "PublishWorkshopFile
        // item.bin [] 480 Title About".
        expected.push_back(std::string("PublishWorkshopFile item.bin [") + c.preview + "] 480 Title About");
        EXPECT_EQ(Fake().calls, expected);
        Steam_Update(); // the publish answers
        EXPECT_EQ(log_.lines.back(), "workshop publish success\n");
        // Still one after the second update: the publish was not sent again while its answer was
        // handled.
        EXPECT_EQ(Fake().CallCount(expected.back()), 1);
        // Idle again: the next publish is accepted.
        EXPECT_EQ(CallBuiltIn(F_SteamPublishWorkshopFile, {"item.bin", "", "T", "D"}).Real(), 1.0);
        // These two updates finish the publish accepted just above; otherwise the next row would
        // be refused as already in progress.
        Steam_Update();
        Steam_Update();
    }
}

TEST_F(SteamCloudFilesTest, AFailedShareOrPublishEndsThePublishWithItsLogLine)
{
    Fake().cloudFiles["item.bin"] = "item";
    Fake().cloudFiles["shot.png"] = "png";
    Fake().shareIoFailure = true;
    EXPECT_EQ(CallBuiltIn(F_SteamPublishWorkshopFile, {"item.bin", "shot.png", "T", "D"}).Real(), 1.0);
    Steam_Update();
    // One update more than the failure needs, to show that no publish starts late after the shares
    // have failed.
    Steam_Update();
    EXPECT_EQ(Fake().CallCount("PublishWorkshopFile item.bin [shot.png] 480 T D"), 0);
    EXPECT_EQ(log_.lines.back(), "File share failed: IO Failure\n");

    Fake().shareIoFailure = false;
    Fake().publishResult = 2;
    log_.Clear();
    // Accepted, so the failed share has already put the publish back to idle.
    EXPECT_EQ(CallBuiltIn(F_SteamPublishWorkshopFile, {"item.bin", "", "T", "D"}).Real(), 1.0);
    Steam_Update();
    Steam_Update();
    EXPECT_EQ(log_.lines.back(), "Error publishing to workshop - error code 2\n");
    // The same holds after a publish error: the next request is taken.
    EXPECT_EQ(CallBuiltIn(F_SteamPublishWorkshopFile, {"item.bin", "", "T", "D"}).Real(), 1.0);
}

TEST_F(SteamCloudFilesTest, APublishIsRefusedForAMissingFileOrALoggedOffUser)
{
    struct Case
    {
        const char* file;
        const char* preview;
        bool loggedOn;
        const char* line;
    };
    const Case cases[] = {
        {"none.bin", "", true, "Write file \"none.bin\" to remote storage first\n"},
        {"item.bin", "none.png", true, "Write file \"none.png\" to remote storage first\n"},
        {"item.bin", "", false, "Workshop publish error - user must be logged on\n"},
    };
    Fake().cloudFiles["item.bin"] = "item";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        Fake().loggedOn = c.loggedOn;
        Fake().calls.clear();
        log_.Clear();
        EXPECT_EQ(CallBuiltIn(F_SteamPublishWorkshopFile, {c.file, c.preview, "T", "D"}).Real(), 0.0);
        // The refusal is the only line, so no upload message may come with it.
        EXPECT_EQ(log_.lines, std::vector<std::string>{c.line});
        // In the second row the main file exists and just the preview is missing. Both are checked
        // before any share is sent, so nothing is left half done.
        EXPECT_EQ(Fake().CallCount("FileShare item.bin"), 0);
    }
}
