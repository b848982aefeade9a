// The content manifest's reader: the fixture manifest reads whole, and each
// kind of fault is refused with a message naming the file and the entry;
// the content tool then writes nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ScratchPath.h"
#include "tools/contentc/Manifest.h"

namespace
{

using contentc::ManifestError;
using contentc::ReadManifest;

// Runs the manifest reader, and the content tool as a separate process, on a private copy of the
// fixture manifest. SetUp makes that copy afresh for each test, Edit plants one fault in it, and
// the test then gives the directory to ReadManifest or to the tool. Edits stay in the copy, so a
// test that tries several faults has to restore it between them. TearDown removes only the copy
// itself, and whatever a test puts beside it is the test's own to delete.
class ManifestReaderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The running test's name is part of the path, so tests of this fixture can run at the
        // same time without sharing a copy.
        dir_ = ScratchPath("qb_manifest_" +
                           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left its copy here, and the plain copy below fails on
        // files that already exist.
        std::filesystem::remove_all(dir_);
        // Without the recursive option this takes the files directly inside the fixture directory
        // and no subdirectories.
        std::filesystem::copy(QB_FIXTURE_MANIFEST, dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Replaces the first occurrence of `from` in a file of the copy.
    void Edit(const std::string& file, const std::string& from, const std::string& to)
    {
        std::ifstream in(dir_ / file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const size_t at = text.find(from);
        // A fatal assertion in a helper leaves only the helper: the test is marked failed, but its
        // caller carries on with the file unedited.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        // The whole text is already in memory, so truncating the file it came from loses nothing.
        // The temporary stream closes at the end of the statement, so the edit is on disk before
        // anything reads the manifest.
        std::ofstream(dir_ / file, std::ios::trunc) << text;
    }

    std::filesystem::path dir_;
};

TEST_F(ManifestReaderTest, FixtureReadsWithEveryReferenceResolved)
{
    // A refusal would be thrown as an exception, which nothing here catches, so it fails the test
    // by itself.
    const contentc::Manifest m = ReadManifest(dir_);
    ASSERT_EQ(m.objects.size(), 3u);
    // The manifest refers to things by name and the reader stores indices: fxShip, entry 1, names
    // fxParent, which is entry 0.
    EXPECT_EQ(m.objects[1].parent, 0);
    EXPECT_EQ(m.objects[1].sprite, 0);
    EXPECT_EQ(m.objects[2].parent, -100);
    // Events come sorted by kind and number whatever the file's order.
    ASSERT_EQ(m.objects[1].events.size(), 4u);
    EXPECT_EQ(m.objects[1].events[0].kind, 0);
    EXPECT_EQ(m.objects[1].events[3].number, 37);
    // This instance names fxPlanet, entry 2 of objects.json.
    EXPECT_EQ(m.rooms[0].instances[1].object, 2);
    EXPECT_EQ(m.game.roomOrder, (std::vector<int>{0, 1}));
    // The text "#40c0ff" becomes a number with red in its highest byte.
    EXPECT_EQ(m.sprites[3].colour, 0x40c0ffu);
    EXPECT_TRUE(m.sounds[0].music);
}

TEST_F(ManifestReaderTest, FaultsAreRefusedNamingFileAndEntry)
{
    // Each row is one replacement in an otherwise good manifest, so the message can only come from
    // that fault. A new row needs a `from` that the fixture contains.
    struct Case
    {
        const char* what;
        const char* file;
        // Only the first match changes, so the text must be long enough to hit the intended entry.
        // The parent cycle row includes the following "depth" line for this reason, and so depends
        // on the fixture's exact line break and indentation.
        const char* from;
        const char* to;
        // Looked for inside the error's text, so the reader may put more around it. Where the
        // fault is a changed name, the message carries the new name, as with "fx-Beep".
        const char* message;
    } cases[] = {
        {"gap", "sounds.json", "\"index\": 1", "\"index\": 2",
         "sounds.json: item 1 \"fxBeep\": index 2 leaves a gap"},
        {"index twice", "sounds.json", "\"index\": 1", "\"index\": 0",
         "sounds.json: item 1 \"fxBeep\": index 0 given twice"},
        {"name twice", "sounds.json", "\"fxBeep\"", "\"fxTheme\"",
         "sounds.json: item 1 \"fxTheme\": name given twice"},
        {"unknown sprite", "objects.json", "\"sprite\": \"sFxShip\"", "\"sprite\": \"fxGhost\"",
         "objects.json: entry 1 \"fxShip\": unknown sprite \"fxGhost\""},
        {"unknown parent", "objects.json", "\"parent\": \"fxParent\"", "\"parent\": \"fxNobody\"",
         "objects.json: entry 1 \"fxShip\": unknown object \"fxNobody\""},
        {"parent cycle", "objects.json", "\"parent\": null,\n   \"depth\": 5",
         "\"parent\": \"fxShip\",\n   \"depth\": 5",
         "objects.json: entry 0 \"fxParent\": its parent chain comes back to itself"},
        {"collision index", "objects.json", "\"number\": 2", "\"number\": 9",
         "objects.json: entry 1 \"fxShip\" event: collision with unknown object index 9"},
        {"event word", "objects.json", "\"Draw\"", "\"Paint\"",
         "objects.json: entry 2 \"fxPlanet\" event: unknown event \"Paint\""},
        {"instance object", "rooms.json", "\"object\": \"fxPlanet\"", "\"object\": \"fxMoon\"",
         "rooms.json: entry 0 \"fxSpace\" instance 1: unknown object \"fxMoon\""},
        {"room order", "game.json", "\"fxDock\"", "\"fxAttic\"",
         "game.json: game: \"roomOrder\" names unknown room \"fxAttic\""},
        {"mask word", "sprites.json", "\"mask\": \"full\"", "\"mask\": \"round\"",
         "sprites.json: entry 3 \"fxBar\": unknown \"mask\" \"round\""},
        {"missing size", "sprites.json", "\"width\": 64,", "",
         "sprites.json: entry 3 \"fxBar\": missing \"width\""},
        {"zero frames", "sprites.json", "\"frames\": 2", "\"frames\": 0",
         "sprites.json: entry 3 \"fxBar\": \"frames\" must be at least 1"},
        {"colour text", "sprites.json", "\"#40c0ff\"", "\"blue\"",
         "sprites.json: entry 3 \"fxBar\": \"colour\" is not #rrggbb"},
        {"name not for code", "sounds.json", "\"fxBeep\"", "\"fx-Beep\"",
         "sounds.json: entry 1 \"fx-Beep\": the name cannot be used in code"},
        {"name of two kinds", "sounds.json", "\"fxBeep\"", "\"fxBar\"",
         "sounds.json: entry 1 \"fxBar\": name also given in sprites.json"},
        {"not JSON", "fonts.json", "{", "[", "fonts.json: cannot be read as JSON"},
        {"sound length", "sounds.json", "\"seconds\": 3", "\"seconds\": -1",
         "sounds.json: entry 0 \"fxTheme\": \"seconds\" must be above 0"},
        {"shared routine name", "objects.json", "\"Fixture_NoteSharedRun\"", "\"note run\"",
         "objects.json: entry 0 \"fxParent\" event: \"shared\" routine \"note run\" cannot be used in code"},
        {"shared and pending", "objects.json", "\"Fixture_NoteSharedRun\"",
         "\"Fixture_NoteSharedRun\", \"pending\": true",
         "objects.json: entry 0 \"fxParent\" event: a \"shared\" routine is never pending"},
    };
    // Appending to the string makes a sibling of dir_. Joining with a slash would put the clean
    // copy inside dir_, where the loop's remove_all would delete it.
    const std::filesystem::path clean = dir_.string() + "_clean";
    std::filesystem::remove_all(clean);
    std::filesystem::copy(dir_, clean);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starting every row from the clean copy keeps an earlier row's fault from being the one
        // reported.
        std::filesystem::remove_all(dir_);
        std::filesystem::copy(clean, dir_);
        Edit(c.file, c.from, c.to);
        try
        {
            ReadManifest(dir_);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << "accepted";
        }
        catch (const ManifestError& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    std::filesystem::remove_all(clean);
}

// A bad manifest fails the content step with its message, and no container
// (broken or whole) is written.
TEST_F(ManifestReaderTest, ContentToolWritesNothingForABadManifest)
{
    // The same fault as the "unknown sprite" row above, so the tool must print that row's message
    // after its own prefix.
    Edit("objects.json", "\"sprite\": \"sFxShip\"", "\"sprite\": \"fxGhost\"");
    const std::filesystem::path out = dir_.string() + "_out";
    // An output left by an earlier run would otherwise look as if this run had written it.
    std::filesystem::remove_all(out);
    // The shell splits this line at spaces, so none of the paths may contain one. The log lies
    // beside the output directory because that directory does not exist yet, and the shell could
    // not open a file in it.
    const std::string command = std::string(QB_CONTENTC) + " " + dir_.string() + " " +
                                (out / "game.win").string() + " " + (out / "t.cpp").string() + " " +
                                (out / "e.c").string() + " " + (out / "i.h").string() + " 2>" +
                                (out.string() + ".log");
    const int status = std::system(command.c_str());
    // A tool that could not be started also gives a nonzero status; the message check below tells
    // the two apart.
    EXPECT_NE(status, 0);
    std::ifstream log(out.string() + ".log");
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("contentc: objects.json: entry 1 \"fxShip\": unknown sprite \"fxGhost\""),
              std::string::npos)
        << text;
    EXPECT_FALSE(std::filesystem::exists(out / "game.win"));
    std::filesystem::remove(out.string() + ".log");
    std::filesystem::remove_all(out);
}

} // namespace
