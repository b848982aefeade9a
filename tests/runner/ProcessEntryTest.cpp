// The "@" file unpacking and the command line of the next pass after a
// change of game.

#include "runner/ProcessEntry.h"
#include "runner/VirtualKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Error.h"
#include "core/RunnerOptions.h"
#include "data/AsyncEvents.h"
#include "graphics/Model3D.h"
#include "platform/DialogProvider.h"
#include "runner/AsyncDialogs.h"
#include "runner/MainLoop.h"
#include "support/BuiltInCall.h"
#include "tests/support/ScratchPath.h"

namespace
{

namespace fs = std::filesystem;

TEST(ProcessEntryTest, UnpackingMovesOnlyIntoFoldersInsideTheProgramFolder)
{
    fs::path dir = ScratchPath("qb_unpack_test");
    fs::remove_all(dir);
    fs::create_directories(dir / "inside");
    struct Case
    {
        const char* name;
        const char* movedTo; // null: stays where it is
    } cases[] = {
        {"a@b.txt", "a/b.txt"},      {"x@y@z.dat", "x/y/z.dat"}, {"plain.txt", nullptr},
        {"ends@", nullptr},          {"@lead.txt", nullptr},     {"..@escape.txt", nullptr},
        {".@dot.txt", nullptr},      {"a@@b.txt", nullptr},      {"a@..@b.txt", nullptr},
        {"a@b\\..\\c.txt", nullptr}, {".hidden@f.txt", nullptr},
    };
    for (const Case& c : cases)
        std::ofstream(dir / c.name) << c.name;
    UnpackFolderFiles(dir);
    for (const Case& c : cases)
    {
        if (c.movedTo != nullptr)
        {
            EXPECT_TRUE(fs::is_regular_file(dir / c.movedTo)) << c.name;
            EXPECT_FALSE(fs::exists(dir / c.name)) << c.name;
        }
        else
        {
            EXPECT_TRUE(fs::is_regular_file(dir / c.name)) << c.name;
        }
    }
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.txt"));
    EXPECT_FALSE(fs::exists(dir / "ends"));
    fs::remove_all(dir);
}

TEST(ProcessEntryTest, ChangeOfGameHandsTokensToTheNextPass)
{
    Options_Reset();
    g_ProcessEntry = ProcessEntryContext{};
    // A file name that would read as options once quoted into a text line.
    const std::string file = "evil.win\" -game \"other.win";
    GameChange_Request(file, "back.win", "prefix_");
    EXPECT_TRUE(GameChange_Pending());
    GameChange_Restart();
    EXPECT_EQ(g_ProcessEntry.commandLine, (std::vector<std::string>{"-game", file, "-exit", "back.win"}));
    EXPECT_TRUE(g_ProcessEntry.runAgain);
    EXPECT_TRUE(g_ProcessEntry.startedWithReturnTarget);
    EXPECT_TRUE(g_Error.errorEndsGameOnly);
    EXPECT_FALSE(GameChange_Pending());
    EXPECT_EQ(g_ProcessEntry.savePrefix, "prefix_");

    // That game ends: the pass after it returns to the target.
    g_ProcessEntry.runAgain = false;
    g_RunnerOptions.exitTarget = "back.win";
    GameChange_Restart();
    EXPECT_EQ(g_ProcessEntry.commandLine, (std::vector<std::string>{"-game", "back.win"}));
    EXPECT_TRUE(g_ProcessEntry.runAgain);
    EXPECT_FALSE(g_ProcessEntry.startedWithReturnTarget);
    EXPECT_FALSE(g_RunnerOptions.exitTarget.has_value());

    // Nothing asked: no further pass.
    g_ProcessEntry.runAgain = false;
    GameChange_Restart();
    EXPECT_FALSE(g_ProcessEntry.runAgain);
    Error_ResetState();
    Options_Reset();
    g_ProcessEntry = ProcessEntryContext{};
}

// A later pass (a change of game) must not inherit the previous game's
// virtual keys.
TEST(ProcessEntryTest, EndOfPassFreesTheInputTables)
{
    VirtualKeys_Create();
    ASSERT_TRUE(VirtualKeys_Exists());
    EndRun();
    EXPECT_FALSE(VirtualKeys_Exists());
}

// The next game numbers its models from 0 again and never reaches the
// previous game's recordings.
TEST(ProcessEntryTest, EndOfPassDestroysTheModels)
{
    CallBuiltIn(F_D3DModelCreate);
    CallBuiltIn(F_D3DModelCreate);
    EndRun();
    EXPECT_EQ(Model3D_Get(0), nullptr);
    EXPECT_EQ(Model3D_Get(1), nullptr);
    EXPECT_EQ(CallBuiltIn(F_D3DModelCreate).Real(), 0.0);
    Model3D_DeleteAll();
}

// A dialog left unanswered goes with its game: it is closed, and the next
// game's first dialog is not queued behind it.
TEST(ProcessEntryTest, EndOfPassEndsTheDialogs)
{
    ScriptedDialogs dialogs;
    DialogRequest_Message("caption", "unanswered");
    DialogRequest_Input("caption", "waiting", "");
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EndRun();
    EXPECT_EQ(DialogQueue_Count(), 0);
    EXPECT_EQ(g_AsyncRequests, nullptr);
    DialogRequest_Message("caption", "next game");
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].text, "next game");
    DialogQueue_Close();
}

TEST(ProcessEntryTest, ANewPassStartsWithDrawingOnAndTheLoopAtItsStart)
{
    // A game that turned its draw events off and then changed game must not
    // hand a blank window to the next one.
    g_MainLoop.drawEnabled = false;
    g_MainLoop.debuggerPaused = true;
    g_MainLoop.stepCount = 12;
    ASSERT_TRUE(InitSubsystems());
    EXPECT_TRUE(g_MainLoop.drawEnabled);
    EXPECT_FALSE(g_MainLoop.debuggerPaused);
    EXPECT_EQ(g_MainLoop.stepCount, 0);
}

} // namespace
