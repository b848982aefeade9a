/*
 * Checks that the machine id is the first line of a chosen file, with a fixed fallback text if
 * that line is empty or the file is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/MachineId.h"
#include "tests/support/ScratchPath.h"

namespace
{

TEST(MachineId, ReadsTheFirstLineOrFallsBack)
{
    const std::string path = ScratchPath("qb_machine_id_test");
    struct Case
    {
        const char* content; // null: no file
        const char* id;
    };
    const Case cases[] = {
        {"0123abcd\n", "0123abcd"}, {"win\r\nsecond\n", "win"}, {"\n", "NOT SUPPORTED"},
        {"", "NOT SUPPORTED"},      {nullptr, "NOT SUPPORTED"},
    };
    for (const Case& c : cases)
    {
        // Removed first, so the null case does not read the file of the case before it.
        std::filesystem::remove(path);
        if (c.content != nullptr) std::ofstream(path) << c.content;
        Platform_SetMachineIdFile(path.c_str());
        EXPECT_EQ(Platform_GetMachineId(), c.id);
    }
    std::filesystem::remove(path);
    // Null ends the override for later tests.
    Platform_SetMachineIdFile(nullptr);
    EXPECT_FALSE(Platform_GetMachineId().empty());
}

} // namespace
