/*
 * Checks the ten-place high score table in memory, as encoded bytes and as a file in the save
 * folder. Everything works on the global g_HighScore, so the fixture resets it before and after
 * each test. Encoding is compared with bytes built by the fixture's own File helper, and decoding
 * is fed both good and damaged bytes. The changed flag links the two sides: adding an entry that
 * gets a place sets it, while saving or a successful read clears it.
 */
#include "runner/HighScore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/BuiltInCall.h"
#include "tests/support/GameFolders.h"
#include "world/RunState.h"

namespace
{

using Bytes = std::vector<uint8_t>;

class HighScoreTest : public ::testing::Test
{
  protected:
    void SetUp() override { HighScore_ResetState(); }
    void TearDown() override { HighScore_ResetState(); }

    static std::vector<int32_t> Values()
    {
        std::vector<int32_t> values;
        for (int place = 1; place <= kHighScorePlaces; ++place)
            values.push_back(HighScore_Value(place));
        return values;
    }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int place = 1; place <= kHighScorePlaces; ++place)
            names.push_back(HighScore_Name(place));
        return names;
    }
    // Writes the lowest byte first, independent of the machine's own byte order.
    static void Put32(Bytes& bytes, uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
    // A file of the given entries (name, value); its stored length is the
    // real one unless one is given.
    static Bytes File(const std::vector<std::pair<std::string, int32_t>>& entries, int64_t storedLength = -1)
    {
        Bytes bytes = {'H', 'I', 'S', 'C'};
        // Holds the place of the stored length, which is known only once the entries are written.
        Put32(bytes, 0);
        for (const auto& [name, value] : entries)
        {
            // The length counts the name without its padding. "fiver" stores 5 and then takes 5 +
            // 3 bytes, so its whole entry is 4 + 8 + 4 = 16 bytes.
            Put32(bytes, static_cast<uint32_t>(name.size()));
            bytes.insert(bytes.end(), name.begin(), name.end());
            // Padding can be measured on the whole file, because the header is 8 bytes and each
            // entry ends on a multiple of four.
            while (bytes.size() % 4 != 0)
                bytes.push_back(0xF0);
            Put32(bytes, static_cast<uint32_t>(value));
        }
        // The stored length includes the 8 header bytes. The parameter is 64 bits wide so that -1
        // can mean "not given" beside the full unsigned range.
        const uint32_t length =
            storedLength >= 0 ? static_cast<uint32_t>(storedLength) : uint32_t(bytes.size());
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<uint8_t>(length >> (8 * i));
        return bytes;
    }
};

TEST_F(HighScoreTest, AddingKeepsTheBestFirstAndEqualsBelow)
{
    const std::vector<std::string> nobody(kHighScorePlaces, "<nobody>");
    EXPECT_EQ(Names(), nobody);
    // A score equal to those present goes below them, so 0 lands behind ten zeros, gets no place
    // and does not mark the table as changed.
    HighScore_Add("zero", 0);
    EXPECT_EQ(Names(), nobody);
    EXPECT_FALSE(g_HighScore.changed);

    HighScore_Add("first", 100);
    HighScore_Add("second", 100);
    HighScore_Add("top", 250);
    EXPECT_TRUE(g_HighScore.changed);
    EXPECT_EQ(Values(), (std::vector<int32_t>{250, 100, 100, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Names()[0], "top");
    EXPECT_EQ(Names()[1], "first");
    EXPECT_EQ(Names()[2], "second");
    // Three places are taken, so seven of these fit and the eighth drops off below its equals.
    for (int i = 0; i < 8; ++i)
        HighScore_Add("late", 50);
    EXPECT_EQ(Names()[9], "late"); // the tenth place is dropped
    EXPECT_EQ(Values()[9], 50);

    struct Case
    {
        HeldValue place;
        double value;
        const char* name;
    };
    // Places count from 1; outside 1 to 10 the built-ins answer 0 and an empty name instead of
    // failing.
    const Case cases[] = {{1, 250, "top"}, {3, 100, "second"}, {0, 0, ""}, {11, 0, ""}, {-1, 0, ""}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(CallBuiltIn(F_HighscoreValue, {c.place}).Real(), c.value);
        EXPECT_EQ(CallBuiltIn(F_HighscoreName, {c.place}).Text(), c.name);
    }
}

TEST_F(HighScoreTest, AddCurrentUsesTheScore)
{
    g_RunState.score = 77;
    CallBuiltIn(F_HighscoreAddCurrent);
    EXPECT_EQ(HighScore_Value(1), 77);
    EXPECT_STREQ(HighScore_Name(1), "DEFAULT");
    // The score is global and not part of what the fixture resets.
    g_RunState.score = 0;
}

TEST_F(HighScoreTest, NamesArePaddedToFourBytes)
{
    HighScore_Add("fiver", 3);    // 5 bytes, 3 of padding
    HighScore_Add("eightchr", 9); // 8 bytes, none
    // With scores of 9 and 3 the added names hold indices 0 and 1, so index 2 is the first unused
    // place.
    g_HighScore.entries[2].name.reset();
    g_HighScore.entries[2].value = 44; // a place without a name is eight zero bytes
    Bytes expected = File({{"eightchr", 9}, {"fiver", 3}});
    // Four zero bytes for the name's length and four for the value: the 44 is not written when the
    // name is missing.
    expected.insert(expected.end(), 8, 0);
    for (int place = 4; place <= kHighScorePlaces; ++place)
    {
        Put32(expected, 8);
        expected.insert(expected.end(), {'<', 'n', 'o', 'b', 'o', 'd', 'y', '>'});
        Put32(expected, 0);
    }
    // File stored the length of two entries only, so it is written again over the full size: 8 +
    // 16 + 16 + 8 + 7 * 16 = 160 bytes.
    const uint32_t length = static_cast<uint32_t>(expected.size());
    for (int i = 0; i < 4; ++i)
        expected[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    EXPECT_EQ(HighScore_Encode(), expected);
}

TEST_F(HighScoreTest, RoundTripThroughTheSaveArea)
{
    GameFolders folders;
    // The names cover text beyond ASCII and an empty name, which must come back as an entry with
    // its score of 20. The -3 ranks below the zeros already there and gets no place.
    HighScore_Add("\xC3\xA9lise", 500);
    HighScore_Add("bob", -3);
    HighScore_Add("", 20);
    const std::vector<std::string> names = Names();
    const std::vector<int32_t> values = Values();
    HighScore_SaveIfChanged();
    EXPECT_FALSE(g_HighScore.changed);
    ASSERT_TRUE(std::filesystem::exists(folders.save + "hiscore.dat"));

    // Wipes the table, so that what is compared below can only have come from the file.
    HighScore_ResetState();
    HighScore_LoadFile();
    EXPECT_EQ(Values(), values);
    EXPECT_EQ(Names(), names);
    EXPECT_FALSE(g_HighScore.changed);
}

TEST_F(HighScoreTest, ClearingAloneIsNotSaved)
{
    GameFolders folders;
    HighScore_Add("kept", 10);
    HighScore_SaveIfChanged();
    const std::string file = folders.save + "hiscore.dat";
    const auto written = std::filesystem::last_write_time(file);
    // Taken before the clearing, as this is what the file should still hold afterwards.
    const Bytes before = HighScore_Encode();

    // Clearing empties the table but does not set the changed flag, so the save that follows
    // leaves the old scores on disk.
    CallBuiltIn(F_HighscoreClear);
    EXPECT_EQ(Values(), std::vector<int32_t>(kHighScorePlaces, 0));
    HighScore_SaveIfChanged();
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), before);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
}

// A damaged file changes nothing; a name too long to read ends the reading,
// and the entries read before it keep what was read.
TEST_F(HighScoreTest, DamagedFiles)
{
    Bytes wrongMagic = File({{"x", 1}});
    wrongMagic[0] = 'h';
    Bytes tooLongName = File({{"a", 30}, {"b", 20}});
    Bytes longEntry;
    // One more than the longest name the reader takes, padded to 260 bytes.
    Put32(longEntry, 257);
    longEntry.insert(longEntry.end(), 260, 'z');
    Put32(longEntry, 99);
    tooLongName.insert(tooLongName.end(), longEntry.begin(), longEntry.end());
    Bytes cutEntry = File({{"c", 5}, {"d", 4}});
    // Takes away half of the second entry's value, so place 2 must keep its old 8 while place 1
    // gets the 5.
    cutEntry.resize(cutEntry.size() - 2);
    Bytes pastTheEnd = File({{"e", 1}});
    // Announces 40 bytes of name where only three follow.
    Put32(pastTheEnd, 40);
    pastTheEnd.insert(pastTheEnd.end(), {'f', 'g', 'h'});
    // Both sizes changed after File had stored the length. Left alone, the cut file would be
    // refused for a length above its size and never reach the entry under test.
    for (Bytes* bytes : {&cutEntry, &pastTheEnd})
        for (int i = 0; i < 4; ++i)
            (*bytes)[4 + i] = static_cast<uint8_t>(bytes->size() >> (8 * i));
    struct Case
    {
        const char* label;
        Bytes bytes;
        bool read;
        std::vector<int32_t> values;
    };
    // Each place has a different value, so the results show exactly which places a partial read
    // has replaced.
    const std::vector<int32_t> untouched = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    const Case cases[] = {
        {"wrong magic", wrongMagic, false, untouched},
        {"stored length above the file", File({{"x", 1}}, 1000), false, untouched},
        {"too short for the header", Bytes{'H', 'I', 'S'}, false, untouched},
        {"name longer than 256", tooLongName, true, {30, 20, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"entry cut by the end", cutEntry, true, {5, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"name past the end", pastTheEnd, true, {1, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases)
    {
        for (int place = 1; place <= kHighScorePlaces; ++place)
            HighScore_SetEntry(place, "old", untouched[place - 1]);
        // Set beforehand to tell the outcomes apart: a read that goes through clears the flag,
        // even if it ends early, while a refused file leaves it set.
        g_HighScore.changed = true;
        EXPECT_EQ(HighScore_Decode(c.bytes.data(), c.bytes.size()), c.read) << c.label;
        EXPECT_EQ(Values(), c.values) << c.label;
        EXPECT_EQ(g_HighScore.changed, !c.read) << c.label;
    }
}

// A name the reader would refuse is stored cut, so it cannot take the
// entries after it along.
TEST_F(HighScoreTest, LongNamesAreStoredCut)
{
    // 300 is above the reader's limit of 256. The second entry can be found again only if the
    // stored length and the stored bytes were cut to the same size.
    HighScore_Add(std::string(300, 'n').c_str(), 9);
    HighScore_Add("after", 1);
    const Bytes bytes = HighScore_Encode();
    HighScore_ResetState();
    ASSERT_TRUE(HighScore_Decode(bytes.data(), bytes.size()));
    EXPECT_EQ(std::string(HighScore_Name(1)), std::string(256, 'n'));
    EXPECT_STREQ(HighScore_Name(2), "after");
    EXPECT_EQ(HighScore_Value(2), 1);
}

TEST_F(HighScoreTest, SettingsAreStored)
{
    CallBuiltIn(F_HighscoreSetStrings, {"Best", "(empty)", "any key"});
    // After the clearing, the empty places carry the name that was just set.
    CallBuiltIn(F_HighscoreClear);
    EXPECT_STREQ(HighScore_Name(4), "(empty)");
    CallBuiltIn(F_HighscoreSetFont, {"Serif", 20, 1});
    CallBuiltIn(F_HighscoreSetColors, {1, 2, 3});
    // Replaces the font and the two entry colours from the calls above: Mono 9 for Serif 20, and 6
    // and 7 for 2 and 3. The background colour 1 stays.
    CallBuiltIn(F_HighscoreShowExt, {0, 5, 0, 6, 7, "Mono", 9});
    EXPECT_EQ(g_HighScore.caption, "Best");
    EXPECT_EQ(g_HighScore.closeHint, "any key");
    EXPECT_EQ(g_HighScore.backgroundColour, 1);
    EXPECT_EQ(g_HighScore.background, 5);
    EXPECT_FALSE(g_HighScore.border);
    EXPECT_EQ(g_HighScore.newEntryColour, 6);
    EXPECT_EQ(g_HighScore.otherColour, 7);
    EXPECT_EQ(g_HighScore.fontName, "Mono");
    EXPECT_EQ(g_HighScore.fontSize, 9);
}

} // namespace
