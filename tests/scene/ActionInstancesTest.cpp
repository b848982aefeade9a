// The instance, alarm, timeline and resource actions on self.

#include <gtest/gtest.h>

#include "tests/scene/ActionTestSupport.h"
#include "world/Action.h"

namespace
{

using ActionInstancesTest = worldtest::ActionTest;

// Runs the actions that destroy and create instances, set alarms and timelines, transform the
// sprite and replace resources, and reads the outcome from self, the room's active list or the
// last error. Calls go through the fixture's Call, which acts on self, the one instance in the
// room at the start. The relative flag and the last report both outlive a call, so tests set or
// clear them between calls where the next check depends on it.
TEST_F(ActionInstancesTest, KillObjectTwicePerformsOneDestroy)
{
    int destroys = 0;
    AddEvent(object, EVENT_DESTROY, 0, [&](CInstance*, CInstance*) { ++destroys; });
    Call(F_ActionKillObject, {});
    Call(F_ActionKillObject, {});
    // The direct call finds self already marked, as the second action did, and performs no further
    // destroy event. A marked instance stays readable, which the last check relies on.
    Action_KillInstance(self);
    EXPECT_EQ(destroys, 1);
    EXPECT_TRUE(self->marked);
}

TEST_F(ActionInstancesTest, CreatingAMissingObjectIsReportedAndMakesNothing)
{
    Call(F_ActionCreateObject, {7, 0, 0});
    EXPECT_TRUE(worldtest::LastReportHolds("Creating instance for non-existing object: 7"));
    Error_ResetState();
    Call(F_ActionCreateObjectMotion, {7, 0, 0, 1, 1});
    EXPECT_TRUE(worldtest::LastReportHolds("Creating instance for non-existing object: 7"));
    Error_ResetState();
    Call(F_ActionCreateObjectRandom, {7, 8, -1, 9, 0, 0}); // none exists: silently nothing
    EXPECT_STREQ(Error_LastText(), "");
    // Self alone: none of the three calls added an instance.
    EXPECT_EQ(room->active.count, 1);
}

TEST_F(ActionInstancesTest, CreateWithMotionMovesTheNewInstanceBeforeItsCreateEvent)
{
    CObjectQB* made = MakeObject(1);
    // Starting at -1, which the action never sets here, shows up a create event that did not run.
    float speedInCreate = -1, directionInCreate = -1;
    AddEvent(made, EVENT_CREATE, 0,
             [&](CInstance* me, CInstance*)
             {
                 speedInCreate = me->speed;
                 directionInCreate = me->direction;
             });
    Call(F_ActionCreateObjectMotion, {1, 3, 4, 5, 90});
    EXPECT_FLOAT_EQ(speedInCreate, 5);
    EXPECT_FLOAT_EQ(directionInCreate, 90);
    // Of the four candidates -1, 1, 9 and 9 just object 1 exists, so the random choice has one
    // outcome. Self and the two created instances make 3, the newest at the tail.
    Call(F_ActionCreateObjectRandom, {-1, 1, 9, 9, 1, 2});
    EXPECT_EQ(room->active.count, 3);
    EXPECT_EQ(room->active.tail->object_index, 1);
}

TEST_F(ActionInstancesTest, SetAlarmAddsOnlyToARunningAlarm)
{
    const struct
    {
        bool relative;
        // An alarm at 0 or -1 is not running, so a relative 3 starts it at 3; added to -1 it would
        // give 2. A running 5 becomes 8.
        int before, value, after;
    } cases[] = {{false, 5, 3, 3}, {true, 5, 3, 8}, {true, 0, 3, 3}, {true, -1, 3, 3}, {false, -1, 3, 3}};
    for (const auto& c : cases)
    {
        self->SetAlarm(2, c.before);
        g_ActionRelative = c.relative;
        Call(F_ActionSetAlarm, {c.value, 2});
        EXPECT_EQ(self->GetAlarm(2), c.after) << c.relative << " " << c.before;
    }
    // Alarm 2 still holds the 3 of the last case.
    Call(F_ActionSetAlarm, {4, 12}); // no such alarm
    EXPECT_EQ(self->GetAlarm(2), 3);
}

TEST_F(ActionInstancesTest, TimelineActionsStoreTheFields)
{
    // The third argument is 0 to start running and 1 to stay stopped. The fourth loops for 1; the
    // 2 in the later call does not.
    Call(F_ActionTimelineSet, {3, 2.5, 0, 1});
    EXPECT_EQ(self->timeline_index, 3);
    EXPECT_FLOAT_EQ(self->timeline_position, 2.5f);
    EXPECT_TRUE(self->timeline_running);
    EXPECT_TRUE(self->timeline_loop);
    Call(F_ActionTimelineSet, {3, 0, 1, 2});
    EXPECT_FALSE(self->timeline_running);
    EXPECT_FALSE(self->timeline_loop);
    g_ActionRelative = true;
    Call(F_ActionSetTimelinePosition, {4});
    // The speed starts at 1, so the relative 1 makes it 2.
    Call(F_ActionSetTimelineSpeed, {1});
    EXPECT_FLOAT_EQ(self->timeline_position, 4);
    EXPECT_FLOAT_EQ(self->timeline_speed, 2);
    Call(F_ActionTimelineStart, {});
    EXPECT_TRUE(self->timeline_running);
    // Stopping also rewinds, from 4 back to 0.
    Call(F_ActionTimelineStop, {});
    EXPECT_FALSE(self->timeline_running);
    EXPECT_FLOAT_EQ(self->timeline_position, 0);
}

TEST_F(ActionInstancesTest, SpriteTransformMirrorsWhatItsCodeNames)
{
    const struct
    {
        int mirror;
        float xscale, yscale;
    } cases[] = {{0, 2, 3}, {1, -2, 3}, {2, 2, -3}, {3, -2, -3}, {4, 2, 3}};
    // Each call sets the scales from its arguments, so a mirror of one case does not carry over.
    // Code 4 mirrors nothing.
    for (const auto& c : cases)
    {
        Call(F_ActionSpriteTransform, {2, 3, 45, c.mirror});
        EXPECT_FLOAT_EQ(self->image_xscale, c.xscale) << c.mirror;
        EXPECT_FLOAT_EQ(self->image_yscale, c.yscale) << c.mirror;
        EXPECT_FLOAT_EQ(self->image_angle, 45) << c.mirror;
    }
}

TEST_F(ActionInstancesTest, ReplacingNeedsTheResourceAndTheFile)
{
    const int sprite = AddSprite(4, 4);
    // The index is checked before the file: 99 with a missing file reports the resource, and the
    // sprite that exists gets as far as the file.
    const struct
    {
        BuiltInRoutine routine;
        int index;
        const char* report;
    } cases[] = {
        {F_ActionReplaceSprite, 99, "Trying to replace non-existing resource."},
        {F_ActionReplaceSprite, sprite, "File does not exist."},
        {F_ActionReplaceSound, 99, "Trying to replace non-existing resource."},
        {F_ActionReplaceBackground, 99, "Trying to replace non-existing resource."},
    };
    for (const auto& c : cases)
    {
        Error_ResetState();
        Call(c.routine, {c.index, "/no/such/file.png", 1});
        EXPECT_TRUE(worldtest::LastReportHolds(c.report)) << c.index;
    }
}

} // namespace
