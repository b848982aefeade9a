/*
 * Checks path splitting, folder creation and deletion, and file attributes. The splitting cases
 * run from a table and need no disk, while the other two tests build real files and folders below
 * the fixture's temporary root_ and then ask the library about them.
 */
#include <sys/stat.h>

#include "FileTestSupport.h"
#include "lib/FileSupport.h"

namespace
{

using FileSupportTest = FileTest;

TEST(FileNameParts, Table)
{
    struct Case
    {
        const char* name;
        const char* dir;
        const char* file;
        const char* ext;
        const char* drive;
    };
    // A backslash anywhere makes it the separator: "a\\b/c.txt" splits into "a" and "b/c.txt",
    // with the slash left in the file name. The extension starts at the last dot of the file part,
    // so "dir.d/file" has none.
    const Case cases[] = {
        {"C:\\games\\x.txt", "C:\\games", "x.txt", ".txt", "C:"},
        {"a\\b/c.txt", "a", "b/c.txt", ".txt", ""},
        {"/home/u/x.tar.gz", "/home/u", "x.tar.gz", ".gz", ""},
        {"x.txt", "", "x.txt", ".txt", ""},
        {"/x.txt", "", "x.txt", ".txt", ""},
        {"dir.d/file", "dir.d", "file", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
        EXPECT_EQ(ExtractFileDrive(c.name), c.drive) << c.name;
    }
    EXPECT_STREQ(UTF8_FindLastChar("a/b/c", '/'), "/c");
    EXPECT_EQ(UTF8_FindLastChar("abc", '/'), nullptr);
}

TEST_F(FileSupportTest, FoldersAreCreatedAndDeletedWithoutFollowingLinks)
{
    const std::string deep = root_ + "/a/b/c/";
    EXPECT_TRUE(CreateDirectoryPath(deep.c_str()));
    EXPECT_TRUE(DirectoryExists((root_ + "/a/b/c").c_str()));
    // Creating a path that already exists still counts as success, so callers need no check
    // beforehand.
    EXPECT_TRUE(CreateDirectoryPath(deep.c_str()));
    EXPECT_FALSE(CreateDirectoryPath(""));
    EnsureFileFolder((root_ + "/e/f/file.txt").c_str());
    EXPECT_TRUE(DirectoryExists((root_ + "/e/f").c_str()));

    // A read-only file and a link to a folder outside the tree.
    const std::string keep = root_ + "/keep";
    WriteFile(keep + "/precious.txt", "x");
    WriteFile(root_ + "/a/b/ro.txt", "r");
    // On POSIX systems, removing a file needs write permission on its folder, not on the file, so
    // mode 0444 must not stop the deletion.
    chmod((root_ + "/a/b/ro.txt").c_str(), 0444);
    std::filesystem::create_directory_symlink(keep, root_ + "/a/b/link");
    EXPECT_TRUE(DeleteFolderTree((root_ + "/a").c_str()));
    EXPECT_FALSE(Exists(root_ + "/a"));
    EXPECT_TRUE(Exists(keep + "/precious.txt"));
    // A folder name that is itself a link is refused.
    std::filesystem::create_directory_symlink(keep, root_ + "/alias");
    EXPECT_FALSE(DeleteFolderTree((root_ + "/alias").c_str()));
    EXPECT_TRUE(Exists(keep + "/precious.txt"));
    EXPECT_FALSE(DeleteFolderTree((root_ + "/missing").c_str()));
}

TEST_F(FileSupportTest, Attributes)
{
    WriteFile(root_ + "/f/plain.txt", "1");
    WriteFile(root_ + "/f/.hidden.txt", "2");
    // A folder with a file-like name shows that the answer comes from the file system, not from
    // the extension.
    std::filesystem::create_directory(root_ + "/f/sub.txt");
    EXPECT_EQ(FileAttributes_Get((root_ + "/f/plain.txt").c_str()), FILE_ATTRIBUTE_ARCHIVE_BIT);
    EXPECT_EQ(FileAttributes_Get((root_ + "/f/.hidden.txt").c_str()),
              FILE_ATTRIBUTE_ARCHIVE_BIT | FILE_ATTRIBUTE_HIDDEN_BIT);
    EXPECT_EQ(FileAttributes_Get((root_ + "/f/sub.txt").c_str()), FILE_ATTRIBUTE_FOLDER_BIT);
    EXPECT_EQ(FileAttributes_Get((root_ + "/f/none").c_str()), 0);
    EXPECT_TRUE(FileExistsA((root_ + "/f/plain.txt").c_str()));
    EXPECT_FALSE(FileExistsA((root_ + "/f/sub.txt").c_str()));
}

} // namespace
