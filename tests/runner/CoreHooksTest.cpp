// The runner's hooks as the folders below it meet them. Every test program
// installs them as the process entry does, so nothing here installs them.

#include "runner/CoreHooks.h"

#include <gtest/gtest.h>

#include "core/Error.h"
#include "runner/InputState.h"
#include "support/ErrorCatchingTest.h"
#include "tests/runner/InputStep.h"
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

} // namespace
