// The conditions and the score, lives, health and caption actions.

#include <gtest/gtest.h>

#include "core/SharedString.h"
#include "lib/Random.h"
#include "support/BuiltInCall.h"
#include "tests/world/WorldTestSupport.h"
#include "world/Action.h"
#include "world/RunState.h"

namespace
{

using worldtest::BoxedWorldTest;

// Calls the condition actions and the score, lives, health and caption actions directly and checks
// what they answer, what they leave in g_RunState and which events they perform. The conditions go
// through Ask, which passes self as both instances and returns the answer as a number; the setters
// are called without an instance and read back from g_RunState. The relative flag and the run
// state are globals, so SetUp and TearDown put them back around each test, and a test that needs
// the flag sets it after its absolute calls.
class ActionConditionsTest : public BoxedWorldTest
{
  protected:
    void SetUp() override
    {
        BoxedWorldTest::SetUp();
        g_ActionRelative = false;
        RunState_Init();
        MakeObject(0);
        self = Boxed(0, 0, 0);
    }
    void TearDown() override
    {
        g_ActionRelative = false;
        RunState_Free();
        Error_ResetState();
        BoxedWorldTest::TearDown();
    }
    double Ask(BuiltInRoutine routine, const std::vector<HeldValue>& args)
    {
        return CallBuiltIn(routine, args, self, self).Real();
    }

    CInstance* self = nullptr;
};

TEST_F(ActionConditionsTest, IfVariableComparesLikeKindsAndRefusesMixedOnes)
{
    // Code 0 asks for equal, 1 less, 2 greater, 3 less or equal and 4 greater or equal, for texts
    // as for numbers. Code 9 lies past these and still answers 1 for 3 and 3.
    const struct
    {
        HeldValue a, b;
        int code;
        double answer;
    } cases[] = {
        {"abc", "abd", 1, 1}, {"abc", "abd", 2, 0}, {"abc", "abc", 0, 1},
        {"abc", "abc", 3, 1}, {"b", "a", 4, 1},     {2, 3, 1, 1},
        {3, 3, 4, 1},         {3, 2, 3, 0},         {3, 3, 9, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(F_ActionIfVariable, {c.a, c.b, c.code}), c.answer) << c.code;

    // A text against a number answers 0 even for "1" and 1: neither side is converted, and the
    // mismatch is reported.
    EXPECT_EQ(Ask(F_ActionIfVariable, {"1", 1, 0}), 0);
    EXPECT_TRUE(worldtest::LastReportHolds("Cannot compare arguments."));
}

TEST_F(ActionConditionsTest, IfDiceAnswersOneForOneSideOrFewer)
{
    for (double sides : {1.0, 0.5, 0.0, -3.0})
        EXPECT_EQ(Ask(F_ActionIfDice, {sides}), 1) << sides;
    // Two sides: 1001 of the 2000 draws answer 1, so both answers come up.
    Random_SetSeed(7);
    int ones = 0;
    for (int i = 0; i < 200; ++i)
        ones += static_cast<int>(Ask(F_ActionIfDice, {2}));
    EXPECT_GT(ones, 0);
    EXPECT_LT(ones, 200);
}

TEST_F(ActionConditionsTest, EmptyAndCollisionReadObjectsZeroDifferently)
{
    MakeObject(1);
    CInstance* other = Boxed(1, 20, 0); // not solid
    (void)other;
    // At (20, 0) self meets a non-solid instance: free of solids, not empty.
    EXPECT_EQ(Ask(F_ActionIfEmpty, {20, 0, 0}), 1);
    // The last argument picks what counts: 0 solids alone, 1 non-solid instances too.
    EXPECT_EQ(Ask(F_ActionIfEmpty, {20, 0, 1}), 0);
    EXPECT_EQ(Ask(F_ActionIfCollision, {20, 0, 0}), 1);
    EXPECT_EQ(Ask(F_ActionIfCollision, {20, 0, 1}), 0);
    EXPECT_EQ(Ask(F_ActionIfObject, {1, 20, 0}), 1);
    g_ActionRelative = true;
    // Relative to self, 15 + 5 = 20 lands on the other instance and 15 + 50 = 65 misses it.
    self->SetPosition(15, 0);
    EXPECT_EQ(Ask(F_ActionIfObject, {1, 5, 0}), 1);
    EXPECT_EQ(Ask(F_ActionIfObject, {1, 50, 0}), 0);
}

TEST_F(ActionConditionsTest, NumberScoreLifeAndHealthCompareTheCurrentQuantityOnTheLeft)
{
    g_RunState.score = 10;
    g_RunState.lives = 3;
    g_RunState.health = 50;
    // The order of the operands shows in the first row: 10 < 20 holds, 20 < 10 would not. The code
    // 1.6 is rounded to 2, so 10 > 20 answers 0; cut down to 1 it would answer 1.
    const struct
    {
        BuiltInRoutine routine;
        std::vector<HeldValue> args;
        double answer;
    } cases[] = {
        {F_ActionIfScore, {20, 1}, 1},    {F_ActionIfScore, {20, 1.6}, 0},  {F_ActionIfScore, {10, 0}, 1},
        {F_ActionIfLife, {2, 2}, 1},      {F_ActionIfLife, {2, 1}, 0},      {F_ActionIfHealth, {50, 7}, 1},
        {F_ActionIfNumber, {0, 1, 0}, 1}, {F_ActionIfNumber, {0, 2, 1}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(c.routine, c.args), c.answer);
}

TEST_F(ActionConditionsTest, AlignedWithinAThousandthOfTheSnap)
{
    // 32.0005 is 0.0005 from 2 * 16, close enough. A snap of 0 or less leaves its axis out, so y =
    // 17 matters in the second call alone.
    self->SetPosition(32.0005f, 17);
    EXPECT_EQ(Ask(F_ActionIfAligned, {16, 0}), 1);
    EXPECT_EQ(Ask(F_ActionIfAligned, {16, 16}), 0);
    EXPECT_EQ(Ask(F_ActionIfAligned, {0, -1}), 1);
}

TEST_F(ActionConditionsTest, LosingTheLastLifeOrHealthPerformsItsEventOnce)
{
    CObjectQB* watcher = MakeObject(2);
    AddLogged(watcher, EVENT_OTHER, OTHER_NO_MORE_LIVES, "lives");
    AddLogged(watcher, EVENT_OTHER, OTHER_NO_MORE_HEALTH, "health");
    Create(2);
    g_RunState.lives = 1;
    CallBuiltIn(F_ActionSetLife, {0});
    // Lives are already 0 here, so going down to -1 crosses nothing and logs no second "lives".
    CallBuiltIn(F_ActionSetLife, {-1});
    g_RunState.health = 100;
    g_ActionRelative = true;
    CallBuiltIn(F_ActionSetHealth, {-100});
    EXPECT_EQ(g_RunState.lives, -1);
    EXPECT_EQ(g_RunState.health, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"lives", "health"}));
    CallBuiltIn(F_ActionSetScore, {5});
    CallBuiltIn(F_ActionSetScore, {5});
    EXPECT_EQ(g_RunState.score, 10);
}

TEST_F(ActionConditionsTest, SetCaptionReplacesEveryCaptionAndShowFlag)
{
    CallBuiltIn(F_ActionSetCaption, {1, "S:", 0, "L:", 1, "H:"});
    EXPECT_TRUE(g_RunState.captionSet);
    EXPECT_TRUE(g_RunState.showScore);
    EXPECT_FALSE(g_RunState.showLives);
    EXPECT_TRUE(g_RunState.showHealth);
    EXPECT_STREQ(g_RunState.captionScore->text, "S:");
    EXPECT_STREQ(g_RunState.captionLives->text, "L:");
    EXPECT_STREQ(g_RunState.captionHealth->text, "H:");
}

TEST_F(ActionConditionsTest, IfCopiesItsArgument)
{
    const HeldValue text("yes");
    const HeldValue answer = CallBuiltIn(F_ActionIf, {text}, self, self);
    EXPECT_EQ(answer.Text(), "yes");
    EXPECT_EQ(answer.str, text.str); // shared, not copied
}

TEST_F(ActionConditionsTest, ExecuteScriptOfAMissingScriptDoesNothing)
{
    const HeldValue answer = CallBuiltIn(F_ActionExecuteScript, {42, 1, 2, 3, 4, 5}, self, self);
    EXPECT_EQ(answer.Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_STREQ(Error_LastText(), "");
}

} // namespace
