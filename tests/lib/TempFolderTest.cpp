/*
 * Checks one life of the temporary folder with TMPDIR pointed at a scratch path: its creation,
 * name prefix, access rights and removal. The folder is filled with a file and a directory link
 * before it is deleted, so that the link's target can be seen to survive.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "lib/TempFolder.h"
#include "platform/EnvironmentValue.h"
#include "tests/support/ScratchPath.h"

namespace
{

TEST(TempFolder, MadeUnguessableAndRemovedWithoutFollowingLinks)
{
    const std::string base = ScratchPath("qb_temp_folder_test") / "base";
    // The parent goes and base is not made again, so InitTempFolder has to cope with a TMPDIR that
    // does not exist yet.
    std::filesystem::remove_all(std::filesystem::path(base).parent_path());
    EnvironmentValue tmp("TMPDIR", base.c_str());
    ASSERT_TRUE(InitTempFolder());
    const std::string folder = GetTempFolder();
    EXPECT_EQ(folder.rfind(base + "/qb_ttt_", 0), 0u) << folder;
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::string keep = std::filesystem::path(base).parent_path() / "keep";
    std::filesystem::create_directories(keep);
    std::ofstream(keep + "/k.txt") << "k";
    std::ofstream(folder + "/t.txt") << "t";
    std::filesystem::create_directory_symlink(keep, folder + "/link");
    DeleteTempFolder();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::exists(keep + "/k.txt"));
    EXPECT_STREQ(GetTempFolder(), "");
    std::filesystem::remove_all(std::filesystem::path(base).parent_path());
}

} // namespace
