/*
 * Tests the ini parser, its written form and its file handling. Parsing is checked from strings
 * through a small helper, then writes, deletions and saved text on one object, and last the round
 * trip through the game folder and the save area. Saved text lists newer sections and keys first
 * and quotes the values, so the expected strings depend on the order of insertion.
 */
#include "lib/IniFile.h"
#include "FileTestSupport.h"

namespace
{

using IniFileTest = FileTest;

// The "=" in front keeps a key that was found apart from a missing one, even if its value were
// empty. The key belongs to the local ini, so its value is copied into the result before the
// object goes away.
std::string Read(const char* text, const char* section, const char* key)
{
    IniFile ini;
    ini.LoadFromString(text);
    const IniKey* found = ini.FindKey(section, key);
    return found != nullptr ? "=" + found->value : "<none>";
}

TEST(IniParse, Table)
{
    struct Case
    {
        const char* text;
        const char* section;
        const char* key;
        const char* expected;
    };
    // Unquoted values end at a comment sign and lose outer blanks, while quotes keep both.
    // "colour=#ff0000" therefore has nothing left before the comment, and a key with an empty
    // value is not stored, just as with "a=". Names are case-sensitive, keys before the first
    // section are dropped, and a repeated key takes its last value.
    const Case cases[] = {
        {"[audio]\r\nmutestate=2\r\n", "audio", "mutestate", "=2"},
        {"[s]\nname = 'xx  two words  ' ; note\n", "s", "name", "=xx  two words"},
        {"[s]\nname = \"xx  two words  \" ; note\n", "s", "name", "=xx  two words"},
        {"[s]\npath=C:\\x ; comment\n", "s", "path", "=C:\\x"},
        {"[s]\ncolour=#ff0000\n", "s", "colour", "<none>"},
        {"[s]\ncolour=\"#ff0000\"\n", "s", "colour", "=#ff0000"},
        {"[s]\na=\nb=1\n", "s", "a", "<none>"},
        {"[s]\na=\nb=1\n", "s", "b", "=1"},
        {"[s]\n# comment\nkey=v\n", "s", "key", "=v"},
        {"[s]\r\n; comment\r\nkey=v\r\n", "s", "key", "=v"},
        {"[Audio]\nk=1\n", "audio", "k", "<none>"},
        {"k0=1\n[s]\nk=1\n", "s", "k0", "<none>"},
        {"\xEF\xBB\xBF[s]\nk=bom\n", "s", "k", "=bom"},
        {"[s]\nk=1\nk=2\n", "s", "k", "=2"},
        {"[s]\nk  =  v\t \n", "s", "k", "=v"},
        {"[s]\nk='unterminated\nj=2\n", "s", "k", "=unterminated"},
        {"[s]\nk=\"a\" trailing\nj=2\n", "s", "j", "=2"},
        {"[s", "s", "k", "<none>"},
        {"", "s", "k", "<none>"},
        {"[s]\nnoequals", "s", "noequals", "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text, c.section, c.key), c.expected) << c.text;
}

TEST(IniParse, WrittenFormAndOrder)
{
    IniFile ini;
    ini.LoadFromString("[A]\nx=1\ny=2\n[B]\nz=3\n");
    EXPECT_EQ(ini.Save(), "[B]\r\nz=\"3\"\r\n[A]\r\ny=\"2\"\r\nx=\"1\"\r\n");
    // A null value is stored as empty text and saved as k="", whereas a null section or key is
    // refused.
    EXPECT_TRUE(ini.WriteString("C", "k", nullptr));
    EXPECT_FALSE(ini.WriteString(nullptr, "k", "v"));
    EXPECT_FALSE(ini.WriteString("C", nullptr, "v"));
    EXPECT_TRUE(ini.WriteString("A", "x", "one"));
    // The new section C goes to the front, but x keeps its place after y, because overwriting
    // changes the value and not the position.
    EXPECT_EQ(ini.Save(), "[C]\r\nk=\"\"\r\n[B]\r\nz=\"3\"\r\n[A]\r\ny=\"2\"\r\nx=\"one\"\r\n");
    EXPECT_EQ(ini.ReadInt("B", "z", 9), 3);
    EXPECT_EQ(ini.ReadInt("B", "q", 9), 9);
    EXPECT_STREQ(ini.ReadString("B", "q", "dflt"), "dflt");
    EXPECT_TRUE(ini.DeleteKey("A", "y"));
    EXPECT_FALSE(ini.DeleteKey("A", "y"));
    EXPECT_TRUE(ini.DeleteSection("B"));
    EXPECT_FALSE(ini.DeleteSection("B"));
    EXPECT_EQ(ini.Save(), "[C]\r\nk=\"\"\r\n[A]\r\nx=\"one\"\r\n");
    IniFile empty;
    EXPECT_EQ(empty.Save(), "");
}

TEST_F(IniFileTest, FileRoundTripThroughTheSaveArea)
{
    WriteFile(game_ + "/save.ini", "[audio]\r\nsound=1\r\n");
    {
        IniFile ini("save.ini");
        EXPECT_STREQ(ini.ReadString("audio", "sound", ""), "1");
        ini.WriteString("audio", "music", "0");
        ini.Save();
    }
    // The key music was added last and so stands before sound. The file in the game folder must
    // stay as it was, since saving goes to the save area.
    const std::string written = "[audio]\r\nmusic=\"0\"\r\nsound=\"1\"\r\n";
    EXPECT_EQ(ReadFile(save_ + "save.ini"), written);
    EXPECT_EQ(ReadFile(game_ + "/save.ini"), "[audio]\r\nsound=1\r\n");
    // The save area's copy is read from now on; reading it and saving again
    // without a change writes nothing.
    IniFile again("save.ini", true);
    EXPECT_STREQ(again.ReadString("audio", "music", ""), "0");
    EXPECT_NE(log_.text.find("save.ini file contents: [audio]"), std::string::npos);
    EXPECT_FALSE(again.IsDirty());

    // The flush command saves at once and stores nothing.
    IniFile flushed("flush.ini");
    flushed.WriteString("k", "v", "1");
    // The call answers true like an ordinary write, but the file appears without a Save and no
    // such section is left behind.
    EXPECT_TRUE(flushed.WriteString("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
    EXPECT_EQ(ReadFile(save_ + "flush.ini"), "[k]\r\nv=\"1\"\r\n");
    EXPECT_EQ(flushed.FindSection("SYSTEM_COMMAND"), nullptr);
}

} // namespace
