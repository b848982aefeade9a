// Skeleton sprites and instance states: posing by frame, flips, shared bone
// data, collisions, the built-ins and drawing on the recording device.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "assets/SkeletonInstance.h"
#include "core/BuiltInFunction.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "scene/RoomDraw.h"
#include "scene/SkeletonFunctions.h"
#include "support/BuiltInCall.h"
#include "tests/assets/SkeletonFixtures.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "world/Instance.h"

namespace
{

// Gives each test the skeleton built-ins and one sprite made from the fixture skeleton. The sprite
// list and the function table are global, so they are reset both before and after a test.
class SkeletonInstanceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Sprite_Init();
        Function_Free();
        InitFunctions_Skeletons();
        sprite = skeletontest::AddSkeletonSprite();
        // A fatal failure in SetUp makes gtest skip the test body, so Data() can dereference the
        // skeleton sprite without a check.
        ASSERT_NE(Sprite_Data(sprite)->skeletonSprite, nullptr);
    }
    void TearDown() override
    {
        Function_Free();
        Sprite_Init();
    }
    // Looks the sprite up again on each call and checks nothing, so it must not be called once a
    // test has deleted the sprite.
    skel::SkeletonData& Data() { return *Sprite_Data(sprite)->skeletonSprite->Data(); }
    // An instance showing the skeleton sprite, with its state made.
    std::unique_ptr<CInstance> MakeInstance(float x = 0, float y = 0)
    {
        // Ids count up from 100001, so two instances made in one test never share an id.
        auto instance = std::make_unique<CInstance>(x, y, 100001 + made++, -1, false);
        instance->SetSpriteIndex(sprite);
        return instance;
    }
    // The fixture gives the arm no rotation of its own, so the value read is the angle that the
    // walk's timeline sets.
    float ArmRotation(CSkeletonInstance& state) { return state.Skeleton().FindBone("arm")->rotation; }

    int32_t sprite = -1;
    int made = 0;
};

TEST_F(SkeletonInstanceTest, FramesAdvanceTheAnimationByTheirShareOfTheLoop)
{
    CSkeletonInstance state(Data());
    // The 2 s walk at room speed 30 is 60 frames and turns 120 degrees.
    EXPECT_EQ(state.DurationInFrames(), 60);
    // The steps run in order on one state. Frame 10 of 60 is a sixth of the turn, 20 degrees; the
    // repeated 20 must not move the arm on; 70 is one whole loop plus 10; and going back from 70
    // to 10 gives the same 20 degrees.
    struct Step
    {
        int32_t frame;
        float rotation;
    } steps[] = {{10, 20}, {20, 40}, {20, 40}, {70, 20}, {10, 20}};
    for (const Step& step : steps)
    {
        state.Pose(step.frame, 0, 0, 1, 1, 0, nullptr);
        EXPECT_NEAR(ArmRotation(state), step.rotation, 0.01f) << step.frame;
    }
}

TEST_F(SkeletonInstanceTest, ANegativeScaleFlipsAndKeepsTheRootScalePositive)
{
    CSkeletonInstance state(Data());
    // The sign of each scale goes into a flip flag and its size into the root bone: x scale -2
    // becomes flipX with scale 2, y scale 3 stays 3 without a flip.
    state.Pose(0, 5, 6, -2, 3, 0, nullptr);
    EXPECT_TRUE(state.Skeleton().flipX);
    EXPECT_FALSE(state.Skeleton().flipY);
    EXPECT_EQ(state.Skeleton().RootBone().scaleX, 2);
    EXPECT_EQ(state.Skeleton().RootBone().scaleY, 3);
}

TEST_F(SkeletonInstanceTest, BoneDataIsSharedAndARootHasNoParentEntry)
{
    CSkeletonInstance first(Data()), second(Data());
    const int32_t in = DsMap_Create();
    // The fixture's arm has length 5, so a 42 read through the second state can only come from the
    // data that both states share.
    DsMap_Get(in)->AddEntry("length", 42, nullptr);
    EXPECT_TRUE(first.SetBoneData("arm", in));
    const int32_t arm = DsMap_Create(), root = DsMap_Create();
    EXPECT_TRUE(second.GetBoneData("arm", arm));
    EXPECT_TRUE(second.GetBoneData("root", root));
    // An unknown bone and an id that names no map are both refused with false.
    EXPECT_FALSE(second.GetBoneData("nobody", root));
    EXPECT_FALSE(second.GetBoneData("root", 9999));
    ScriptValue key = ScriptValue::String("length");
    EXPECT_EQ(DsMap_Get(arm)->Find(key)->value.real, 42);
    // The key's string is released by hand before the variable takes another one.
    key.Free();
    key = ScriptValue::String("parent");
    EXPECT_STREQ(DsMap_Get(arm)->Find(key)->value.GetText(), "root");
    // The root's map has no "parent" key at all, rather than one with an empty text.
    EXPECT_EQ(DsMap_Get(root)->Find(key), nullptr);
    key.Free();
}

TEST_F(SkeletonInstanceTest, ShapesMeetTheBoundingPolygon)
{
    CSkeletonInstance state(Data());
    const CSkeletonInstance::Placement at{0, 100, 100, 1, 1, 0};
    // The square of the hit slot spans 90..110 around the skeleton's position.
    EXPECT_TRUE(state.CollidePoint(at, 105, 95));
    // One unit beyond the right edge at 110.
    EXPECT_FALSE(state.CollidePoint(at, 111, 100));
    // Runs from outside to outside and crosses the edges at x 90 and x 110.
    EXPECT_TRUE(state.CollideLine(at, 80, 100, 120, 100));
    // A line wholly inside the square crosses no edge, and only crossings count for a line.
    EXPECT_FALSE(state.CollideLine(at, 95, 100, 105, 100));
    // Reaches over the square's corner at (90, 90), so its sides cross two edges.
    EXPECT_TRUE(state.CollideRectangle(at, 80, 80, 95, 95));
    // Wholly inside, its diagonal too: nothing crosses an edge.
    EXPECT_FALSE(state.CollideRectangle(at, 95, 95, 105, 105));
    // Zero radii leave a point or a line, tested without dividing by zero.
    EXPECT_TRUE(state.CollideEllipse(at, SpriteRect{100, 100, 100, 100}));
    // The same segment that CollideLine refuses above is a hit here: the ellipse test also accepts
    // a shape that lies inside the polygon.
    EXPECT_TRUE(state.CollideEllipse(at, SpriteRect{95, 100, 105, 100}));
    EXPECT_FALSE(state.CollideEllipse(at, SpriteRect{150, 150, 150, 150}));
}

TEST_F(SkeletonInstanceTest, AnInstanceCollidesOnceItsSkeletonHasBeenPosed)
{
    auto instance = MakeInstance(50, 50);
    CSkeletonInstance* state = instance->GetSkeletonInstance();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(instance->GetImageNumber(), 60);
    // Posing at (50, 50) puts the 20-unit square at 40..60 on both axes; the point and box checks
    // below rely on that.
    state->Pose(0, 50, 50, 1, 1, 0, nullptr);
    EXPECT_TRUE(instance->Collision_Point(55, 45, true));
    EXPECT_FALSE(instance->Collision_Point(70, 50, true));
    // The box comes from the bounding polygon, 50 - 10 and 50 + 10, not from the 4 x 4 region.
    EXPECT_EQ(instance->bbox_left, 40);
    EXPECT_EQ(instance->bbox_right, 60);
}

TEST_F(SkeletonInstanceTest, BuiltInsWithoutAStateAnswerTheirNeutralValues)
{
    CInstance plain(0, 0, 100500, -1, false);
    // With no sprite there is no skeleton to make a state from, so each built-in has to answer
    // without one.
    plain.sprite_index = -1;
    EXPECT_STREQ(CallBuiltIn("skeleton_animation_get", {}, &plain).GetText(), "");
    EXPECT_EQ(CallBuiltIn("skeleton_animation_set", {"walk"}, &plain).real, 0);
    // The skin setter reports a missing state as -1, where the animation setter above reports 0.
    EXPECT_EQ(CallBuiltIn("skeleton_skin_set", {"red"}, &plain).real, -1);
    EXPECT_EQ(CallBuiltIn("skeleton_animation_get_duration", {"walk"}, &plain).real, 0);
}

TEST_F(SkeletonInstanceTest, BuiltInsDriveTheInstancesState)
{
    auto instance = MakeInstance();
    CInstance* self = instance.get();
    // Starts away from 0 so that the reset done by setting an animation can be seen.
    instance->image_index = 7;
    EXPECT_EQ(CallBuiltIn("skeleton_animation_set", {"idle"}, self).real, 1);
    EXPECT_EQ(instance->image_index, 0);
    EXPECT_STREQ(CallBuiltIn("skeleton_animation_get", {}, self).GetText(), "idle");
    // The duration is in seconds and belongs to the named animation: the walk's 2 s, although the
    // 1 s "idle" is playing.
    EXPECT_EQ(CallBuiltIn("skeleton_animation_get_duration", {"walk"}, self).real, 2);
    // A negative track is no track: track 0 keeps its animation.
    EXPECT_EQ(CallBuiltIn("skeleton_animation_set_ext", {"walk", -1}, self).real, 1);
    EXPECT_STREQ(CallBuiltIn("skeleton_animation_get", {}, self).GetText(), "idle");
    EXPECT_EQ(CallBuiltIn("skeleton_skin_set", {"red"}, self).real, 1);
    EXPECT_STREQ(CallBuiltIn("skeleton_skin_get", {}, self).GetText(), "red");
    EXPECT_EQ(CallBuiltIn("skeleton_attachment_set", {"body", "body"}, self).real, 1);
    EXPECT_STREQ(CallBuiltIn("skeleton_attachment_get", {"body"}, self).GetText(), "body");
    // A number in place of an attachment name empties the slot and still answers 1.
    EXPECT_EQ(CallBuiltIn("skeleton_attachment_set", {"body", 9999}, self).real, 1);
    EXPECT_STREQ(CallBuiltIn("skeleton_attachment_get", {"body"}, self).GetText(), "");
}

TEST_F(SkeletonInstanceTest, SlotDataListsEverySlotWithNoneForAnEmptyOne)
{
    CDS_List target;
    Sprite_Data(sprite)->skeletonSprite->ListSlots(target);
    // Stops the test before GetAt(4) could read past the end of a shorter list.
    ASSERT_EQ(target.Size(), 5);
    ScriptValue key = ScriptValue::String("attachment");
    // Each list entry is the id of a map describing one slot, in the order of the JSON. The fifth
    // slot, "empty", names no attachment there.
    EXPECT_STREQ(DsMap_Get(int32_t(target.GetAt(4)->real))->Find(key)->value.GetText(), "(none)");
    EXPECT_STREQ(DsMap_Get(int32_t(target.GetAt(0)->real))->Find(key)->value.GetText(), "body");
    key.Free();
}

TEST_F(SkeletonInstanceTest, ACopiedInstanceTakesTheAnimationSkinAttachmentsMixesAndPose)
{
    auto from = MakeInstance();
    CSkeletonInstance& source = *from->GetSkeletonInstance();
    source.SetAnimation("idle");
    source.SetSkin("red");
    // "made" is not in the skeleton data that both instances share, so the copy can know it only
    // if Assign carries it over.
    source.CreateAttachment("made", "page", -1, 4, 4, 0, 0, 1, 1, 0, 0, 1, 1, 0);
    source.SetAttachment("empty", "made");
    source.drawBounds = true;
    // The x scale of -1 and the y scale of 2 differ from a plain pose, so the flip and scale
    // checks below would fail on a state that was not copied.
    source.Pose(15, 30, 40, -1, 2, 0, nullptr);
    auto to = MakeInstance();
    to->Assign(*from, false);
    // The field is read directly, so the checks see what Assign left there and not what
    // GetSkeletonInstance might answer.
    CSkeletonInstance* copy = to->skeleton;
    ASSERT_NE(copy, nullptr);
    // The copy needs a state of its own, or posing one instance would move the other.
    ASSERT_NE(copy, &source);
    EXPECT_EQ(copy->GetAnimationName(0), "idle");
    EXPECT_EQ(copy->GetSkinName(), "red");
    EXPECT_EQ(copy->GetAttachmentName("empty"), "made");
    EXPECT_EQ(copy->GetAttachmentName("body"), "body");
    EXPECT_TRUE(copy->drawBounds);
    EXPECT_EQ(copy->Skeleton().x, 30);
    EXPECT_TRUE(copy->Skeleton().flipX);
    EXPECT_EQ(copy->Skeleton().RootBone().scaleY, 2);
}

TEST_F(SkeletonInstanceTest, AStateOutlivesItsSpriteAndKeepsTheDataUntilItGoes)
{
    auto instance = MakeInstance(50, 50);
    CSkeletonInstance* state = instance->GetSkeletonInstance();
    ASSERT_NE(state, nullptr);
    // A weak pointer watches the data without keeping it alive. It has to be taken before the
    // sprite goes, because Data() works through the sprite.
    const std::weak_ptr<skel::SkeletonData> data = Data().weak_from_this();
    CallBuiltIn("skeleton_animation_set", {"idle"}, instance.get());
    ASSERT_TRUE(Sprite_Delete(sprite));
    // The sprite's hold on the data is gone, so the instance's state must be what keeps it.
    EXPECT_FALSE(data.expired());
    EXPECT_STREQ(CallBuiltIn("skeleton_animation_get", {}, instance.get()).GetText(), "idle");
    EXPECT_EQ(CallBuiltIn("skeleton_animation_get_duration", {"walk"}, instance.get()).real, 2);
    EXPECT_TRUE(state->CollidePoint({0, 50, 50, 1, 1, 0}, 55, 45));
    // Destroying the instance destroys its state, the last owner of the data; a pointer that has
    // not expired here would mean a leaked reference.
    instance.reset();
    EXPECT_TRUE(data.expired());
}

TEST_F(SkeletonInstanceTest, ChangingTheSpriteKeepsTheState)
{
    auto instance = MakeInstance();
    CSkeletonInstance* state = instance->GetSkeletonInstance();
    ASSERT_NE(state, nullptr);
    // The state may be posing (its Animation Update event changes the sprite).
    instance->SetSpriteIndex(Sprite_AddEmpty());
    EXPECT_EQ(instance->GetSkeletonInstance(), state);
    // Even a sprite with a skeleton of its own does not replace the existing state, so pointers
    // held by a running pose stay valid.
    instance->SetSpriteIndex(skeletontest::AddSkeletonSprite());
    EXPECT_EQ(instance->GetSkeletonInstance(), state);
}

TEST_F(SkeletonInstanceTest, AJsonFileWithoutItsAtlasLoadsNoSprite)
{
    const int32_t before = Sprite_Count();
    EXPECT_EQ(Sprite_Add("no_such_skeleton.json", SpriteLoadOptions{}), -1);
    // A failed load must not leave a half-made entry in the sprite list.
    EXPECT_EQ(Sprite_Count(), before);
}

// Adds a device that records what is drawn. It is installed before the base SetUp and removed
// after the base TearDown, so sprites are made and released while it exists.
class SkeletonDrawTest : public SkeletonInstanceTest
{
  protected:
    void SetUp() override
    {
        device = graphicstest::InstallRecordingDevice();
        SkeletonInstanceTest::SetUp();
    }
    void TearDown() override
    {
        SkeletonInstanceTest::TearDown();
        graphicstest::RemoveRecordingDevice(device);
    }
    gfx::RecordingDevice* device = nullptr;
};

TEST_F(SkeletonDrawTest, ARegionDrawsTwoTrianglesInTheSlotColour)
{
    CSkeletonInstance state(Data());
    state.Pose(0, 10, 20, 1, 1, 0, nullptr);
    skel::Skeleton& skeleton = state.Skeleton();
    // Empties every slot but the first, so only the body region is drawn.
    for (size_t i = 1; i < skeleton.slots.size(); ++i)
        skeleton.slots[i].attachment = nullptr;
    // Set after Pose, so that posing cannot overwrite it.
    skeleton.slots[0].a = 0.5f;
    // Takes and drops what was recorded so far; the next call then answers only the vertices of
    // this draw.
    graphicstest::DrawnVertices(*device);
    CSkeletonSprite::DrawSlots(skeleton, 0x336699, 0.5f);
    const std::vector<VertexPCT> v = graphicstest::DrawnVertices(*device);
    ASSERT_EQ(v.size(), 6u);
    float p[8];
    // The cast holds because slot 0 is "body", a region in the fixture. The position passed is the
    // one given to Pose.
    static_cast<const skel::RegionAttachment&>(*skeleton.slots[0].attachment)
        .ComputeWorldVertices(10, 20, *skeleton.slots[0].bone, p);
    // The quad is split along the edge between corners 1 and 3. Corner c has its x at p[2c] and
    // its y at p[2c + 1], so corner 3 reads p[6] and p[7].
    const int corners[6] = {1, 2, 3, 3, 0, 1};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(v[size_t(i)].x, p[corners[i] * 2]) << i;
        EXPECT_EQ(v[size_t(i)].y, p[corners[i] * 2 + 1]) << i;
        // Alpha 0.5 x 1 x 0.5 x 255 truncated is 63.
        EXPECT_EQ(v[size_t(i)].colour, 0x3F996633u) << i;
    }
}

// A skeleton sprite drawn for the room's drawn instance poses that
// instance's own state; drawn for no instance, a state of its own.
TEST_F(SkeletonDrawTest, TheDrawnInstancesOwnStateIsPosed)
{
    auto instance = MakeInstance();
    CSkeletonInstance* state = instance->GetSkeletonInstance();
    ASSERT_NE(state, nullptr);
    // Puts the state at a known (0, 0), so that either draw moving it would show.
    state->Pose(0, 0, 0, 1, 1, 0, nullptr);
    const CSprite* drawn = Sprite_Data(sprite);

    drawn->SpriteDraw(0, 30, 40, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(state->Skeleton().x, 0);
    EXPECT_EQ(state->Skeleton().y, 0);

    // g_RoomDraw is global, so the pointer is cleared right after the draw; the instance dies at
    // the end of this test.
    g_RoomDraw.drawnInstance = instance.get();
    drawn->SpriteDraw(0, 30, 40, 1, 1, 0, 0xFFFFFF, 1);
    g_RoomDraw.drawnInstance = nullptr;
    EXPECT_EQ(state->Skeleton().x, 30);
    EXPECT_EQ(state->Skeleton().y, 40);
}

TEST_F(SkeletonDrawTest, MeshesDrawOneVertexPerTriangleIndex)
{
    CSkeletonInstance state(Data());
    state.Pose(0, 0, 0, 1, 1, 0, nullptr);
    skel::Skeleton& skeleton = state.Skeleton();
    // The body region would add six vertices of its own and make the total 15.
    skeleton.slots[0].attachment = nullptr;
    graphicstest::DrawnVertices(*device);
    CSkeletonSprite::DrawSlots(skeleton, 0xFFFFFF, 1);
    // The cape's six indices and the flesh's three; the box draws nothing.
    EXPECT_EQ(graphicstest::DrawnVertices(*device).size(), 9u);
}

} // namespace
