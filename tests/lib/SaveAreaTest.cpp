/*
 * Checks where the names a script passes end up on disk: writes go to the save area, bundle reads
 * to the game's folder, and names outside both are refused unless they were put on an allowed
 * list. The first tests look at the resolved names, the later ones run real file operations on
 * folders with planted links and compare the disk afterwards. The folders are computed once and
 * kept, so a test that changes what they derive from calls SaveArea_Reset before it resolves
 * again. The link tests run twice, switching g_SaveArea.resolveByWalk between openat2 and a walk
 * over one path component at a time.
 */
#include "FileTestSupport.h"

#include <sys/stat.h>

#include <functional>
#include <map>

#include "lib/FileAccess.h"

namespace
{

using SaveAreaTest = FileTest;

TEST_F(SaveAreaTest, FoldersComeFromTheGameAndTheUserDataFolder)
{
    EXPECT_EQ(std::string(GetSavePrefix()), save_);
    EXPECT_EQ(std::string(GetBundleFolder()), game_ + "/");
    EXPECT_NE(log_.text.find("SavePrePend = " + save_), std::string::npos);
    // Computed once per pass: a later change of the environment is not seen.
    EnvironmentValue other("XDG_DATA_HOME", "/elsewhere");
    EXPECT_EQ(std::string(GetSavePrefix()), save_);
}

TEST_F(SaveAreaTest, NameRulesTable)
{
    // Each name is resolved for both directions because the answers can differ: a path already
    // inside the save area is accepted for writing but is no bundle file.
    struct Case
    {
        std::string name;
        std::string write; // "" refused
        std::string read;
    };
    const std::string outside = root_ + "/outside.txt";
    // Names are normalised before they are placed. For \"sub/./b/../c.txt\" the dot goes and b
    // cancels against the dots after it, leaving sub/c.txt, and backslashes count as separators. A
    // name is refused when the normalised path leaves its folder, not merely because it contains
    // dots: deep/../saved.txt inside the save area is accepted.
    const Case cases[] = {
        {"save.ini", save_ + "save.ini", game_ + "/save.ini"},
        {"sub/a.txt", save_ + "sub/a.txt", game_ + "/sub/a.txt"},
        {"sub/./b/../c.txt", save_ + "sub/c.txt", game_ + "/sub/c.txt"},
        {"sub\\win.txt", save_ + "sub/win.txt", game_ + "/sub/win.txt"},
        {game_ + "/in_game.txt", save_ + "in_game.txt", game_ + "/in_game.txt"},
        {save_ + "saved.txt", save_ + "saved.txt", ""},
        {save_ + "deep/../saved.txt", save_ + "saved.txt", ""},
        // Traversal and names outside both folders.
        {"", "", ""},
        {"../outside.txt", "", ""},
        {"sub/../../outside.txt", "", ""},
        {"..\\outside.txt", "", ""},
        {outside, "", ""},
        {"/etc/passwd", "", ""},
        {save_ + "../Other/x.txt", "", ""},
        {save_ + "../../../etc/x", "", ""},
        // Folder boundaries: a sibling whose name starts with the folder's.
        {root_ + "/data/TestGame2/x.txt", "", ""},
        {root_ + "/game2/x.txt", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SaveFileName(c.name.c_str()), c.write) << c.name;
        EXPECT_EQ(BundleFileName(c.name.c_str()), c.read) << c.name;
    }
    // The refusal is logged with the name as the caller gave it, so a script's author can find the
    // call.
    EXPECT_NE(log_.text.find("Error! not allowing save with filename '" + outside + "'"), std::string::npos);
}

TEST_F(SaveAreaTest, ResolvingTwiceChangesNothing)
{
    // The program may run from a folder above both the game and the save area.
    std::filesystem::current_path(root_);
    for (const char* name : {"a.txt", "sub/b.txt"})
    {
        // The first result is an absolute path below the current folder as well. It has to be
        // recognised as a save name before it is mapped from the current folder, or the second
        // pass would nest the save area's own path inside itself.
        const std::string once = SaveFileName((game_ + "/" + name).c_str());
        EXPECT_EQ(once, save_ + name);
        EXPECT_EQ(SaveFileName(once.c_str()), once);
        EXPECT_EQ(BundleFileName(once.c_str()), "");
    }
}

TEST_F(SaveAreaTest, NamesMapFromTheDeeperOfTheCurrentAndTheGameFolder)
{
    struct Case
    {
        std::string current;
        std::string name;
        std::string write;
        std::string read;
    };
    // From root_, \"game/a.txt\" becomes game_/a.txt, which lies in the deeper game folder, so
    // only a.txt is carried over. \"other/c.txt\" isn't below the game folder and keeps its whole
    // relative name. From game_/sub, \"d.txt\" is saved as d.txt without the sub part, because the
    // current folder is then the deeper of the two.
    const Case cases[] = {
        // Started from the folder above the game: the game's names keep their saves.
        {root_, "game/a.txt", save_ + "a.txt", game_ + "/a.txt"},
        {root_, game_ + "/sub/b.txt", save_ + "sub/b.txt", game_ + "/sub/b.txt"},
        {root_, "other/c.txt", save_ + "other/c.txt", game_ + "/other/c.txt"},
        // Started from a folder inside the game: names are taken from there
        // (a read inside the game folder is the file itself).
        {game_ + "/sub", "d.txt", save_ + "d.txt", game_ + "/sub/d.txt"},
    };
    for (const Case& c : cases)
    {
        // The folder has to exist first, since current_path throws when it can't change to it.
        std::filesystem::create_directories(c.current);
        std::filesystem::current_path(c.current);
        EXPECT_EQ(SaveFileName(c.name.c_str()), c.write) << c.current << " " << c.name;
        EXPECT_EQ(BundleFileName(c.name.c_str()), c.read) << c.current << " " << c.name;
    }
}

TEST_F(SaveAreaTest, ExactAllowedNamesKeepTheirLetterCase)
{
    const std::string picked = root_ + "/picked/Save File.txt";
    // The last argument tells an exact name (false) from a folder prefix (true). This entry must
    // match the whole path, letter case included, in the folder part as well as in the file name.
    AllowedNames_Add(&g_WriteAllowedNames, picked.c_str(), false);
    struct Case
    {
        std::string name;
        bool allowed;
    };
    const Case cases[] = {
        {picked, true},
        {root_ + "/picked/save file.txt", false},
        {root_ + "/picked/SAVE FILE.TXT", false},
        {root_ + "/Picked/Save File.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveFileName(c.name.c_str()), c.allowed ? c.name : "") << c.name;
}

TEST_F(SaveAreaTest, NoSaveAreaRefusesEveryWrite)
{
    // The save folder is named after the game, so without a game name there is no save area at
    // all.
    g_GameHeader.gameName.clear();
    SaveArea_Reset();
    EXPECT_EQ(std::string(GetSavePrefix()), "");
    // Joining an empty prefix to \"/etc/x\" would give that very path, so an empty prefix has to
    // refuse the write instead of being put in front of the name.
    for (const char* name : {"save.ini", "/etc/x", "/"})
        EXPECT_EQ(SaveFileName(name), "") << name;
    // As a folder name, \"..\" or \".\" would make the save area one of its own parent folders,
    // and \"a/b\" would span two levels. Such game names count as having no save area.
    for (const char* unsafe : {"..", ".", "a/b"})
    {
        g_GameHeader.gameName = unsafe;
        // The prefix is remembered from the last pass, so the new game name takes effect only
        // after a reset.
        SaveArea_Reset();
        EXPECT_EQ(std::string(GetSavePrefix()), "") << unsafe;
        EXPECT_EQ(SaveFileName("save.ini"), "") << unsafe;
    }
}

TEST_F(SaveAreaTest, NoGameFolderRefusesBundleReads)
{
    // Without the working directory there is no game folder to read from. Writes don't depend on
    // it, as the last check shows.
    Variable_FreeWorkingDirectory();
    SaveArea_Reset();
    EXPECT_EQ(std::string(GetBundleFolder()), "");
    EXPECT_EQ(BundleFileName("save.ini"), "");
    EXPECT_EQ(SaveFileName("save.ini"), save_ + "save.ini");
}

TEST_F(SaveAreaTest, ExistingNamesAreLookedForInTheSaveAreaFirstThenAmongTheGameFiles)
{
    // This name exists in both areas, so the lookup shows which one wins: the saved copy hides the
    // shipped one.
    WriteFile(save_ + "both.txt", "saved");
    WriteFile(game_ + "/both.txt", "shipped");
    WriteFile(game_ + "/shipped.txt", "shipped");
    WriteFile(save_ + "mods/a.txt", "saved");
    WriteFile(game_ + "/art/b.txt", "shipped");
    // Seen from the game's folder, \"../outside/c.txt\" names this existing file. The empty
    // answers below therefore come from the refusal and not from a file that isn't there.
    WriteFile(root_ + "/outside/c.txt", "outside");
    struct Case
    {
        std::string name;
        std::string file;   // "" none
        std::string folder; // "" none
    };
    const Case cases[] = {
        {"both.txt", save_ + "both.txt", ""},
        {"shipped.txt", game_ + "/shipped.txt", ""},
        {"missing.txt", "", ""},
        {"mods", "", save_ + "mods"},
        {"art", "", game_ + "/art"},
        // A folder is no file, a file no folder.
        {"mods/a.txt", save_ + "mods/a.txt", ""},
        // Names that climb out or name a place outside both areas.
        {"../outside/c.txt", "", ""},
        {"../outside", "", ""},
        {"mods/../../outside", "", ""},
        {root_ + "/outside/c.txt", "", ""},
        {root_ + "/outside", "", ""},
    };
    for (const Case& c : cases)
    {
        // Both lookups run on each name, so a folder must give an empty file name and a file an
        // empty folder name.
        EXPECT_EQ(LoadSave_ExistingFileName(c.name.c_str()), c.file) << c.name;
        EXPECT_EQ(LoadSave_ExistingFolderName(c.name.c_str()), c.folder) << c.name;
    }
}

TEST_F(SaveAreaTest, AllowedNames)
{
    const std::string picked = root_ + "/picked/File.txt";
    AllowedNames_Add(&g_WriteAllowedNames, picked.c_str(), false);
    AllowedNames_Add(&g_WriteAllowedNames, (root_ + "/items/").c_str(), true);
    AllowedNames_Add(&g_ReadAllowedNames, picked.c_str(), false);
    // Computing the prefix writes its own line to the log. Doing it here, before the log is
    // cleared, lets the check below demand that allowed names log nothing.
    GetSavePrefix();
    log_.Clear();
    EXPECT_EQ(SaveFileName(picked.c_str()), picked);
    EXPECT_EQ(BundleFileName(picked.c_str()), picked);
    EXPECT_EQ(log_.text, "");
    // Names differ by letter case on this file system.
    EXPECT_EQ(SaveFileName((root_ + "/picked/file.txt").c_str()), "");
    // A prefix entry covers what lies below the folder at any depth. The slash at its end keeps
    // items2 from matching, and \"items/../x.txt\" is normalised to root_/x.txt before the
    // comparison, so it falls outside.
    EXPECT_EQ(SaveFileName((root_ + "/items/a/b.txt").c_str()), root_ + "/items/a/b.txt");
    EXPECT_EQ(SaveFileName((root_ + "/Items/a/b.txt").c_str()), "");
    EXPECT_EQ(SaveFileName((root_ + "/items2/b.txt").c_str()), "");
    EXPECT_EQ(SaveFileName((root_ + "/items/../x.txt").c_str()), "");
    // Only prefix entries count here. The picked file is on the same list, but as an exact name,
    // so it gives no match.
    EXPECT_TRUE(AllowedNames_MatchPrefix(g_WriteAllowedNames, (root_ + "/items/x").c_str()));
    EXPECT_FALSE(AllowedNames_MatchPrefix(g_WriteAllowedNames, picked.c_str()));
    // A missing list matches nothing.
    EXPECT_FALSE(FileNameList_Matches(nullptr, picked.c_str()));

    // A name picked in the game's folder still lands in the save area.
    const std::string inGame = game_ + "/pick.txt";
    AllowedNames_Add(&g_WriteAllowedNames, inGame.c_str(), false);
    log_.Clear();
    // The mapping from the game's folder comes before the allowed list: the entry doesn't let the
    // write reach the game's files, and the redirection is logged as a warning.
    EXPECT_EQ(SaveFileName(inGame.c_str()), save_ + "pick.txt");
    EXPECT_NE(log_.text.find("Warning! Save location - redirected to: '" + save_ + "pick.txt'"),
              std::string::npos);
}

TEST_F(SaveAreaTest, ResultBufferTooSmallIsRefused)
{
    // Filled beforehand so that the empty result can only come from the call. Eight bytes can't
    // hold the save area's path, and a refusal must leave an empty string, not a cut-off path that
    // names another file.
    char result[8] = "xxxxxxx";
    EXPECT_FALSE(LoadSave_SaveFileName(result, sizeof result, "save.ini"));
    EXPECT_STREQ(result, "");
    char big[kPathCapacity];
    EXPECT_TRUE(LoadSave_SaveFileName(big, sizeof big, "save.ini"));
    EXPECT_EQ(std::string(big), save_ + "save.ini");
}

// Every entry below a folder with the bytes of its files, links not followed.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    // The iterator doesn't descend into linked folders unless it is told to, so the walk stays
    // below the given folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        // Entries that aren't regular files are kept with empty contents, so a folder that appears
        // or vanishes also makes two trees differ.
        tree[entry.path().string()] =
            entry.is_regular_file() ? std::string(std::istreambuf_iterator<char>(in), {}) : "";
    }
    return tree;
}

TEST_F(SaveAreaTest, LinksPlantedInTheSaveAreaNeverLeadAChangeOutOfIt)
{
    // A folder and a file outside the save area, and links to them planted in
    // it: absolute ones, and relative ones that climb out.
    const std::string outside = root_ + "/outside";
    WriteFile(outside + "/victim.txt", "precious");
    WriteFile(outside + "/victims/kept.txt", "kept");
    WriteFile(save_ + "mine.txt", "mine");
    std::filesystem::create_directory_symlink(outside, save_ + "out");
    std::filesystem::create_symlink(outside + "/victim.txt", save_ + "alias.txt");
    // A relative target counts from the folder that holds the link: two steps up from the save
    // area is root_, so this reaches the same outside folder as \"out\".
    std::filesystem::create_directory_symlink("../../outside", save_ + "up");
    // Taken once after the setup; each case below must leave the outside folder equal to it, byte
    // for byte.
    const auto before = Tree(outside);

    struct Case
    {
        const char* name;
        std::function<void(const std::string& link)> act; // link: "out" or "up"
        // Set to false for operations that find nothing to act on and so have no refusal to log.
        bool refusalLogged = true;
    } cases[] = {
        {"file_text_open_write",
         [&](const std::string& link)
         {
             EXPECT_EQ(CallBuiltIn(F_FileTextOpenWrite, {(link + "/new.txt").c_str()}).Real(), -1.0);
             EXPECT_EQ(CallBuiltIn(F_FileTextOpenWrite, {"alias.txt"}).Real(), -1.0);
         }},
        {"file_text_open_append", [&](const std::string& link)
         { EXPECT_EQ(CallBuiltIn(F_FileTextOpenAppend, {(link + "/victim.txt").c_str()}).Real(), -1.0); }},
        {"file_bin_open",
         [&](const std::string& link)
         {
             EXPECT_EQ(CallBuiltIn(F_FileBinOpen, {(link + "/new.bin").c_str(), 1.0}).Real(), -1.0);
             EXPECT_EQ(CallBuiltIn(F_FileBinOpen, {"alias.txt", 2.0}).Real(), -1.0);
         }},
        {"file_open_write",
         [&](const std::string& link)
         {
             // These calls pass no handle and their results aren't checked here. The comparison of
             // the outside folder afterwards shows whether the text got through.
             CallBuiltIn(F_FileOpenWrite, {(link + "/legacy.txt").c_str()});
             CallBuiltIn(F_FileWriteString, {"x"});
             CallBuiltIn(F_FileClose, {});
             CallBuiltIn(F_FileOpenAppend, {"alias.txt"});
             CallBuiltIn(F_FileWriteString, {"x"});
             CallBuiltIn(F_FileClose, {});
         }},
        // What a link leads to outside is no file of the save area: nothing
        // to delete or rename, so the result stays undefined.
        {"file_delete",
         [&](const std::string& link) {
             EXPECT_EQ(CallBuiltIn(F_FileDelete, {(link + "/victim.txt").c_str()}).kind,
                       VALUE_KIND_UNDEFINED);
         },
         false},
        {"file_rename",
         [&](const std::string& link)
         {
             EXPECT_EQ(CallBuiltIn(F_FileRename, {(link + "/victim.txt").c_str(), "taken.txt"}).kind,
                       VALUE_KIND_UNDEFINED);
             // Here the source is an ordinary save file and only the target goes through the link.
             // The rename must fail with 0 and leave mine.txt in place, which is checked after
             // each case.
             EXPECT_EQ(CallBuiltIn(F_FileRename, {"mine.txt", (link + "/planted.txt").c_str()}).Real(), 0.0);
         }},
        {"file_copy",
         [&](const std::string& link)
         {
             EXPECT_EQ(CallBuiltIn(F_FileCopy, {"mine.txt", (link + "/copy.txt").c_str()}).Real(), -1.0);
             // The target's own name lies in the save area, but writing through it would overwrite
             // victim.txt.
             EXPECT_EQ(CallBuiltIn(F_FileCopy, {"mine.txt", "alias.txt"}).Real(), -1.0);
         }},
        {"directory_create", [&](const std::string& link)
         { EXPECT_EQ(CallBuiltIn(F_DirectoryCreate, {(link + "/made/deeper").c_str()}).Real(), 0.0); }},
        {"directory_destroy",
         [&](const std::string& link)
         {
             CallBuiltIn(F_DirectoryDestroy, {(link + "/victims").c_str()});
             // Destroying the link by its own name must neither empty the folder it points to nor
             // remove the link, which is looked for again at the end.
             CallBuiltIn(F_DirectoryDestroy, {link.c_str()});
         }},
        {"ini_close",
         [&](const std::string& link)
         {
             // The whole run of open, write and close is needed, so that the settings have had
             // their chance to reach the disk before the folders are compared.
             CallBuiltIn(F_IniOpen, {(link + "/settings.ini").c_str()});
             CallBuiltIn(F_IniWriteString, {"s", "k", "v"});
             CallBuiltIn(F_IniClose, {});
         }},
    };
    for (bool walk : {false, true})
    {
        for (const std::string link : {"out", "up"})
        {
            for (const Case& c : cases)
            {
                SCOPED_TRACE(std::string(c.name) + " through " + link +
                             (walk ? ", one component at a time" : ""));
                SaveArea_Reset();
                // Set after the reset, so that the chosen way of resolving is the one in force
                // when the case runs.
                g_SaveArea.resolveByWalk = walk;
                // Cleared for each case, or a refusal logged by an earlier one would satisfy the
                // check below.
                log_.Clear();
                c.act(link);
                EXPECT_EQ(Tree(outside), before);
                if (c.refusalLogged)
                {
                    // The logged name starts with the save area's path: it is the resolved name
                    // that is refused, not the place the link leads to.
                    EXPECT_NE(log_.text.find("Error! not allowing save with filename '" + save_),
                              std::string::npos);
                }
                EXPECT_EQ(ReadFile(save_ + "mine.txt"), "mine");
            }
        }
    }
    // The links themselves are still there; what they name was never touched.
    EXPECT_TRUE(std::filesystem::is_symlink(save_ + "out"));
    EXPECT_TRUE(std::filesystem::is_symlink(save_ + "up"));
}

TEST_F(SaveAreaTest, LinksAndFoldersInsideTheSaveAreaStillWork)
{
    WriteFile(save_ + "real/kept.txt", "kept");
    std::filesystem::create_directory_symlink("real", save_ + "inner");
    for (bool walk : {false, true})
    {
        SCOPED_TRACE(walk ? "one component at a time" : "openat2");
        SaveArea_Reset();
        g_SaveArea.resolveByWalk = walk;
        // The folders deep and er don't exist yet; the write makes them on its way.
        EXPECT_TRUE(LoadSave_WriteFile("deep/er/new.txt", "n", 1));
        EXPECT_EQ(ReadFile(save_ + "deep/er/new.txt"), "n");
        EXPECT_TRUE(LoadSave_RenameFile("deep/er/new.txt", "deep/moved.txt"));
        EXPECT_TRUE(LoadSave_DeleteFile("deep/moved.txt"));
        // A slash at the end is accepted, and the missing parents are made too.
        EXPECT_TRUE(LoadSave_CreateFolder("made/a/b/"));
        EXPECT_TRUE(std::filesystem::is_directory(save_ + "made/a/b"));
        // Both folders still have something in them, a/b here and the empty er in deep, so
        // deletion has to work through the contents. It also lets the second pass start without
        // them.
        EXPECT_TRUE(LoadSave_DeleteFolder("made"));
        EXPECT_TRUE(LoadSave_DeleteFolder("deep"));
        EXPECT_FALSE(Exists(save_ + "made"));
        EXPECT_FALSE(Exists(save_ + "deep"));
        // A relative link that stays inside the area is followed where the
        // kernel can check that it does; walking, no link is followed at all.
        EXPECT_EQ(LoadSave_WriteFile("inner/new.txt", "i", 1), !walk);
        EXPECT_EQ(Exists(save_ + "real/new.txt"), !walk);
        // The first pass leaves this file behind through the link. It has to go, or the walking
        // pass would find it and its check for absence would fail. Removing a file that isn't
        // there does no harm.
        std::filesystem::remove(save_ + "real/new.txt");
    }
}

// A name with a part too long for the file system is refused before any
// folder on its way is made: it leaves no folder behind.
TEST_F(SaveAreaTest, ARefusedNameLeavesNoFoldersBehind)
{
    std::string chain;
    // Two characters at a time up to 3700 gives 1850 nested folders; with the 300 characters of
    // the last part the name is 4000 long. The usual limit for a single part is 255 bytes, so it
    // is the last part that can't be made.
    while (chain.size() < 3700)
        chain += "d/";
    const struct
    {
        const char* label;
        std::string name;
        // The folder that would be created first if the path were built from left to right before
        // its later parts were checked.
        const char* firstFolder;
    } cases[] = {
        {"4000 characters, the last part too long", chain + std::string(300, 'x'), "d"},
        {"a folder's name too long", "new/" + std::string(300, 'y') + "/f.txt", "new"},
    };
    // The save area exists up front, so a missing first folder can't be put down to a missing save
    // area.
    std::filesystem::create_directories(save_);
    for (bool walk : {false, true})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.label) + (walk ? ", one component at a time" : ", openat2"));
            SaveArea_Reset();
            g_SaveArea.resolveByWalk = walk;
            EXPECT_FALSE(LoadSave_WriteFile(c.name.c_str(), "x", 1));
            EXPECT_FALSE(Exists(save_ + c.firstFolder));
        }
    }
    // The last pass leaves the global flag set, so it is put back here.
    g_SaveArea.resolveByWalk = false;
}

} // namespace

namespace
{

TEST_F(SaveAreaTest, LinksPlantedInTheSaveAreaNeverLeadAReadOutOfIt)
{
    const std::string outside = root_ + "/outside";
    // One content serves several readers: an ini section with a key, and a first line, \"[s]\",
    // that a line reader can recognise.
    WriteFile(outside + "/victim.txt", "[s]\r\nk=precious\r\n");
    std::filesystem::create_directories(outside + "/inner");
    std::filesystem::create_directories(save_);
    std::filesystem::create_directory_symlink(outside, save_ + "out");
    std::filesystem::create_directory_symlink("../../outside", save_ + "up");
    std::filesystem::create_symlink(outside + "/victim.txt", save_ + "alias.txt");

    // Each answers true when the outside file's bytes or existence got through.
    struct Case
    {
        const char* name;
        std::function<bool(const std::string& victim)> leaks;
    } cases[] = {
        {"file_text_open_read",
         [](const std::string& victim)
         {
             // An opened file has a handle of 1 or more and a refusal gives -1. A file that did
             // open is closed again, so that a failing case doesn't hold on to its handle.
             const double f = CallBuiltIn(F_FileTextOpenRead, {victim.c_str()}).Real();
             const bool opened = f >= 1.0;
             if (opened) CallBuiltIn(F_FileTextClose, {f});
             return opened;
         }},
        {"file_bin_open",
         [](const std::string& victim)
         {
             const double f = CallBuiltIn(F_FileBinOpen, {victim.c_str(), 0.0}).Real();
             const bool opened = f >= 1.0;
             if (opened) CallBuiltIn(F_FileBinClose, {f});
             return opened;
         }},
        {"file_exists",
         [](const std::string& victim) { return CallBuiltIn(F_FileExists, {victim.c_str()}).Real() != 0.0; }},
        {"ini_open",
         [](const std::string& victim)
         {
             CallBuiltIn(F_IniOpen, {victim.c_str()});
             // \"none\" is the fallback for a key that can't be read, so another text means the
             // outside file was parsed.
             const bool read = CallBuiltIn(F_IniReadString, {"s", "k", "none"}).Text() != "none";
             CallBuiltIn(F_IniClose, {});
             return read;
         }},
        {"file_open_read",
         [](const std::string& victim)
         {
             CallBuiltIn(F_FileOpenRead, {victim.c_str()});
             const HeldValue line = CallBuiltIn(F_FileReadString, {});
             // The text may be null when nothing was read, so that is tested before the string is
             // built.
             const bool read = line.GetText() != nullptr && std::string(line.GetText()) == "[s]";
             CallBuiltIn(F_FileClose, {});
             return read;
         }},
        {"file_copy",
         [](const std::string& victim) {
             return CallBuiltIn(F_FileCopy, {victim.c_str(), "copy.txt"}).Real() == 0.0;
         }},
        {"file_attributes",
         [](const std::string& victim) {
             return CallBuiltIn(F_FileAttributes, {victim.c_str(), 0.0}).Real() != 0.0;
         }},
        {"directory_exists",
         [](const std::string& victim)
         {
             // Turns the victim into a folder beside it: \"out/victim.txt\" becomes \"out/inner\".
             // For \"alias.txt\" there is no parent, so it asks for a plain \"inner\", which
             // neither area has.
             const std::string folder = (std::filesystem::path(victim).parent_path() / "inner").string();
             return CallBuiltIn(F_DirectoryExists, {folder.c_str()}).Real() != 0.0;
         }},
        {"file_find_first",
         [](const std::string& victim)
         {
             const std::filesystem::path path(victim);
             const std::string mask =
                 path.has_parent_path() ? (path.parent_path() / "*").string() : victim + "*";
             const bool found = !CallBuiltIn(F_FileFindFirst, {mask.c_str(), 16.0}).Text().empty();
             CallBuiltIn(F_FileFindClose, {});
             return found;
         }},
    };
    for (bool walk : {false, true})
    {
        for (const std::string victim : {"out/victim.txt", "up/victim.txt", "alias.txt"})
        {
            for (const Case& c : cases)
            {
                SCOPED_TRACE(std::string(c.name) + " of " + victim +
                             (walk ? ", one component at a time" : ""));
                SaveArea_Reset();
                g_SaveArea.resolveByWalk = walk;
                EXPECT_FALSE(c.leaks(victim));
                // A refused copy must not leave an empty target behind in the save area.
                EXPECT_FALSE(Exists(save_ + "copy.txt"));
            }
        }
    }
}

TEST_F(SaveAreaTest, ReadsOfTheGamesOwnFilesAndOfLinksInsideTheSaveAreaStillWork)
{
    // The game's folder is installed as it is: links there are its own.
    const std::string shipped = root_ + "/shipped";
    WriteFile(shipped + "/level.txt", "level");
    // An absolute link out of the game's folder. It must be followed in both passes, since the
    // limits on links concern the save area alone.
    std::filesystem::create_symlink(shipped + "/level.txt", game_ + "/level.txt");
    WriteFile(save_ + "real/kept.txt", "kept");
    std::filesystem::create_directory_symlink("real", save_ + "inner");
    for (bool walk : {false, true})
    {
        SCOPED_TRACE(walk ? "one component at a time" : "openat2");
        SaveArea_Reset();
        g_SaveArea.resolveByWalk = walk;
        EXPECT_EQ(CallBuiltIn(F_FileExists, {"level.txt"}).Real(), 1.0);
        const double f = CallBuiltIn(F_FileTextOpenRead, {"level.txt"}).Real();
        // Stops the test here on failure, because the handle is used by the calls that follow.
        ASSERT_GE(f, 1.0);
        EXPECT_EQ(CallBuiltIn(F_FileTextReadString, {f}).Text(), "level");
        CallBuiltIn(F_FileTextClose, {f});
        EXPECT_EQ(CallBuiltIn(F_FileExists, {"real/kept.txt"}).Real(), 1.0);
        // A link that stays inside the area is followed where the kernel can
        // check that it does; walking, no link is followed at all.
        EXPECT_EQ(CallBuiltIn(F_FileExists, {"inner/kept.txt"}).Real(), walk ? 0.0 : 1.0);
    }
}

TEST_F(SaveAreaTest, APipeInTheSaveAreaIsNoFileAndNeverStallsARead)
{
    std::filesystem::create_directories(save_);
    // Asserted because a pipe that was never made would give the same answers as one that is
    // refused, and the checks would prove nothing.
    ASSERT_EQ(mkfifo((save_ + "pipe.txt").c_str(), 0600), 0);
    // Nobody writes the pipe: opening it to read would wait for ever.
    EXPECT_EQ(CallBuiltIn(F_FileExists, {"pipe.txt"}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_FileTextOpenRead, {"pipe.txt"}).Real(), -1.0);
    // The source has to be turned down before it is opened for reading, since copying would wait
    // on the pipe in the same way.
    EXPECT_EQ(CallBuiltIn(F_FileCopy, {"pipe.txt", "copy.txt"}).Real(), -1.0);
}

} // namespace
