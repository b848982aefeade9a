/*
 * Passes a true and then a false condition to the assertion report and checks that the second
 * alone sets the error flag, leaves the abort flag clear and puts the condition text in the last
 * error.
 */
#include "physics/PhysicsAssert.h"

#include <gtest/gtest.h>

#include "core/Error.h"
#include "platform/Headless.h"

namespace
{

TEST(PhysicsAssert, OnlyAFailedConditionFilesANonFatalReport)
{
    Error_ResetState();
    Platform_SetHeadless(true);
    ::testing::internal::CaptureStdout();
    Physics_AssertReport(true, L"count > 0");
    EXPECT_FALSE(g_Error.errorReported);
    Physics_AssertReport(false, L"count > 0");
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(g_Error.errorReported);
    EXPECT_FALSE(g_Error.errorAborting);
    EXPECT_NE(std::string(Error_LastText()).find("\n\n\ncount > 0 \n"), std::string::npos);
    Platform_SetHeadless(false);
    Error_ResetState();
}

} // namespace
