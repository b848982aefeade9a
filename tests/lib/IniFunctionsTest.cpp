/*
 * Tests the ini built-ins, which work on one current ini instead of taking a handle. Opening sets
 * it, reads and writes go to it, and closing saves it and leaves none open. The Ini_ functions
 * called directly share that state with the F_Ini built-ins, so the tests mix both. The fixture
 * resets the state after a test, so an ini left open does not reach the next one.
 */
#include "FileTestSupport.h"
#include "lib/IniFile.h"

namespace
{

class IniFunctionsTest : public FileTest
{
};

TEST_F(IniFunctionsTest, FromStringReadAndClose)
{
    CallBuiltIn(F_IniOpenFromString, {"[s]\r\nk=1"});
    EXPECT_EQ(CallBuiltIn(F_IniReadString, {"s", "k", ""}).Text(), "1");
    // The default is a number, but the string reader answers it as text.
    EXPECT_EQ(CallBuiltIn(F_IniReadString, {"s", "missing", 5.0}).Text(), "5");
    EXPECT_EQ(CallBuiltIn(F_IniReadReal, {"s", "k", 0.0}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_IniReadReal, {"s", "missing", 2.5}).Real(), 2.5);
    EXPECT_EQ(CallBuiltIn(F_IniKeyExists, {"s", "k"}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_IniSectionExists, {"t"}).Real(), 0.0);
    // Closing answers the ini in its saved form. This one came from a string and has no file name,
    // so the game folder must still be empty afterwards.
    EXPECT_EQ(CallBuiltIn(F_IniClose, {}).Text(), "[s]\r\nk=\"1\"\r\n");
    EXPECT_TRUE(std::filesystem::is_empty(root_ + "/game"));
    // A second close finds nothing open and answers empty text, without a report, unlike the reads
    // and writes tested further down.
    EXPECT_EQ(CallBuiltIn(F_IniClose, {}).Text(), "");
    EXPECT_TRUE(std::string(Error_LastText()).empty());
}

TEST_F(IniFunctionsTest, ReadRealTakesTheLeadingDecimalNumber)
{
    // Just a plain decimal prefix counts. "-2.5e1xyz" gives -25, "1e" gives 1 because its exponent
    // has no digits, and "0x10" gives 0 because reading stops at the x. The C function strtod
    // would accept hex, inf and nan, so it cannot simply stand in here.
    CallBuiltIn(F_IniOpenFromString, {"[s]\na=  -2.5e1xyz\nb=.5\nc=abc\nd=0x10\ne=inf\nf=nan\ng=1e\n"});
    struct Case
    {
        const char* key;
        double expected;
    };
    for (const Case& c : {Case{"a", -25.0}, Case{"b", 0.5}, Case{"c", 0.0}, Case{"d", 0.0}, Case{"e", 0.0},
                          Case{"f", 0.0}, Case{"g", 1.0}})
    {
        // The default of 7 must not show up: a key that exists but holds no number answers 0.
        EXPECT_EQ(CallBuiltIn(F_IniReadReal, {"s", c.key, 7.0}).Real(), c.expected) << c.key;
    }
    Ini_Reset();
}

TEST_F(IniFunctionsTest, SaveIniRoundTrip)
{
    Ini_Open("save.ini");
    Ini_WriteReal("audio", "mutestate", 2);
    CallBuiltIn(F_IniWriteString, {"controls", "flipped", "1"});
    CallBuiltIn(F_IniWriteString, {"SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"});
    // The real is written with six decimals, and controls comes before audio because it was added
    // later.
    const std::string written = "[controls]\r\nflipped=\"1\"\r\n[audio]\r\nmutestate=\"2.000000\"\r\n";
    EXPECT_EQ(ReadFile(save_ + "save.ini"), written);
    CallBuiltIn(F_IniKeyDelete, {"controls", "flipped"});
    CallBuiltIn(F_IniSectionDelete, {"controls"});
    Ini_Close();
    EXPECT_EQ(ReadFile(save_ + "save.ini"), "[audio]\r\nmutestate=\"2.000000\"\r\n");
    Ini_Open("save.ini");
    EXPECT_EQ(Ini_ReadReal("audio", "mutestate", 0), 2.0);
    // Opening another closes and saves the current one.
    CallBuiltIn(F_IniOpen, {"other.ini"});
    // other.ini has no such key, so the default shows that reads now go to the newly opened ini.
    EXPECT_EQ(Ini_ReadReal("audio", "mutestate", -1), -1.0);
}

TEST_F(IniFunctionsTest, AFlushThatFailsLeavesTheChangesForTheClose)
{
    Ini_Open("save.ini");
    Ini_WriteReal("audio", "mutestate", 2);
    // A folder in the file's place makes the flush fail.
    std::filesystem::create_directories(save_ + "save.ini");
    CallBuiltIn(F_IniWriteString, {"SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"});
    // With the folder out of the way the close can write. Had the failed flush marked the changes
    // as saved, the close would have nothing to write and the file would be missing.
    std::filesystem::remove(save_ + "save.ini");
    Ini_Close();
    EXPECT_EQ(ReadFile(save_ + "save.ini"), "[audio]\r\nmutestate=\"2.000000\"\r\n");
}

TEST_F(IniFunctionsTest, NoIniOpenReports)
{
    struct Case
    {
        BuiltInRoutine routine;
        // The argument lists are kept as vectors because the routines take from one to three
        // arguments.
        std::vector<HeldValue> args;
        const char* message;
    };
    const Case cases[] = {
        {F_IniReadString, {"s", "k", ""}, "Trying to read from undefined INI file"},
        {F_IniReadReal, {"s", "k", 0.0}, "Trying to read from undefined INI file"},
        {F_IniWriteString, {"s", "k", "v"}, "Trying to read from undefined INI file"},
        {F_IniWriteReal, {"s", "k", 1.0}, "Trying to read from undefined INI file"},
        {F_IniKeyExists, {"s", "k"}, "Trying to read from undefined INI file"},
        {F_IniSectionExists, {"s"}, "Trying to read from undefined INI file"},
        {F_IniKeyDelete, {"s", "k"}, "Trying to change undefined INI file"},
        {F_IniSectionDelete, {"s"}, "Trying to change undefined INI file"},
    };
    for (const Case& c : cases)
    {
        const HeldValue call = CallBuiltIn(c.routine, c.args);
        EXPECT_TRUE(Reported(c.message)) << c.message;
    }
    // Besides reporting, the read still hands back the caller's default.
    EXPECT_EQ(CallBuiltIn(F_IniReadReal, {"s", "k", 4.0}).Real(), 4.0);
}

} // namespace
