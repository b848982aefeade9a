// The runner's hooks as the folders below it meet them. Every test program
// installs them as the process entry does, so nothing here installs them.

#include "runner/CoreHooks.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/Background.h"
#include "core/Constant.h"
#include "core/Error.h"
#include "runner/InputState.h"
#include "support/ErrorCatchingTest.h"
#include "tests/runner/InputStep.h"
#include "world/Path.h"
#include "world/RoomRequest.h"

namespace
{

class CoreHooksTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        Input_ResetState();
        InputStep(); // the process's first update carries the step copy back once
        IO_KeyDownMessage('A', 0, false);
        InputStep();
        ASSERT_EQ(IO_Key_Down('A'), 1);
    }
    void TearDown() override
    {
        Input_ResetState();
        ErrorCatchingTest::TearDown();
    }
};

// Keys pressed while the report was shown must not reach the game; a fatal
// report also asks the main loop to quit.
TEST_F(CoreHooksTest, AnErrorReportForgetsTheHeldKeys)
{
    for (bool fatal : {false, true})
    {
        Error_Report("report", fatal);
        EXPECT_EQ(IO_Key_Down('A'), 0) << fatal;
        EXPECT_EQ(RoomRequest, fatal ? ROOM_REQUEST_QUIT : ROOM_REQUEST_NONE) << fatal;
        Error_ResetState();
        IO_KeyDownMessage('A', 0, false);
        InputStep();
    }
}

// asset_get_index finds resources of the kinds that live above the core by the
// names their lists give them.
TEST(AssetFinderTest, RunTimeResourcesAreFoundByName)
{
    const int background = Background_AddEmpty();
    const int path = Path_Add();
    const struct
    {
        std::string name;
        int index;
    } cases[] = {{"__newbackground" + std::to_string(background), background},
                 {"__newpath" + std::to_string(path), path}};
    for (const auto& c : cases)
    {
        ScriptValue value;
        EXPECT_TRUE(Asset_GetIndex(c.name.c_str(), value)) << c.name;
        EXPECT_EQ(value.real, c.index) << c.name;
    }
    Background_FreeAll();
    Path_Free();
}

} // namespace
