/*
 * Checks the score, lives, health and caption variables, above all that the events for running out
 * of lives or health are performed only on the step from above zero to zero or less. The fixture
 * gives one object two events whose code entries are plain functions that bump counters, and
 * spawns one instance of it. A test puts the old value straight into g_RunState, writes the new
 * one as a script would, and reads the counter.
 */
#include "core/BuiltInVariableTestSupport.h"
#include "core/CompiledCode.h"
#include "core/SharedString.h"
#include "world/Event.h"

namespace
{

using vartest::BuiltInVariableTest;

// The counters are globals because the code entries are plain functions with no place for a test
// object. The fixture sets them to zero before each test.
int g_NoMoreLives = 0;
int g_NoMoreHealth = 0;
void CountNoMoreLives(CInstance*, CInstance*)
{
    ++g_NoMoreLives;
}
void CountNoMoreHealth(CInstance*, CInstance*)
{
    ++g_NoMoreHealth;
}

CodeTableEntry g_LivesEntry = {"lives_event", CountNoMoreLives, nullptr};
CodeTableEntry g_HealthEntry = {"health_event", CountNoMoreHealth, nullptr};

// Wraps a native function as an event, so that the event system can run it without any compiled
// script. The entry must outlive the event because the code keeps only a pointer to it; both
// entries here are globals.
CEvent* EventRunning(CodeTableEntry* entry)
{
    auto* code = new CCode(0, 0);
    code->entry = entry;
    auto* event = new CEvent;
    event->SetCode(code);
    return event;
}

class ScoreVariablesTest : public BuiltInVariableTest
{
  protected:
    void SetUp() override
    {
        BuiltInVariableTest::SetUp();
        g_RunRoom = &world.room; // the base set-up clears the run room
        CObjectQB* object = world.Object(0, "oPlayer");
        object->SetEvent(EVENT_OTHER, OTHER_NO_MORE_LIVES, EventRunning(&g_LivesEntry));
        object->SetEvent(EVENT_OTHER, OTHER_NO_MORE_HEALTH, EventRunning(&g_HealthEntry));
        // One instance means that one performed event adds exactly one to its counter.
        world.Spawn(100001, 0);
        g_NoMoreLives = 0;
        g_NoMoreHealth = 0;
    }
    codetest::World world;
};

TEST_F(ScoreVariablesTest, LosingTheLastLifePerformsTheEventOnce)
{
    struct Case
    {
        double from, to;
        int events;
    };
    // The new value is rounded first and then compared: 3 to 0.4 stores 0 and performs the event.
    // From 0 or -1 nothing is lost, since the old value was not above zero.
    const Case cases[] = {
        {1, 0, 1},  {3, 0.4, 1}, // rounds to 0
        {0, -1, 0}, {-1, 0, 0},  // the default -1 is not a life to lose
        {2, 1, 0},  {1, 0.5, 1}, // ties to even: 0.5 rounds to 0
    };
    for (const Case& c : cases)
    {
        // Sets the old value directly and not through the variable, so that this step cannot
        // perform an event of its own.
        g_RunState.lives = static_cast<int32_t>(c.from);
        g_NoMoreLives = 0;
        EXPECT_TRUE(WriteReal("lives", c.to));
        EXPECT_EQ(g_NoMoreLives, c.events) << c.from << " -> " << c.to;
    }
    EXPECT_EQ(g_NoMoreHealth, 0);
}

TEST_F(ScoreVariablesTest, LosingTheLastHealthPerformsTheEventOnce)
{
    struct Case
    {
        double from, to;
        int events;
    };
    // Health keeps its fraction, unlike lives. So 100 to 0.4 is still above zero, and the event
    // comes only when 0.4 falls to 0.
    const Case cases[] = {
        {100, 0.4, 0}, // stored unrounded: still above 0
        {0.4, 0, 1},
        {0.5, -3, 1},
        {0, -1, 0},
    };
    for (const Case& c : cases)
    {
        g_RunState.health = c.from;
        g_NoMoreHealth = 0;
        EXPECT_TRUE(WriteReal("health", c.to));
        EXPECT_DOUBLE_EQ(ReadReal("health"), c.to);
        EXPECT_EQ(g_NoMoreHealth, c.events) << c.from << " -> " << c.to;
    }
    EXPECT_EQ(g_NoMoreLives, 0);
}

TEST_F(ScoreVariablesTest, DefaultsAndRounding)
{
    EXPECT_DOUBLE_EQ(ReadReal("score"), 0);
    EXPECT_DOUBLE_EQ(ReadReal("lives"), -1);
    EXPECT_DOUBLE_EQ(ReadReal("health"), 100);
    EXPECT_DOUBLE_EQ(ReadReal("show_score"), 1);
    EXPECT_DOUBLE_EQ(ReadReal("cursor_sprite"), -1);
    EXPECT_EQ(ReadText("caption_lives"), "Lives: ");
    EXPECT_TRUE(WriteReal("score", 2.5));
    // The score is rounded with ties to even, so 2.5 is stored as 2.
    EXPECT_DOUBLE_EQ(ReadReal("score"), 2);
    EXPECT_FALSE(g_RunState.captionSet);
    EXPECT_TRUE(WriteReal("show_score", 0.5));
    EXPECT_DOUBLE_EQ(ReadReal("show_score"), 0);
    // Writing the variable marks the captions as set, even though the value stored here is 0.
    // Writing the score before did not do so.
    EXPECT_TRUE(g_RunState.captionSet);
}

TEST_F(ScoreVariablesTest, CaptionsShareTheAssignedStringAndIgnoreOtherKinds)
{
    ScriptValue caption = ScriptValue::String("Ships: ");
    EXPECT_TRUE(Write("caption_lives", caption));
    // The caption is shared and not copied: both pointers are equal, and the count of 2 stands for
    // the test's value and the run state.
    EXPECT_EQ(g_RunState.captionLives, caption.str);
    EXPECT_EQ(caption.str->refCount, 2);
    // A number is accepted without failure but leaves the old caption in place.
    EXPECT_TRUE(WriteReal("caption_lives", 5));
    EXPECT_EQ(ReadText("caption_lives"), "Ships: ");
    // Gives up the test's own reference.
    caption.Free();
}

} // namespace
