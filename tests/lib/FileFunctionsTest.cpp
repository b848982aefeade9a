/*
 * Drives the script-level file routines through CallBuiltIn and compares their answers, the
 * reported errors, the log and the files on disk. Reads can find files in the bundle under game_
 * as well as in the save area, while changes go to the save area. Binary and text files are
 * addressed by slot numbers, whereas the older file_open routines share one current file. Written
 * content is held until the close or File_Shutdown, so the tests read the disk after one of those.
 */
#include "FileTestSupport.h"
#include "lib/Environment.h"
#include "lib/FileSupport.h"
#include "runner/CoreHooks.h"

namespace
{

class FileFunctionsTest : public FileTest
{
  protected:
    // Some mistakes are ignored quietly rather than reported, and this tells the two apart. It
    // looks at the last error text, so text left from an earlier call would make it fail.
    static bool NoReport() { return std::string(Error_LastText()).empty(); }
};

TEST_F(FileFunctionsTest, BinarySlotsAndWritesAtClose)
{
    std::vector<double> slots;
    for (int i = 1; i <= 31; ++i)
    {
        // The temporary string lives until the end of the full expression, so the pointer from
        // c_str() stays valid during the call.
        slots.push_back(CallBuiltIn(F_FileBinOpen, {("f" + std::to_string(i)).c_str(), 1.0}).Real());
    }
    EXPECT_EQ(slots.front(), 1.0);
    EXPECT_EQ(slots.back(), 31.0);
    // Slots are numbered from 1 to 31; with all of them taken, the next open answers -1.
    EXPECT_EQ(CallBuiltIn(F_FileBinOpen, {"f32", 1.0}).Real(), -1.0);
    EXPECT_TRUE(Reported("Cannot open another file (maximum exceeded)."));
    // The 31 files above are still open, so the opens that follow would find no slot without this.
    File_ResetTables();

    EXPECT_EQ(CallBuiltIn(F_FileBinOpen, {"nowhere.bin", 0.0}).Real(), -1.0);
    EXPECT_NE(log_.text.find("Error opening binary file nowhere.bin"), std::string::npos);
    const double out = CallBuiltIn(F_FileBinOpen, {"dir/out.bin", 1.0}).Real();
    // A value is reduced to its low byte: 322 - 256 = 66, which is 'B'.
    for (double byte : {65.0, 322.0})
        CallBuiltIn(F_FileBinWriteByte, {out, byte});
    EXPECT_FALSE(Exists(save_ + "dir/out.bin"));
    // The size counts bytes that are still held in memory, while the file isn't on disk yet.
    EXPECT_EQ(CallBuiltIn(F_FileBinSize, {out}).Real(), 2.0);
    CallBuiltIn(F_FileBinClose, {out});
    EXPECT_EQ(ReadFile(save_ + "dir/out.bin"), "AB");

    const double in = CallBuiltIn(F_FileBinOpen, {"dir/out.bin", 0.0}).Real();
    // Mode 0 opens for reading, and a write to such a file is dropped without a report. The 66
    // read below at position 1 is still the file's own 'B'.
    CallBuiltIn(F_FileBinWriteByte, {in, 67.0});
    EXPECT_TRUE(NoReport());
    CallBuiltIn(F_FileBinSeek, {in, 1.0});
    EXPECT_EQ(CallBuiltIn(F_FileBinPosition, {in}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_FileBinReadByte, {in}).Real(), 66.0);
    // Position 1 was the last byte of two, so this read is past the end: it answers 0 and reports
    // an error.
    EXPECT_EQ(CallBuiltIn(F_FileBinReadByte, {in}).Real(), 0.0);
    EXPECT_TRUE(Reported("Error reading byte."));
    // Rewriting empties the file and makes it writable although it was opened for reading, so the
    // close stores just 'Z'.
    CallBuiltIn(F_FileBinRewrite, {in});
    CallBuiltIn(F_FileBinWriteByte, {in, 90.0});
    CallBuiltIn(F_FileBinClose, {in});
    EXPECT_EQ(ReadFile(save_ + "dir/out.bin"), "Z");
    CallBuiltIn(F_FileBinClose, {in});
    EXPECT_TRUE(Reported("Trying to close unopened file."));
    // Slot 40 lies beyond the 31 that exist and is reported like a slot that isn't open.
    CallBuiltIn(F_FileBinSize, {40.0});
    EXPECT_TRUE(Reported("File is not opened."));
}

TEST_F(FileFunctionsTest, TextLinesAndLineEnds)
{
    WriteFile(game_ + "/lines.txt", "ab\r\ncd");
    const double f = CallBuiltIn(F_FileTextOpenRead, {"lines.txt"}).Real();
    ASSERT_GE(f, 1.0);
    // Reading a string stops in front of the line end and leaves it there. That is why
    // file_text_eoln answers 1 next, and why file_text_readln then returns nothing but the "\r\n".
    EXPECT_EQ(CallBuiltIn(F_FileTextReadString, {f}).Text(), "ab");
    EXPECT_EQ(CallBuiltIn(F_FileTextEoln, {f}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_FileTextReadln, {f}).Text(), "\r\n");
    EXPECT_EQ(CallBuiltIn(F_FileTextReadString, {f}).Text(), "cd");
    EXPECT_EQ(CallBuiltIn(F_FileTextEof, {f}).Real(), 1.0);
    CallBuiltIn(F_FileTextWriteString, {f, "x"});
    EXPECT_TRUE(Reported("File not opened for writing."));
    CallBuiltIn(F_FileTextClose, {f});
    // A second close of a text slot passes quietly, unlike a second close of a binary one. Slot 0,
    // which no open hands out, is reported.
    CallBuiltIn(F_FileTextClose, {f});
    EXPECT_TRUE(NoReport());
    CallBuiltIn(F_FileTextClose, {0.0});
    EXPECT_TRUE(Reported("Trying to close text file that has not been opened."));

    EXPECT_EQ(CallBuiltIn(F_FileTextOpenRead, {"missing.txt"}).Real(), -1.0);
    EXPECT_NE(log_.text.find("ERROR!!! :: Failed to open file: missing.txt"), std::string::npos);

    const double w = CallBuiltIn(F_FileTextOpenWrite, {"notes/w.txt"}).Real();
    // A lone "\n" inside the string becomes "\r\n" in the file, the same ending that
    // file_text_writeln adds. A number is followed by a space, hence the "3.5 " at the end.
    CallBuiltIn(F_FileTextWriteString, {w, "one\ntwo"});
    CallBuiltIn(F_FileTextWriteln, {w});
    CallBuiltIn(F_FileTextWriteReal, {w, 3.5});
    CallBuiltIn(F_FileTextReadString, {w});
    EXPECT_TRUE(Reported("File is not opened for reading."));
    CallBuiltIn(F_FileTextClose, {w});
    EXPECT_EQ(ReadFile(save_ + "notes/w.txt"), "one\r\ntwo\r\n3.5 ");

    // Appending to a file only the bundle has starts from its copy.
    WriteFile(game_ + "/log.txt", "old");
    const double a = CallBuiltIn(F_FileTextOpenAppend, {"log.txt"}).Real();
    CallBuiltIn(F_FileTextWriteString, {a, "+new"});
    CallBuiltIn(F_FileTextClose, {a});
    EXPECT_EQ(ReadFile(save_ + "log.txt"), "old+new");
    EXPECT_EQ(ReadFile(game_ + "/log.txt"), "old");

    // The number ends at the space, so the "x" behind it doesn't spoil the 12.
    const double s = CallBuiltIn(F_FileTextOpenFromString, {"12 x"}).Real();
    EXPECT_EQ(CallBuiltIn(F_FileTextReadReal, {s}).Real(), 12.0);
    // The argument has to be a string; a number is refused with -1 rather than turned into text.
    EXPECT_EQ(CallBuiltIn(F_FileTextOpenFromString, {5.0}).Real(), -1.0);
    EXPECT_NE(log_.text.find("ERROR!!! :: wrong type for filename"), std::string::npos);
}

TEST_F(FileFunctionsTest, ByteFFInATextFileIsKept)
{
    // 0xFF is also the value reading past the end answers; inside the file it is data.
    WriteFile(game_ + "/ff.txt", "a\xFF"
                                 "b\r\n\xFF\xFF\n\xFF");
    const double f = CallBuiltIn(F_FileTextOpenRead, {"ff.txt"}).Real();
    ASSERT_GE(f, 1.0);
    // The literal is split because a hex escape takes in as many hex digits as follow, and 'b' is
    // one: "\xFFb" would be a single escape.
    EXPECT_EQ(CallBuiltIn(F_FileTextReadString, {f}).Text(), "a\xFF"
                                                             "b");
    EXPECT_EQ(CallBuiltIn(F_FileTextReadln, {f}).Text(), "\r\n");
    // A line may also end in a plain "\n", which is returned as it stands in the file, without a
    // "\r" being added.
    EXPECT_EQ(CallBuiltIn(F_FileTextReadln, {f}).Text(), "\xFF\xFF\n");
    // One 0xFF byte is still unread. Taking that value for the end of the file would answer 1 here
    // and lose the byte.
    EXPECT_EQ(CallBuiltIn(F_FileTextEof, {f}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_FileTextReadString, {f}).Text(), "\xFF");
    EXPECT_EQ(CallBuiltIn(F_FileTextEof, {f}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_FileTextReadString, {f}).Text(), "");
    CallBuiltIn(F_FileTextClose, {f});
}

TEST_F(FileFunctionsTest, RefusedNamesOpenNothing)
{
    for (const char* name : {"../escape.txt", "/tmp/../etc/escape.txt"})
    {
        EXPECT_EQ(CallBuiltIn(F_FileTextOpenWrite, {name}).Real(), -1.0) << name;
        EXPECT_EQ(CallBuiltIn(F_FileBinOpen, {name, 1.0}).Real(), -1.0) << name;
        // The refusal of file_open_write shows when something is written: no file is open, so the
        // write is reported.
        CallBuiltIn(F_FileOpenWrite, {name});
        CallBuiltIn(F_FileWriteString, {"x"});
        EXPECT_TRUE(Reported("File not opened for writing.")) << name;
    }
    EXPECT_FALSE(Exists(root_ + "/escape.txt"));
    EXPECT_EQ(CallBuiltIn(F_FileExists, {"../game/../outside"}).Real(), 0.0);
}

TEST_F(FileFunctionsTest, FilesThatCannotBeWrittenFailAtTheirOpenAndFailedClosesAreLogged)
{
    // A name component longer than the file system allows.
    const std::string tooLong(300, 'n');
    // The open itself answers -1 even though content isn't stored until the close, so a script
    // learns early that the name can't be used.
    EXPECT_EQ(CallBuiltIn(F_FileTextOpenWrite, {tooLong.c_str()}).Real(), -1.0);
    EXPECT_EQ(CallBuiltIn(F_FileTextOpenAppend, {tooLong.c_str()}).Real(), -1.0);
    EXPECT_NE(log_.text.find("ERROR!!! :: Failed to open file: " + save_ + tooLong), std::string::npos);
    for (double mode : {1.0, 2.0})
    {
        EXPECT_EQ(CallBuiltIn(F_FileBinOpen, {tooLong.c_str(), mode}).Real(), -1.0);
        // The binary message carries the name as the script gave it, while the text message above
        // carries the full path.
        EXPECT_NE(log_.text.find("Error opening binary file " + tooLong), std::string::npos);
    }
    // Nothing reaches the disk before the close, not even an empty file.
    const double text = CallBuiltIn(F_FileTextOpenWrite, {"later.txt"}).Real();
    ASSERT_GE(text, 1.0);
    EXPECT_FALSE(Exists(save_ + "later.txt"));
    // A folder now stands where the file was to go: the close cannot write it.
    std::filesystem::create_directories(save_ + "later.txt");
    CallBuiltIn(F_FileTextWriteString, {text, "lost?"});
    // file_text_close isn't checked for an answer here; the log line is what tells that the text
    // was lost.
    CallBuiltIn(F_FileTextClose, {text});
    EXPECT_NE(log_.text.find("ERROR!!! :: Failed to write file: " + save_ + "later.txt"), std::string::npos);
}

TEST_F(FileFunctionsTest, LegacyFileFollowsTheRules)
{
    CallBuiltIn(F_FileOpenWrite, {"legacy.txt"});
    CallBuiltIn(F_FileWriteString, {"a\nb"});
    CallBuiltIn(F_FileWriteln);
    CallBuiltIn(F_FileWriteReal, {3.5});
    CallBuiltIn(F_FileClose);
    // The number takes ten characters with four decimals, padded on the left: "    3.5000". The
    // slot-based text routines write "3.5 " for the same value.
    EXPECT_EQ(ReadFile(save_ + "legacy.txt"), "a\r\nb\r\n    3.5000");
    EXPECT_FALSE(Exists(game_ + "/legacy.txt"));

    CallBuiltIn(F_FileOpenRead, {"legacy.txt"});
    // Here reading a string also consumes the line end, so the next read starts at "b". The "\r\n"
    // behind it comes back as "\n", where file_text_readln keeps both characters.
    EXPECT_EQ(CallBuiltIn(F_FileReadString, {}).Text(), "a");
    EXPECT_EQ(CallBuiltIn(F_FileReadln, {}).Text(), "b\n");
    // The spaces that pad the number are skipped, and reading it reaches the end of the file.
    EXPECT_EQ(CallBuiltIn(F_FileReadReal, {}).Real(), 3.5);
    EXPECT_EQ(CallBuiltIn(F_FileEof, {}).Real(), 1.0);
    CallBuiltIn(F_FileWriteln);
    EXPECT_TRUE(Reported("File not opened for writing."));
    CallBuiltIn(F_FileClose);
    // With the file closed there is no current file, so reading is reported just as it would be
    // for a file opened for writing.
    CallBuiltIn(F_FileReadString);
    EXPECT_TRUE(Reported("File not opened for reading."));
    CallBuiltIn(F_FileOpenWrite, {""});
    EXPECT_TRUE(Reported("Error opening file for writing."));
    CallBuiltIn(F_FileOpenAppend, {""});
    EXPECT_TRUE(Reported("Error opening file for appending."));
}

TEST_F(FileFunctionsTest, FilesLeftOpenAreWrittenAtShutdown)
{
    const double bin = CallBuiltIn(F_FileBinOpen, {"b.bin", 1.0}).Real();
    CallBuiltIn(F_FileBinWriteByte, {bin, 66.0});
    const double text = CallBuiltIn(F_FileTextOpenWrite, {"t.txt"}).Real();
    CallBuiltIn(F_FileTextWriteString, {text, "t"});
    CallBuiltIn(F_FileOpenWrite, {"l.txt"});
    CallBuiltIn(F_FileWriteString, {"l"});
    // None of the three files has been closed, so their content reaches the disk here: one binary
    // slot, one text slot and the current file of the older routines.
    File_Shutdown();
    EXPECT_EQ(ReadFile(save_ + "b.bin"), "B");
    EXPECT_EQ(ReadFile(save_ + "t.txt"), "t");
    EXPECT_EQ(ReadFile(save_ + "l.txt"), "l");
}

TEST_F(FileFunctionsTest, FilesAndFolders)
{
    WriteFile(game_ + "/only_bundle.txt", "b");
    WriteFile(save_ + "s.txt", "s");
    EXPECT_EQ(CallBuiltIn(F_FileExists, {"only_bundle.txt"}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_FileExists, {"s.txt"}).Real(), 1.0);
    // The bundle is read-only to scripts: the file is found by file_exists, but deleting it
    // answers undefined and leaves it in place.
    EXPECT_TRUE(CallBuiltIn(F_FileDelete, {"only_bundle.txt"}).Kind() == VALUE_KIND_UNDEFINED);
    EXPECT_TRUE(Exists(game_ + "/only_bundle.txt"));

    // file_copy answers 0 on success and -1 on failure, unlike file_rename and file_delete, which
    // answer 1 on success. The copy of a bundle file goes to the save area.
    EXPECT_EQ(CallBuiltIn(F_FileCopy, {"only_bundle.txt", "copies/c.txt"}).Real(), 0.0);
    EXPECT_EQ(ReadFile(save_ + "copies/c.txt"), "b");
    EXPECT_EQ(CallBuiltIn(F_FileCopy, {"none.txt", "x.txt"}).Real(), -1.0);
    EXPECT_NE(log_.text.find("Unable to open source file none.txt"), std::string::npos);
    EXPECT_EQ(CallBuiltIn(F_FileCopy, {"s.txt", "../out.txt"}).Real(), -1.0);

    EXPECT_EQ(CallBuiltIn(F_FileRename, {"s.txt", "r.txt"}).Real(), 1.0);
    EXPECT_EQ(ReadFile(save_ + "r.txt"), "s");
    // The first rename moved s.txt away, so the source is gone and the answer is undefined rather
    // than 0.
    EXPECT_TRUE(CallBuiltIn(F_FileRename, {"s.txt", "q.txt"}).Kind() == VALUE_KIND_UNDEFINED);
    EXPECT_EQ(CallBuiltIn(F_FileDelete, {"r.txt"}).Real(), 1.0);

    EXPECT_EQ(CallBuiltIn(F_DirectoryCreate, {"d/e"}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_DirectoryExists, {"d/e"}).Real(), 1.0);
    WriteFile(save_ + "d/e/x.txt", "x");
    // The folder goes with everything in it, here d/e and the file x.txt.
    CallBuiltIn(F_DirectoryDestroy, {"d"});
    EXPECT_EQ(CallBuiltIn(F_DirectoryExists, {"d"}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_DirectoryCreate, {"../d"}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_FileAttributes, {"only_bundle.txt", 0.0}).Real(), 32.0);
    EXPECT_EQ(CallBuiltIn(F_FileAttributes, {"none", 0.0}).Real(), 0.0);
}

TEST_F(FileFunctionsTest, FindListsBothPlacesOnce)
{
    WriteFile(game_ + "/a.dat", "1");
    WriteFile(game_ + "/both.dat", "1");
    WriteFile(save_ + "both.dat", "2");
    WriteFile(save_ + ".hidden.dat", "2");
    std::filesystem::create_directories(save_ + "folder.dat");
    struct Case
    {
        double request;
        std::vector<std::string> names;
    };
    // Request 0 lists files, hidden ones included, but no folders; 16 adds the folders to that
    // list, and 2 narrows it to the hidden file. both.dat exists in both places and still appears
    // once.
    const Case cases[] = {
        {0, {".hidden.dat", "a.dat", "both.dat"}},
        {16, {".hidden.dat", "a.dat", "both.dat", "folder.dat"}},
        {2, {".hidden.dat"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> names;
        // An empty name marks the end of the listing, so it serves as the loop's stop.
        for (std::string name = CallBuiltIn(F_FileFindFirst, {"*.dat", c.request}).Text(); !name.empty();
             name = CallBuiltIn(F_FileFindNext, {}).Text())
        {
            names.push_back(name);
        }
        // Directory order isn't specified, so the names are sorted before comparing.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names) << c.request;
    }
    CallBuiltIn(F_FileFindClose);
    EXPECT_EQ(CallBuiltIn(F_FileFindNext, {}).Text(), "");
    EXPECT_EQ(CallBuiltIn(F_FileFindFirst, {"*.none", 0.0}).Text(), "");
}

TEST_F(FileFunctionsTest, FileNames)
{
    struct Case
    {
        BuiltInRoutine routine;
        const char* name;
        const char* expected;
    };
    // When a name holds both separators, the backslash decides: "a\\b/c.txt" is cut after "a\\"
    // and gives "b/c.txt". The extension starts at the last dot, so "x.tar.gz" gives ".gz".
    const Case cases[] = {
        {F_FilenamePath, "C:\\dir\\f.txt", "C:\\dir\\"},
        {F_FilenameDir, "C:\\dir\\f.txt", "C:\\dir"},
        {F_FilenamePath, "/a/b.txt", "/a/"},
        {F_FilenameName, "a\\b/c.txt", "b/c.txt"},
        {F_FilenameExt, "x.tar.gz", ".gz"},
        {F_FilenameDrive, "C:\\x", "C:"},
        {F_FilenamePath, "nowhere.txt", ""},
        // The folder part ends with the name's own separator.
        {F_FilenamePath, "dir/sub/f.txt", "dir/sub/"},
        {F_FilenamePath, "dir\\sub\\f.txt", "dir\\sub\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallBuiltIn(c.routine, {c.name}).Text(), c.expected) << c.name;
    // So the path and the name join back into the name, in either style.
    for (const char* name : {"/a/b/c.txt", "C:\\a\\c.txt", "sub/c.txt"})
    {
        EXPECT_EQ(CallBuiltIn(F_FilenamePath, {name}).Text() + CallBuiltIn(F_FilenameName, {name}).Text(),
                  name);
    }
    WriteFile(save_ + "found.txt", "");
    // A name without a folder part is looked up, and the folder where the file was found is
    // answered. "nowhere.txt" above is not found and gives an empty text.
    EXPECT_EQ(CallBuiltIn(F_FilenamePath, {"found.txt"}).Text(), save_);
    // The cut is made at the first dot, so "a.b.c" becomes "a.txt", although filename_ext looks at
    // the last one. A dot missing from the new extension is added.
    EXPECT_EQ(CallBuiltIn(F_FilenameChangeExt, {"a.b.c", ".txt"}).Text(), "a.txt");
    EXPECT_EQ(CallBuiltIn(F_FilenameChangeExt, {"readme", "txt"}).Text(), "readme.txt");
    EXPECT_EQ(CallBuiltIn(F_FilenameChangeExt, {"readme", ".txt"}).Text(), "readme.txt");
    CallBuiltIn(F_FilenamePath, {""});
    EXPECT_TRUE(Reported("null string passed to filename_path"));
    CallBuiltIn(F_FilenameDir, {""});
    EXPECT_TRUE(Reported("null string passed to filename_dir"));
}

TEST_F(FileFunctionsTest, ParametersEnvironmentAndPrograms)
{
    g_ArgumentList.arguments = {"palelantern", "-game", "x"};
    // The program's own name counts as parameter 0, so three arguments give 3 and valid indexes
    // run from 0 to 2. Indexes outside that range answer an empty text.
    EXPECT_EQ(CallBuiltIn(F_ParameterCount, {}).Real(), 3.0);
    EXPECT_EQ(CallBuiltIn(F_ParameterString, {1.0}).Text(), "-game");
    EXPECT_EQ(CallBuiltIn(F_ParameterString, {-1.0}).Text(), "");
    EXPECT_EQ(CallBuiltIn(F_ParameterString, {3.0}).Text(), "");
    g_ArgumentList.arguments.clear();
    EnvironmentValue value("QB_FILES_TEST", "v");
    EXPECT_EQ(CallBuiltIn(F_EnvironmentGetVariable, {"QB_FILES_TEST"}).Text(), "v");
    EXPECT_EQ(CallBuiltIn(F_EnvironmentGetVariable, {"QB_FILES_TEST_UNSET"}).Text(), "");

    // Shell characters in the arguments reach the program as they stand.
    EXPECT_EQ(CallBuiltIn(F_ExecuteProgram, {"touch", "\"a b\" c;d $(x)", 1.0}).Real(), 0.0);
    // The quotes join "a b" into one argument, and the other two aren't interpreted, so touch
    // makes three files. They appear in the game folder because the program runs there.
    for (const char* made : {"a b", "c;d", "$(x)"})
        EXPECT_TRUE(Exists(game_ + "/" + made)) << made;
    EXPECT_EQ(CallBuiltIn(F_ExecuteProgram, {"/nonexistent/program", "", 1.0}).Real(), -1.0);
    EXPECT_NE(log_.text.find("Cannot execute /nonexistent/program"), std::string::npos);
    EXPECT_EQ(CallBuiltIn(F_ExecuteShell, {"", ""}).Real(), 0.0);

    // A program waited for keeps the installed message pump running.
    static int pumps = 0;
    // The counter is static, so the lambda can use it without a capture.
    ExecuteProgram_SetHooks({[] { ++pumps; }});
    EXPECT_EQ(CallBuiltIn(F_ExecuteProgram, {"sleep", "0.2", 1.0}).Real(), 0.0);
    // The hooks outlive this test, so the runner's own are put back before the check.
    Runner_InstallHooks();
    // How often the pump runs during 0.2 seconds depends on timing, so one run is enough.
    EXPECT_GT(pumps, 0);
}

} // namespace
