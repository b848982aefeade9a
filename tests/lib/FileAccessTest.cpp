/*
 * Checks that a save either replaces its file completely or leaves the old one untouched. The
 * first test drives several save routines into a file size limit in a child process and compares
 * the old bytes afterwards. The others call LoadSave_WriteFile directly and look at what stands at
 * the name: permissions, a folder in the way, or a symbolic link. Listing the folder with Names
 * shows whether a partly written file was left behind.
 */
#include "lib/FileAccess.h"

#include <sys/stat.h>

#include <functional>
#include <set>

#include "FileTestSupport.h"
#include "support/FullDisk.h"

namespace
{

using FileAccessTest = FileTest;

// Files grow no larger than this in the child; every new save below is larger.
constexpr rlim_t kDiskRoom = 1024;
const std::string kOldSave = "[cleared]\r\nA=\"1.000000\"\r\n";
// At 8192 bytes this is eight times the room the child has, so writing it out must fail partway.
const std::string kNewBytes(8 * kDiskRoom, 'n');

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Returns the file number so that the call can stand inside the argument list of the closing call.
// 110 is the character code of 'n', which makes the bytes match kNewBytes.
double WriteBytesToBinaryFile(double file, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        CallBuiltIn(F_FileBinWriteByte, {file, 110.0});
    return file;
}

TEST_F(FileAccessTest, ASaveThatFillsTheDiskLeavesTheOldFileByteForByte)
{
    struct Saver
    {
        const char* name;
        // Saves kNewBytes over "save.ini"; true when the failure was answered
        // where the routine has an answer for it.
        std::function<bool()> save;
    } savers[] = {
        {"LoadSave_WriteFile",
         [] { return !LoadSave_WriteFile("save.ini", kNewBytes.data(), uint32_t(kNewBytes.size())); }},
        {"file_text_close",
         []
         {
             // Closing has no answer for failure here, so the result just confirms that the open
             // worked; without that check a failed open could pass for a failed save. The failure
             // itself is looked for in the log.
             const double f = CallBuiltIn(F_FileTextOpenWrite, {"save.ini"}).real;
             CallBuiltIn(F_FileTextWriteString, {f, kNewBytes.c_str()});
             CallBuiltIn(F_FileTextClose, {f});
             return f >= 1.0;
         }},
        {"file_bin_close, written anew",
         []
         {
             const double f = CallBuiltIn(F_FileBinOpen, {"save.ini", 1.0}).real;
             CallBuiltIn(F_FileBinClose, {WriteBytesToBinaryFile(f, kNewBytes.size())});
             return f >= 1.0;
         }},
        {"file_bin_close, added to",
         []
         {
             const double f = CallBuiltIn(F_FileBinOpen, {"save.ini", 2.0}).real;
             // Seeking to the old size puts the new bytes behind the old ones, so the failing save
             // holds the old content as well.
             CallBuiltIn(F_FileBinSeek, {f, double(kOldSave.size())});
             CallBuiltIn(F_FileBinClose, {WriteBytesToBinaryFile(f, kNewBytes.size())});
             return f >= 1.0;
         }},
        {"ini_close",
         []
         {
             CallBuiltIn(F_IniOpen, {"save.ini"});
             CallBuiltIn(F_IniWriteString, {"cleared", "B", kNewBytes.c_str()});
             // ini_close still hands back its text when the save fails, so the log has to tell of
             // the failure.
             return CallBuiltIn(F_IniClose, {}).GetText() != nullptr;
         }},
        {"file_copy",
         [] {
             return CallBuiltIn(F_FileCopy, {"big.txt", "save.ini"}).real == -1.0;
         }},
    };
    // Written here, outside the limited child, because the source of the copy is itself larger
    // than kDiskRoom.
    WriteFile(save_ + "big.txt", kNewBytes);
    for (const Saver& saver : savers)
    {
        SCOPED_TRACE(saver.name);
        WriteFile(save_ + "save.ini", kOldSave);
        const FullDiskOutcome outcome = RunOnFullDisk(
            kDiskRoom,
            [&]
            {
                // Clearing first ties the message to this saver, as the log otherwise keeps what
                // came before. The answer and the message are joined into the one result the
                // outcome carries.
                log_.Clear();
                return saver.save() && log_.text.find("Error! failed to save file '") != std::string::npos;
            });
        EXPECT_EQ(outcome, FullDiskOutcome::ActAnsweredTrue);
        EXPECT_EQ(ReadFile(save_ + "save.ini"), kOldSave);
        // Nothing of the failed save is left beside it.
        EXPECT_EQ(Names(save_), (std::set<std::string>{"big.txt", "save.ini"}));
    }
}

TEST_F(FileAccessTest, AReplacedFileKeepsItsPermissionsAndLeavesNothingBeside)
{
    WriteFile(save_ + "save.ini", kOldSave);
    chmod((save_ + "save.ini").c_str(), 0640);
    ASSERT_TRUE(LoadSave_WriteFile("save.ini", "new", 3));
    EXPECT_EQ(ReadFile(save_ + "save.ini"), "new");
    struct stat info;
    ASSERT_EQ(stat((save_ + "save.ini").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds and leaves the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(save_), std::set<std::string>{"save.ini"});
}

TEST_F(FileAccessTest, AFolderStandingInTheFilesPlaceFailsTheSaveAndStays)
{
    // The folder has content, so the check below also shows that nothing inside it was removed.
    std::filesystem::create_directories(save_ + "save.ini/inside");
    EXPECT_FALSE(LoadSave_WriteFile("save.ini", "new", 3));
    EXPECT_TRUE(std::filesystem::is_directory(save_ + "save.ini/inside"));
    EXPECT_NE(log_.text.find("Error! failed to save file 'save.ini'"), std::string::npos);
    EXPECT_EQ(Names(save_), std::set<std::string>{"save.ini"});
}

TEST_F(FileAccessTest, ALinkAtTheFilesPlaceIsSavedThroughAndStays)
{
    // A link inside the save area, and one at a name the player picked.
    WriteFile(save_ + "profiles/save.ini", kOldSave);
    // A relative link target is resolved from the folder that holds the link, so this leads to
    // save_ + "profiles/save.ini".
    std::filesystem::create_symlink("profiles/save.ini", save_ + "save.ini");
    const std::string picked = root_ + "/picked.png";
    WriteFile(root_ + "/shots/real.png", "old");
    std::filesystem::create_symlink(root_ + "/shots/real.png", picked);
    // The picked name lies outside the save area, so it is entered among the names that may be
    // written before the save is tried.
    AllowedNames_Add(&g_WriteAllowedNames, picked.c_str(), false);
    struct Case
    {
        std::string name, link, target;
    } cases[] = {{"save.ini", save_ + "save.ini", save_ + "profiles/save.ini"},
                 {picked, picked, root_ + "/shots/real.png"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(LoadSave_WriteFile(c.name.c_str(), "new", 3));
        // Moving a finished file onto the link's own name would replace the link with a plain
        // file; the new bytes have to land at its target instead.
        EXPECT_TRUE(std::filesystem::is_symlink(c.link));
        EXPECT_EQ(ReadFile(c.target), "new");
    }
    // Walking one component at a time no link is followed: the save fails
    // and leaves both the link and its file as they were.
    g_SaveArea.resolveByWalk = true;
    EXPECT_FALSE(LoadSave_WriteFile("save.ini", "walk", 4));
    EXPECT_TRUE(std::filesystem::is_symlink(save_ + "save.ini"));
    // "new" is what the loop above wrote, so the refused save left no trace of "walk".
    EXPECT_EQ(ReadFile(save_ + "profiles/save.ini"), "new");
}

} // namespace
