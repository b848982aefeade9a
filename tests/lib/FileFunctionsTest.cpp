#include "FileTestSupport.h"
#include "lib/Environment.h"
#include "lib/FileSupport.h"

namespace {

class FileFunctionsTest : public FileTest {
protected:
    static double Real(BuiltInRoutine routine, std::initializer_list<Arg> args)
    {
        Call call(routine, args);
        return call.Real();
    }
    static std::string Text(BuiltInRoutine routine, std::initializer_list<Arg> args)
    {
        Call call(routine, args);
        return call.Text();
    }
    static bool NoReport() { return std::string(Error_LastText()).empty(); }
    static bool Undefined(BuiltInRoutine routine, std::initializer_list<Arg> args)
    {
        Call call(routine, args);
        return call.result.Kind() == VALUE_KIND_UNDEFINED;
    }
};

TEST_F(FileFunctionsTest, BinarySlotsAndWritesAtClose)
{
    std::vector<double> slots;
    for (int i = 1; i <= 31; ++i) slots.push_back(Real(F_FileBinOpen, {("f" + std::to_string(i)).c_str(), 1.0}));
    EXPECT_EQ(slots.front(), 1.0);
    EXPECT_EQ(slots.back(), 31.0);
    EXPECT_EQ(Real(F_FileBinOpen, {"f32", 1.0}), -1.0);
    EXPECT_TRUE(Reported("Cannot open another file (maximum exceeded)."));
    File_ResetTables();

    EXPECT_EQ(Real(F_FileBinOpen, {"nowhere.bin", 0.0}), -1.0);
    EXPECT_NE(log_.text.find("Error opening binary file nowhere.bin"), std::string::npos);
    const double out = Real(F_FileBinOpen, {"dir/out.bin", 1.0});
    for (double byte : {65.0, 322.0}) Call write(F_FileBinWriteByte, {out, byte});
    EXPECT_FALSE(Exists(save_ + "dir/out.bin"));
    EXPECT_EQ(Real(F_FileBinSize, {out}), 2.0);
    Call(F_FileBinClose, {out});
    EXPECT_EQ(ReadFile(save_ + "dir/out.bin"), "AB");

    const double in = Real(F_FileBinOpen, {"dir/out.bin", 0.0});
    Call(F_FileBinWriteByte, {in, 67.0});
    EXPECT_TRUE(NoReport());
    Call(F_FileBinSeek, {in, 1.0});
    EXPECT_EQ(Real(F_FileBinPosition, {in}), 1.0);
    EXPECT_EQ(Real(F_FileBinReadByte, {in}), 66.0);
    EXPECT_EQ(Real(F_FileBinReadByte, {in}), 0.0);
    EXPECT_TRUE(Reported("Error reading byte."));
    Call(F_FileBinRewrite, {in});
    Call(F_FileBinWriteByte, {in, 90.0});
    Call(F_FileBinClose, {in});
    EXPECT_EQ(ReadFile(save_ + "dir/out.bin"), "Z");
    Call(F_FileBinClose, {in});
    EXPECT_TRUE(Reported("Trying to close unopened file."));
    Call(F_FileBinSize, {40.0});
    EXPECT_TRUE(Reported("File is not opened."));
}

TEST_F(FileFunctionsTest, TextLinesAndLineEnds)
{
    WriteFile(game_ + "/lines.txt", "ab\r\ncd");
    const double f = Real(F_FileTextOpenRead, {"lines.txt"});
    ASSERT_GE(f, 1.0);
    EXPECT_EQ(Text(F_FileTextReadString, {f}), "ab");
    EXPECT_EQ(Real(F_FileTextEoln, {f}), 1.0);
    EXPECT_EQ(Text(F_FileTextReadln, {f}), "\r\n");
    EXPECT_EQ(Text(F_FileTextReadString, {f}), "cd");
    EXPECT_EQ(Real(F_FileTextEof, {f}), 1.0);
    Call(F_FileTextWriteString, {f, "x"});
    EXPECT_TRUE(Reported("File not opened for writing."));
    Call(F_FileTextClose, {f});
    Call(F_FileTextClose, {f});
    EXPECT_TRUE(NoReport());
    Call(F_FileTextClose, {0.0});
    EXPECT_TRUE(Reported("Trying to close text file that has not been opened."));

    EXPECT_EQ(Real(F_FileTextOpenRead, {"missing.txt"}), -1.0);
    EXPECT_NE(log_.text.find("ERROR!!! :: Failed to open file: missing.txt"), std::string::npos);

    const double w = Real(F_FileTextOpenWrite, {"notes/w.txt"});
    Call(F_FileTextWriteString, {w, "one\ntwo"});
    Call(F_FileTextWriteln, {w});
    Call(F_FileTextWriteReal, {w, 3.5});
    Call(F_FileTextReadString, {w});
    EXPECT_TRUE(Reported("File is not opened for reading."));
    Call(F_FileTextClose, {w});
    EXPECT_EQ(ReadFile(save_ + "notes/w.txt"), "one\r\ntwo\r\n3.5 ");

    // Appending to a file only the bundle has starts from its copy.
    WriteFile(game_ + "/log.txt", "old");
    const double a = Real(F_FileTextOpenAppend, {"log.txt"});
    Call(F_FileTextWriteString, {a, "+new"});
    Call(F_FileTextClose, {a});
    EXPECT_EQ(ReadFile(save_ + "log.txt"), "old+new");
    EXPECT_EQ(ReadFile(game_ + "/log.txt"), "old");

    const double s = Real(F_FileTextOpenFromString, {"12 x"});
    EXPECT_EQ(Real(F_FileTextReadReal, {s}), 12.0);
    EXPECT_EQ(Real(F_FileTextOpenFromString, {5.0}), -1.0);
    EXPECT_NE(log_.text.find("ERROR!!! :: wrong type for filename"), std::string::npos);
}

TEST_F(FileFunctionsTest, ByteFFInATextFileIsKept)
{
    // 0xFF is also the value reading past the end answers; inside the file it is data.
    WriteFile(game_ + "/ff.txt", "a\xFF" "b\r\n\xFF\xFF\n\xFF");
    const double f = Real(F_FileTextOpenRead, {"ff.txt"});
    ASSERT_GE(f, 1.0);
    EXPECT_EQ(Text(F_FileTextReadString, {f}), "a\xFF" "b");
    EXPECT_EQ(Text(F_FileTextReadln, {f}), "\r\n");
    EXPECT_EQ(Text(F_FileTextReadln, {f}), "\xFF\xFF\n");
    EXPECT_EQ(Real(F_FileTextEof, {f}), 0.0);
    EXPECT_EQ(Text(F_FileTextReadString, {f}), "\xFF");
    EXPECT_EQ(Real(F_FileTextEof, {f}), 1.0);
    EXPECT_EQ(Text(F_FileTextReadString, {f}), "");
    Call(F_FileTextClose, {f});
}

TEST_F(FileFunctionsTest, RefusedNamesOpenNothing)
{
    for (const char* name : {"../escape.txt", "/tmp/../etc/escape.txt"}) {
        EXPECT_EQ(Real(F_FileTextOpenWrite, {name}), -1.0) << name;
        EXPECT_EQ(Real(F_FileBinOpen, {name, 1.0}), -1.0) << name;
        Call(F_FileOpenWrite, {name});
        Call(F_FileWriteString, {"x"});
        EXPECT_TRUE(Reported("File not opened for writing.")) << name;
    }
    EXPECT_FALSE(Exists(root_ + "/escape.txt"));
    EXPECT_EQ(Real(F_FileExists, {"../game/../outside"}), 0.0);
}

TEST_F(FileFunctionsTest, LegacyFileFollowsTheRules)
{
    Call(F_FileOpenWrite, {"legacy.txt"});
    Call(F_FileWriteString, {"a\nb"});
    Call(F_FileWriteln, {});
    Call(F_FileWriteReal, {3.5});
    Call(F_FileClose, {});
    EXPECT_EQ(ReadFile(save_ + "legacy.txt"), "a\r\nb\r\n    3.5000");
    EXPECT_FALSE(Exists(game_ + "/legacy.txt"));

    Call(F_FileOpenRead, {"legacy.txt"});
    EXPECT_EQ(Text(F_FileReadString, {}), "a");
    EXPECT_EQ(Text(F_FileReadln, {}), "b\n");
    EXPECT_EQ(Real(F_FileReadReal, {}), 3.5);
    EXPECT_EQ(Real(F_FileEof, {}), 1.0);
    Call(F_FileWriteln, {});
    EXPECT_TRUE(Reported("File not opened for writing."));
    Call(F_FileClose, {});
    Call(F_FileReadString, {});
    EXPECT_TRUE(Reported("File not opened for reading."));
    Call(F_FileOpenWrite, {""});
    EXPECT_TRUE(Reported("Error opening file for writing."));
    Call(F_FileOpenAppend, {""});
    EXPECT_TRUE(Reported("Error opening file for appending."));
}

TEST_F(FileFunctionsTest, FilesLeftOpenAreWrittenAtShutdown)
{
    const double bin = Real(F_FileBinOpen, {"b.bin", 1.0});
    Call(F_FileBinWriteByte, {bin, 66.0});
    const double text = Real(F_FileTextOpenWrite, {"t.txt"});
    Call(F_FileTextWriteString, {text, "t"});
    Call(F_FileOpenWrite, {"l.txt"});
    Call(F_FileWriteString, {"l"});
    File_Shutdown();
    EXPECT_EQ(ReadFile(save_ + "b.bin"), "B");
    EXPECT_EQ(ReadFile(save_ + "t.txt"), "t");
    EXPECT_EQ(ReadFile(save_ + "l.txt"), "l");
}

TEST_F(FileFunctionsTest, FilesAndFolders)
{
    WriteFile(game_ + "/only_bundle.txt", "b");
    WriteFile(save_ + "s.txt", "s");
    EXPECT_EQ(Real(F_FileExists, {"only_bundle.txt"}), 1.0);
    EXPECT_EQ(Real(F_FileExists, {"s.txt"}), 1.0);
    EXPECT_TRUE(Undefined(F_FileDelete, {"only_bundle.txt"}));
    EXPECT_TRUE(Exists(game_ + "/only_bundle.txt"));

    EXPECT_EQ(Real(F_FileCopy, {"only_bundle.txt", "copies/c.txt"}), 0.0);
    EXPECT_EQ(ReadFile(save_ + "copies/c.txt"), "b");
    EXPECT_EQ(Real(F_FileCopy, {"none.txt", "x.txt"}), -1.0);
    EXPECT_NE(log_.text.find("Unable to open source file none.txt"), std::string::npos);
    EXPECT_EQ(Real(F_FileCopy, {"s.txt", "../out.txt"}), -1.0);

    EXPECT_EQ(Real(F_FileRename, {"s.txt", "r.txt"}), 1.0);
    EXPECT_EQ(ReadFile(save_ + "r.txt"), "s");
    EXPECT_TRUE(Undefined(F_FileRename, {"s.txt", "q.txt"}));
    EXPECT_EQ(Real(F_FileDelete, {"r.txt"}), 1.0);

    EXPECT_EQ(Real(F_DirectoryCreate, {"d/e"}), 1.0);
    EXPECT_EQ(Real(F_DirectoryExists, {"d/e"}), 1.0);
    WriteFile(save_ + "d/e/x.txt", "x");
    Call(F_DirectoryDestroy, {"d"});
    EXPECT_EQ(Real(F_DirectoryExists, {"d"}), 0.0);
    EXPECT_EQ(Real(F_DirectoryCreate, {"../d"}), 0.0);
    EXPECT_EQ(Real(F_FileAttributes, {"only_bundle.txt", 0.0}), 32.0);
    EXPECT_EQ(Real(F_FileAttributes, {"none", 0.0}), 0.0);
}

TEST_F(FileFunctionsTest, FindListsBothPlacesOnce)
{
    WriteFile(game_ + "/a.dat", "1");
    WriteFile(game_ + "/both.dat", "1");
    WriteFile(save_ + "both.dat", "2");
    WriteFile(save_ + ".hidden.dat", "2");
    std::filesystem::create_directories(save_ + "folder.dat");
    struct Case {
        double request;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {0, {".hidden.dat", "a.dat", "both.dat"}},
        {16, {".hidden.dat", "a.dat", "both.dat", "folder.dat"}},
        {2, {".hidden.dat"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (std::string name = Text(F_FileFindFirst, {"*.dat", c.request}); !name.empty();
             name = Text(F_FileFindNext, {})) {
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names) << c.request;
    }
    Call(F_FileFindClose, {});
    EXPECT_EQ(Text(F_FileFindNext, {}), "");
    EXPECT_EQ(Text(F_FileFindFirst, {"*.none", 0.0}), "");
}

TEST_F(FileFunctionsTest, FileNames)
{
    struct Case {
        BuiltInRoutine routine;
        const char* name;
        const char* expected;
    };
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
    for (const Case& c : cases) EXPECT_EQ(Text(c.routine, {c.name}), c.expected) << c.name;
    // So the path and the name join back into the name, in either style.
    for (const char* name : {"/a/b/c.txt", "C:\\a\\c.txt", "sub/c.txt"}) {
        EXPECT_EQ(Text(F_FilenamePath, {name}) + Text(F_FilenameName, {name}), name);
    }
    WriteFile(save_ + "found.txt", "");
    EXPECT_EQ(Text(F_FilenamePath, {"found.txt"}), save_);
    EXPECT_EQ(Text(F_FilenameChangeExt, {"a.b.c", ".txt"}), "a.txt");
    EXPECT_EQ(Text(F_FilenameChangeExt, {"readme", "txt"}), "readme.txt");
    EXPECT_EQ(Text(F_FilenameChangeExt, {"readme", ".txt"}), "readme.txt");
    Call(F_FilenamePath, {""});
    EXPECT_TRUE(Reported("null string passed to filename_path"));
    Call(F_FilenameDir, {""});
    EXPECT_TRUE(Reported("null string passed to filename_dir"));
}

TEST_F(FileFunctionsTest, ParametersEnvironmentAndPrograms)
{
    g_ArgumentList.arguments = {"palelantern", "-game", "x"};
    EXPECT_EQ(Real(F_ParameterCount, {}), 3.0);
    EXPECT_EQ(Text(F_ParameterString, {1.0}), "-game");
    EXPECT_EQ(Text(F_ParameterString, {-1.0}), "");
    EXPECT_EQ(Text(F_ParameterString, {3.0}), "");
    g_ArgumentList.arguments.clear();
    EnvironmentValue value("QB_FILES_TEST", "v");
    EXPECT_EQ(Text(F_EnvironmentGetVariable, {"QB_FILES_TEST"}), "v");
    EXPECT_EQ(Text(F_EnvironmentGetVariable, {"QB_FILES_TEST_UNSET"}), "");

    // Shell characters in the arguments reach the program as they stand.
    EXPECT_EQ(Real(F_ExecuteProgram, {"touch", "\"a b\" c;d $(x)", 1.0}), 0.0);
    for (const char* made : {"a b", "c;d", "$(x)"}) EXPECT_TRUE(Exists(game_ + "/" + made)) << made;
    EXPECT_EQ(Real(F_ExecuteProgram, {"/nonexistent/program", "", 1.0}), -1.0);
    EXPECT_NE(log_.text.find("Cannot execute /nonexistent/program"), std::string::npos);
    EXPECT_EQ(Real(F_ExecuteShell, {"", ""}), 0.0);

    // A program waited for keeps the installed message pump running.
    static int pumps = 0;
    ExecuteProgram_SetMessagePump([] { ++pumps; });
    EXPECT_EQ(Real(F_ExecuteProgram, {"sleep", "0.2", 1.0}), 0.0);
    ExecuteProgram_SetMessagePump(nullptr);
    EXPECT_GT(pumps, 0);
}

}  // namespace
