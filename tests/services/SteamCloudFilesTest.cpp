// Cloud files against the stand-in client.
#include <fstream>

#include "StoreClientFixture.h"
#include "services/SteamCloudFiles.h"
#include "support/BuiltInCall.h"

namespace
{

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
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        Fake().calls.clear();
        EXPECT_EQ(CallBuiltIn(F_SteamFileWrite, {"save.txt", "hello", c.size}).Real(), 1.0);
        EXPECT_EQ(Fake().cloudFiles["save.txt"], c.stored);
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
    EXPECT_EQ(CallBuiltIn(F_SteamIsCloudEnabledForApp).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_SteamIsCloudEnabledForAccount).Real(), 1.0);
}

TEST_F(SteamCloudFilesTest, ALocalFileIsWrittenWholeOrRefusedWhenMissing)
{
    std::ofstream(folders_.game + "/level.dat", std::ios::binary) << std::string("a\0b", 3);
    EXPECT_EQ(CallBuiltIn(F_SteamFileWriteFile, {"cloud.dat", "level.dat"}).Real(), 1.0);
    EXPECT_EQ(Fake().cloudFiles["cloud.dat"], std::string("a\0b", 3));

    log_.Clear();
    EXPECT_EQ(CallBuiltIn(F_SteamFileWriteFile, {"cloud.dat", "missing.dat"}).Real(), 0.0);
    EXPECT_EQ(log_.lines.back(), "Failed to find local file missing.dat\n");
}
