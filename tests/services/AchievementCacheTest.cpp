// The achievement cache: its file image, the load walk that stops at a cut
// record, the round trip through the save area and the per-step flush.
#include "services/AchievementCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "services/PlatformServices.h"
#include "tests/support/FileText.h"
#include "tests/support/GameFolders.h"

namespace
{

using Bytes = std::vector<uint8_t>;

uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The cache is one global object, so it is reset on both sides of each test; otherwise entries or
// the flush state would leak into the next.
class AchievementCacheTest : public ::testing::Test
{
  protected:
    void SetUp() override { AchievementCache_Reset(); }
    void TearDown() override { AchievementCache_Reset(); }

    // The parts are joined as plain strings, so the save folder has to end in its own separator.
    std::string CachePath() const { return folders_.save + AchievementCache_FileName(); }
    void WriteCacheFile(const Bytes& bytes) const
    {
        std::filesystem::create_directories(folders_.save);
        // The stream is a temporary and closes at the end of the statement, so the bytes are in
        // the file before a test loads it.
        std::ofstream(CachePath(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    GameFolders folders_;
};

// A record is a 4-byte little-endian kind, the name with its NUL and a 4-byte value: 4 + 2 + 4 =
// 10 bytes for a one-letter name.
TEST_F(AchievementCacheTest, TwoOneLetterEntriesMakeTwentyBytes)
{
    AchievementCache_Add(1, "a", FloatBits(50.0f));
    AchievementCache_Add(2, "b", 1234);
    const Bytes image = AchievementCache_Encode();
    ASSERT_EQ(20u, image.size());
    EXPECT_EQ((Bytes{1, 0, 0, 0, 'a', 0}), Bytes(image.begin(), image.begin() + 6));
    // 1234 is 0x04D2, stored low byte first as D2 04 00 00.
    EXPECT_EQ((Bytes{2, 0, 0, 0, 'b', 0, 0xD2, 0x04, 0, 0}), Bytes(image.begin() + 10, image.end()));
    EXPECT_EQ("playerachievementcache.dat", AchievementCache_FileName());
    // Nothing here asks for a save: the adds themselves have written the file.
    EXPECT_EQ(std::string(image.begin(), image.end()), FileText(CachePath()));
}

// The walk keeps every whole record before the first cut one.
TEST_F(AchievementCacheTest, DecodeStopsAtACutRecord)
{
    // Kind 1, name "ab", value 9: 4 + 3 + 4 = 11 bytes, put in front of each tail below.
    const Bytes whole = {1, 0, 0, 0, 'a', 'b', 0, 9, 0, 0, 0};
    struct Case
    {
        const char* what;
        Bytes tail;
        size_t records;
        bool whole;
    };
    const Case cases[] = {
        {"nothing behind", {}, 1, true},
        {"a second whole record", {3, 0, 0, 0, 0, 7, 0, 0, 0}, 2, true},
        {"half a kind", {3, 0}, 1, false},
        {"a name without its NUL", {3, 0, 0, 0, 'x', 'y'}, 1, false},
        {"a value cut short", {3, 0, 0, 0, 'x', 0, 1, 2, 3}, 1, false},
    };
    for (const Case& c : cases)
    {
        Bytes input = whole;
        input.insert(input.end(), c.tail.begin(), c.tail.end());
        // Starts as the opposite of the expected answer, so a decoder that left it unset would
        // fail the check.
        bool isWhole = !c.whole;
        const std::vector<AchievementCacheEntry> records =
            AchievementCache_Decode(input.data(), input.size(), &isWhole);
        ASSERT_EQ(c.records, records.size()) << c.what;
        EXPECT_EQ(c.whole, isWhole) << c.what;
        EXPECT_EQ("ab", records[0].name) << c.what;
        EXPECT_EQ(9u, records[0].value) << c.what;
    }
}

TEST_F(AchievementCacheTest, TheFileComesBackAtStartAndGoesOutUnchangedAtShutdown)
{
    // Three records of 12, 14 and 9 bytes: kind 1 "win", kind 3 "board", and kind 0x2a with an
    // empty name.
    const Bytes file = {1,   0,   0,   0, 'w',  'i',  'n',  0,    0,    0, 0x48, 0x42, 3, 0, 0, 0, 'b', 'o',
                        'a', 'r', 'd', 0, 0xff, 0xff, 0xff, 0xff, 0x2a, 0, 0,    0,    0, 1, 2, 3, 4};
    WriteCacheFile(file);
    InitFunctions_Vesk();
    ASSERT_EQ(3u, g_AchievementCache.entries.size());
    EXPECT_EQ(0x2a, g_AchievementCache.entries.back().kind);
    EXPECT_EQ("board", std::next(g_AchievementCache.entries.begin())->name);
    // With the old file gone, the bytes compared at the end can only have been written by the
    // shutdown.
    std::filesystem::remove(CachePath());
    Vesk_Shutdown();
    EXPECT_EQ(std::string(file.begin(), file.end()), FileText(CachePath()));
}

TEST_F(AchievementCacheTest, AnEmptyListLeavesTheOldFile)
{
    WriteCacheFile({2, 0, 0, 0, 's', 0, 5, 0, 0, 0});
    AchievementCache_Load();
    // Removing the last entry neither rewrites the file nor leaves the cache dirty, so the 10
    // bytes stay as they were.
    AchievementCache_Remove(g_AchievementCache.entries.begin());
    EXPECT_TRUE(g_AchievementCache.entries.empty());
    EXPECT_FALSE(g_AchievementCache.dirty);
    EXPECT_EQ(10u, FileText(CachePath()).size());
}

TEST_F(AchievementCacheTest, AddsPastTheLimitAreDropped)
{
    // Fills the list directly to one below the limit. The first add then reaches the limit, and
    // the second is refused instead of pushing an older entry out.
    g_AchievementCache.entries.assign(kAchievementCacheLimit - 1, {1, "x", 0});
    AchievementCache_Add(2, "last", 1);
    AchievementCache_Add(2, "dropped", 2);
    ASSERT_EQ(kAchievementCacheLimit, g_AchievementCache.entries.size());
    EXPECT_EQ("last", g_AchievementCache.entries.back().name);
}

// The flush does nothing without a ready service; with one, an entry of an
// unknown kind goes and the flush rests 600 steps, and a failed entry moves
// behind the others.
TEST_F(AchievementCacheTest, TheFlushSendsOnlyToAReadyService)
{
    AchievementCache_Add(7, "odd", 0);
    AchievementCache_Add(1, "first", FloatBits(10.0f));
    AchievementCache_Add(2, "second", 5);
    AchievementCache_Flush();
    EXPECT_EQ(AchievementFlushState::Idle, g_AchievementCache.state);
    ASSERT_EQ(3u, g_AchievementCache.entries.size());

    g_AchievementCache.serviceReady = true;
    AchievementCache_Flush();
    EXPECT_EQ(2u, g_AchievementCache.entries.size());
    EXPECT_EQ(AchievementFlushState::Paused, g_AchievementCache.state);
    // The pause outlasts this many flushes; it takes one more to get back to Idle, and that one
    // sends nothing yet.
    for (int step = 0; step < kAchievementFlushPause; ++step)
        AchievementCache_Flush();
    EXPECT_EQ(AchievementFlushState::Paused, g_AchievementCache.state);
    AchievementCache_Flush();
    EXPECT_EQ(AchievementFlushState::Idle, g_AchievementCache.state);

    AchievementCache_Flush();
    EXPECT_EQ(AchievementFlushState::Sent, g_AchievementCache.state);
    // The test sets the state by hand where the service's answer would. "first" was the entry
    // sent, so it is the one that moves to the back.
    g_AchievementCache.state = AchievementFlushState::Failed;
    AchievementCache_Flush();
    EXPECT_EQ("second", g_AchievementCache.entries.front().name);
    EXPECT_EQ("first", g_AchievementCache.entries.back().name);

    g_AchievementCache.state = AchievementFlushState::Idle;
    AchievementCache_Flush();
    // "second" is at the front and has just been sent; acceptance removes it and leaves "first"
    // alone.
    g_AchievementCache.state = AchievementFlushState::Accepted;
    AchievementCache_Flush();
    ASSERT_EQ(1u, g_AchievementCache.entries.size());
    EXPECT_EQ("first", g_AchievementCache.entries.front().name);
}

} // namespace
