/*
 * Exercises the built-in variables by name on one spawned instance: a test writes or reads through
 * the base fixture's helpers, or calls Variable_GetValue and Variable_SetValue directly, then
 * compares the answer with the instance's fields. The run room, the sprite table and the
 * depth-change list are shared by the process, so the fixture sets them up before spawning and
 * clears the latter two again afterwards. The last test walks the row table itself instead of
 * naming rows, and relies on the row order that the first test pins down.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "assets/Sprite.h"
#include "core/BuiltInVariableTestSupport.h"
#include "core/ZxObjectBase.h"
#include "world/PendingInstances.h"

namespace
{

using vartest::BuiltInVariableTest;

class InstanceVariablesTest : public BuiltInVariableTest
{
  protected:
    void SetUp() override
    {
        BuiltInVariableTest::SetUp();
        g_RunRoom = &world.room; // the base set-up clears the run room
        Sprite_Init();
        // The depth test counts entries from zero, so anything an earlier test queued has to go
        // first.
        g_DepthChangeList.count = 0;
        self = world.Spawn(100001, 0);
    }
    void TearDown() override
    {
        g_DepthChangeList.count = 0;
        Sprite_Init();
        BuiltInVariableTest::TearDown();
    }
    // A member rather than a local of SetUp: it exists before SetUp runs and outlives TearDown, so
    // self can be used throughout a test. The test framework builds a new fixture, and so a new
    // world, for each test.
    codetest::World world;
    CInstance* self = nullptr;
};

TEST_F(InstanceVariablesTest, RowsStartWithThePositionAndEndWithTheProcessWideOnes)
{
    EXPECT_EQ(Variable_BuiltIn_Find("x"), 0);
    EXPECT_EQ(Variable_BuiltIn_Find("y"), 1);
    EXPECT_EQ(Variable_BuiltIn_Find("alarm"), 15);
    // Places webgl_enabled directly before argument_relative, the row that ends the loop in
    // InstanceRowsRefuseWhatIsNoInstance. A row inserted between the two would join that loop and
    // fail here first.
    EXPECT_EQ(Variable_BuiltIn_Find("webgl_enabled"), Variable_BuiltIn_Find("argument_relative") - 1);
}

TEST_F(InstanceVariablesTest, AlarmIndexOutsideTheTwelveAddressesAlarmZero)
{
    // 12 is the first index past the end. It lands in alarm[0] instead of being refused, and so do
    // -1 and a read that gives no index.
    EXPECT_TRUE(WriteReal("alarm", 5, self, 12));
    EXPECT_EQ(self->alarm[0], 5);
    EXPECT_DOUBLE_EQ(ReadReal("alarm", self, -1), 5);
    EXPECT_DOUBLE_EQ(ReadReal("alarm", self), 5);
    EXPECT_TRUE(WriteReal("alarm", 7.5, self, 11)); // float-rounded, ties to even
    EXPECT_EQ(self->alarm[11], 8);
    // 2.5 lies halfway between 2 and 3 and goes to the even 2; rounding halves upward would give
    // 3.
    EXPECT_TRUE(WriteReal("alarm", 2.5, self, 3));
    EXPECT_EQ(self->alarm[3], 2);
}

TEST_F(InstanceVariablesTest, FlagRowsFollowTheirRoundingRule)
{
    struct Case
    {
        const char* name;
        double value;
        bool expected;
        // A pointer to member lets one loop check fields of different names.
        bool CInstance::*field;
    };
    // Two rules are told apart by the same input: -1 turns solid on but leaves timeline_loop off.
    // Ties go to even here too, so 0.5 becomes 0 and 1.5 becomes 2.
    const Case cases[] = {
        {"solid", -1, true, &CInstance::solid}, // any value that does not round to 0
        {"solid", 0.4, false, &CInstance::solid},
        {"visible", 0.6, true, &CInstance::visible},
        {"persistent", 0, false, &CInstance::persistent},
        {"timeline_running", 0.5, false, &CInstance::timeline_running}, // must round to 1 or more
        {"timeline_running", 1.5, true, &CInstance::timeline_running},
        {"timeline_loop", -1, false, &CInstance::timeline_loop},
    };
    for (const Case& c : cases)
    {
        // Starts from the opposite value, so a write that reports success without storing anything
        // fails the test.
        self->*c.field = !c.expected;
        EXPECT_TRUE(WriteReal(c.name, c.value, self));
        EXPECT_EQ(self->*c.field, c.expected) << c.name << " = " << c.value;
        EXPECT_DOUBLE_EQ(ReadReal(c.name, self), c.expected ? 1 : 0);
    }
}

// Reading answers -1 while the speed is not 0, and the current image once it is. Writing 2 shows
// image 2 and sets the speed to 0; writing -1 sets the speed to 1, not back to the earlier 0.5,
// and keeps the image.
TEST_F(InstanceVariablesTest, ImageSingleStopsOrRestartsTheAnimation)
{
    self->image_index = 3;
    self->image_speed = 0.5f;
    EXPECT_DOUBLE_EQ(ReadReal("image_single", self), -1);
    EXPECT_TRUE(WriteReal("image_single", 2, self));
    EXPECT_FLOAT_EQ(self->image_index, 2);
    EXPECT_FLOAT_EQ(self->image_speed, 0);
    EXPECT_DOUBLE_EQ(ReadReal("image_single", self), 2);
    EXPECT_TRUE(WriteReal("image_single", -1, self));
    EXPECT_FLOAT_EQ(self->image_speed, 1);
    EXPECT_FLOAT_EQ(self->image_index, 2);
}

TEST_F(InstanceVariablesTest, ReadOnlyRowsRefuseWrites)
{
    // The value written, 7, differs from the id, object index and path index checked below, so a
    // refused write that still stored it would show.
    const char* readOnly[] = {"id",         "object_index", "bbox_left",  "bbox_bottom", "image_number",
                              "path_index", "sprite_width", "async_load", "phy_mass",    "delta_time"};
    for (const char* name : readOnly)
    {
        EXPECT_FALSE(WriteReal(name, 7, self)) << name;
    }
    EXPECT_EQ(self->id, 100001);
    EXPECT_EQ(self->object_index, 0);
    EXPECT_EQ(self->path_index, -1);
}

TEST_F(InstanceVariablesTest, PositionMarksTheBoxOnlyWhenItMoves)
{
    self->SetPosition(10, 20);
    self->Compute_BoundingBox();
    // A box still marked here would make the unchanged-position check below meaningless, hence the
    // assertion that stops the test.
    ASSERT_FALSE(self->bboxDirty);
    EXPECT_TRUE(WriteReal("x", 10, self));
    EXPECT_FALSE(self->bboxDirty);
    // 14.7 also tells truncation from rounding: the box starts at 14, not 15.
    EXPECT_TRUE(WriteReal("x", 14.7, self));
    EXPECT_TRUE(self->bboxDirty);
    // Without a sprite the box is the truncated position; reading recomputes it.
    EXPECT_DOUBLE_EQ(ReadReal("bbox_left", self), 14);
    EXPECT_FALSE(self->bboxDirty);
}

// Direction 90 points up while y grows downward, so speed 3 becomes a vspeed of -3. The hspeed is
// compared with a tolerance because the cosine of 90 degrees need not come out as exactly 0.
TEST_F(InstanceVariablesTest, MotionRowsKeepSpeedAndDirectionInStep)
{
    EXPECT_TRUE(WriteReal("direction", 90, self));
    EXPECT_TRUE(WriteReal("speed", 3, self));
    EXPECT_NEAR(ReadReal("hspeed", self), 0, 1e-6);
    EXPECT_DOUBLE_EQ(ReadReal("vspeed", self), -3);
}

TEST_F(InstanceVariablesTest, DepthQueuesTheInstanceOnceAndOnlyOnChange)
{
    self->depth = 5;
    EXPECT_TRUE(WriteReal("depth", 5, self));
    EXPECT_EQ(g_DepthChangeList.count, 0);
    // The first real change queues the instance; the second finds it queued, adds no entry, yet
    // still updates the depth to -20.
    EXPECT_TRUE(WriteReal("depth", -10, self));
    EXPECT_TRUE(WriteReal("depth", -20, self));
    EXPECT_EQ(g_DepthChangeList.count, 1);
    EXPECT_FLOAT_EQ(self->depth, -20);
}

TEST_F(InstanceVariablesTest, SpriteMeasuresAreScaledAndZeroWithoutSprite)
{
    self->sprite_index = -1;
    EXPECT_DOUBLE_EQ(ReadReal("sprite_width", self), 0);
    auto* sprite = new CSprite;
    sprite->width = 32;
    sprite->height = 16;
    sprite->xOrigin = 4;
    self->sprite_index = Sprite_Add(sprite);
    // The sign of the scale is kept: width 32 * -2 = -64 and origin 4 * -2 = -8, while height is
    // 16 * 0.5 = 8.
    self->image_xscale = -2;
    self->image_yscale = 0.5f;
    EXPECT_DOUBLE_EQ(ReadReal("sprite_width", self), -64);
    EXPECT_DOUBLE_EQ(ReadReal("sprite_height", self), 8);
    EXPECT_DOUBLE_EQ(ReadReal("sprite_xoffset", self), -8);
}

TEST_F(InstanceVariablesTest, ImageBlendReadsUnsigned)
{
    EXPECT_DOUBLE_EQ(ReadReal("image_blend", self), 16777215);
    // The stored -1 has all 32 bits set and reads as 4294967295, not as a negative number.
    self->image_blend = -1;
    EXPECT_DOUBLE_EQ(ReadReal("image_blend", self), 4294967295.0);
    EXPECT_TRUE(WriteReal("image_blend", 255.5, self));
    EXPECT_EQ(self->image_blend, 256);
}

TEST_F(InstanceVariablesTest, PhysicsRowsWithoutBodyAnswerFalseAndLeaveTheOutput)
{
    for (const char* name : {"phy_rotation", "phy_speed_x", "phy_mass", "phy_collision_points"})
    {
        // 42 is a marker: it must survive the call, so a caller that ignores the false answer
        // still holds its old value.
        ScriptValue out = ScriptValue::Real(42);
        EXPECT_FALSE(Variable_GetValue(self, Id(name), ARRAY_INDEX_NONE, &out)) << name;
        EXPECT_DOUBLE_EQ(out.real, 42) << name;
    }
    EXPECT_FALSE(WriteReal("phy_rotation", 10, self));
}

TEST_F(InstanceVariablesTest, InstanceRowsRefuseWhatIsNoInstance)
{
    // A script object at the start of a block the size of an instance: what
    // a row wrote past the object would show in the bytes after it.
    constexpr unsigned char kUntouched = 0xA5;
    // Aligned and sized as a CInstance, so an access at an instance field's offset stays inside
    // this block even though only a ZxObjectBase lives in it.
    alignas(CInstance) std::array<unsigned char, sizeof(CInstance)> block;
    block.fill(kUntouched);
    auto* object = new (block.data()) ZxObjectBase(2, VALUE_KIND_UNSET);
    const char* processWide[] = {"async_load", "display_aa", "delta_time", "webgl_enabled"};
    const auto isProcessWide = [&](const char* name)
    {
        return std::any_of(std::begin(processWide), std::end(processWide),
                           [&](const char* wide) { return std::strcmp(wide, name) == 0; });
    };
    const ScriptValue seven = ScriptValue::Real(7);
    // Every row before the global ones belongs to an instance, but for the
    // process-wide ones, which read with no instance.
    for (int id = 0; id < Id("argument_relative"); ++id)
    {
        const char* name = Variable_BuiltIn_Name(id);
        SCOPED_TRACE(name);
        ScriptValue out = ScriptValue::Real(42);
        if (isProcessWide(name))
        {
            // These rows need no instance, so null is accepted; the refusal checks below would not
            // hold for them.
            EXPECT_TRUE(Variable_GetValue(nullptr, id, ARRAY_INDEX_NONE, &out));
            continue;
        }
        for (CInstance* notInstance :
             {static_cast<CInstance*>(nullptr), reinterpret_cast<CInstance*>(object)})
        {
            EXPECT_FALSE(Variable_GetValue(notInstance, id, ARRAY_INDEX_NONE, &out));
            EXPECT_EQ(out.Kind(), VALUE_KIND_REAL);
            EXPECT_EQ(out.real, 42);
            EXPECT_FALSE(Variable_SetValue(notInstance, id, 0, &seven));
        }
    }
    // Only the bytes after the object are compared, since its constructor wrote the ones before.
    EXPECT_TRUE(std::all_of(block.begin() + sizeof(ZxObjectBase), block.end(),
                            [](unsigned char byte) { return byte == kUntouched; }));
    // The object was built in place inside a local array, so its destructor is called by hand and
    // nothing is deleted.
    object->~ZxObjectBase();
}

} // namespace
