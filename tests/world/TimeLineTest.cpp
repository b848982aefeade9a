/*
 * Checks the time line registry, the ordered moment list of one time line, and the step stage that
 * plays moments for instances. One compiled event appends the current event number to a shared
 * log, and the playing test compares that log with the times it expects. The fixture brings up the
 * world state first and the time lines on top of it, then tears them down in reverse. Loaded data
 * is built as a chunk in memory and linked to the event through a compiled code provider.
 */
#include "world/TimeLine.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/ScriptValue.h"
#include "runner/Step.h"
#include "support/BuiltInCall.h"
#include "tests/world/WorldTestSupport.h"

namespace
{

using worldtest::WorldTest;

// The log outlives a single test because it is a function-local static, so SetUp has to clear it.
std::vector<int>& Ran()
{
    static std::vector<int> ran;
    return ran;
}

// The one compiled event of the fixture: it notes the moment it runs for.
void qbl_Moment(CInstance*, CInstance*)
{
    Ran().push_back(g_CurrentEventNumber);
}

CodeTableEntry g_Table[] = {{"qbl_Moment", qbl_Moment, nullptr}};

// Hands over the one-row table, which makes 0 the only valid code index.
void Provide(CompiledCodeLink* link)
{
    link->codeCount = 1;
    link->codeTable = g_Table;
}

class TimeLineTest : public WorldTest
{
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        TimeLine_Init();
        Ran().clear();
    }
    void TearDown() override
    {
        TimeLine_Free();
        WorldTest::TearDown();
    }
    // A TMLN chunk: slot 0 "walk" with moments at the given times (all running
    // the compiled event), then an empty slot.
    void LoadWalk(std::vector<int32_t> times)
    {
        // The provider has to be set before the load that asks it for the table.
        CompiledCode_SetProvider(Provide);
        CompiledCode_Load();
        // The chunk is written from the leaves up: each record's offset must be known before the
        // record that points at it.
        uint32_t name = c.String("walk");
        // One action record: word 8 is the code index.
        size_t action = c.Size();
        // All nine words are zero, so word 8 picks code index 0, the fixture's event.
        for (int w = 0; w < 9; ++w)
            c.U32(0);
        size_t actionList = c.U32(1);
        c.U32(static_cast<uint32_t>(action));
        size_t record = c.U32(name);
        c.U32(static_cast<uint32_t>(times.size()));
        for (int32_t t : times)
        {
            c.U32(static_cast<uint32_t>(t));
            c.U32(static_cast<uint32_t>(actionList));
        }
        size_t chunk = c.U32(2);
        c.U32(static_cast<uint32_t>(record));
        c.U32(0);
        ASSERT_TRUE(TimeLine_Load(c.Chunk(chunk)));
    }
    codetest::ContainerBuilder c;
};

TEST_F(TimeLineTest, RegistryKeepsIndicesWhenDeleting)
{
    EXPECT_EQ(TimeLine_Add(), 0);
    EXPECT_EQ(TimeLine_Add(), 1);
    EXPECT_EQ(TimeLine_Add(), 2);
    EXPECT_STREQ(TimeLine_Name(1), "__newtimeline1");
    EXPECT_TRUE(TimeLine_Delete(0));
    EXPECT_FALSE(TimeLine_Exists(0)); // the slot stays empty
    EXPECT_TRUE(TimeLine_Exists(1));
    EXPECT_STREQ(TimeLine_Name(1), "__newtimeline1");
    EXPECT_STREQ(TimeLine_Name(0), "<undefined>");
    EXPECT_EQ(TimeLine_Find("__newtimeline2"), 2);
    EXPECT_FALSE(TimeLine_Delete(0));

    // Slot 0 is already empty here, so the script call returns 0 and leaves its message in the
    // last error text.
    EXPECT_EQ(CallBuiltIn(F_TimelineDelete, {0}).real, 0.0);
    EXPECT_NE(std::strstr(Error_LastText(), "Trying to delete non-existing timeline."), nullptr);
}

TEST_F(TimeLineTest, MomentsStayOrderedByTime)
{
    CTimeLine* t = TimeLine_Data(TimeLine_Add());
    // Inserted out of order, the times end up as 5, 10, 20, and the second script for 10 is
    // dropped.
    t->AddScript(10, 1);
    t->AddScript(5, 2);
    t->AddScript(20, 3);
    t->AddScript(10, 9); // a moment at that time is left alone
    ASSERT_EQ(t->GetCount(), 3);
    EXPECT_EQ(t->GetTime(0), 5);
    EXPECT_EQ(t->GetTime(2), 20);
    EXPECT_EQ(t->GetMoment(1)->script, 1);
    t->SetMomentScript(10, 4);
    EXPECT_EQ(t->GetMoment(1)->script, 4);
    // No moment sits at 7, so clearing it changes nothing.
    t->ClearMoment(7);
    EXPECT_EQ(t->GetCount(), 3);
    t->ClearMoment(10);
    EXPECT_EQ(t->GetCount(), 2);
    // The times are now 5 and 20. A search past the end gives the count, 2, and one before the
    // start gives -1.
    EXPECT_EQ(t->FirstMomentAtOrAfter(6), 1);
    EXPECT_EQ(t->FirstMomentAtOrAfter(21), 2);
    EXPECT_EQ(t->LastMomentAtOrBefore(4), -1);
    EXPECT_EQ(t->LastMomentAtOrBefore(19), 0);
}

TEST_F(TimeLineTest, StageRunsPassedMomentsInBothDirections)
{
    LoadWalk({0, 5, 10});
    EXPECT_STREQ(TimeLine_Name(0), "walk");
    EXPECT_FALSE(TimeLine_Exists(1));
    MakeObject(0);
    CInstance* inst = Create(0);
    inst->timeline_index = 0;
    inst->timeline_running = true;

    // Moving from 10 to 4 passes 10 and then 5, so the log runs backwards; the starting moment
    // counts as passed.
    inst->timeline_position = 10;
    inst->timeline_speed = -6;
    Event_Timelines();
    EXPECT_EQ(Ran(), (std::vector<int>{10, 5}));
    EXPECT_EQ(inst->timeline_position, 4);

    Ran().clear();
    inst->timeline_position = 0;
    inst->timeline_speed = 3;
    inst->timeline_loop = true;
    // The steps start at 0, 3, 6 and 9: the first runs moment 0, the second 5, the third none, the
    // last 10 before wrapping to 0.
    for (int step = 0; step < 4; ++step)
        Event_Timelines(); // 0, 3, 6, 9; 12 is past the end
    EXPECT_EQ(Ran(), (std::vector<int>{0, 5, 10}));
    EXPECT_EQ(inst->timeline_position, 0);

    // No moment runs while a room change is pending.
    Ran().clear();
    RoomRequest = 3;
    inst->timeline_position = 0;
    Event_Timelines();
    EXPECT_TRUE(Ran().empty());
}

} // namespace
