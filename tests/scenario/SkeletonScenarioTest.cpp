// A packed game with a skeleton sprite: the instance wearing it is posed by
// the draw pass frame after frame, its Animation Update event runs each
// time, the walk animation turns its arm and its bounding polygon collides.

#include <gtest/gtest.h>

#include "assets/SkeletonInstance.h"
#include "assets/Sprite.h"
#include "core/CompiledCode.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "runner/MainLoop.h"
#include "runner/MessagePump.h"
#include "runner/StartUp.h"
#include "tests/assets/SkeletonFixtures.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/PackedGameTest.h"
#include "tools/pack/GameData.h"
#include "tools/pack/SkeletonWriter.h"
#include "world/Instance.h"
#include "world/Room.h"

namespace
{

int g_AnimationUpdates = 0;
// Set: the first Animation Update deletes the sprite and gives the dancer another.
bool g_DropSpriteInUpdate = false;

void RoomCreate(CInstance*, CInstance*) {}
void DancerAnimationUpdate(CInstance* self, CInstance*)
{
    ++g_AnimationUpdates;
    if (!g_DropSpriteInUpdate) return;
    g_DropSpriteInUpdate = false;
    Sprite_Delete(0);
    self->SetSpriteIndex(Sprite_AddEmpty());
}

enum CodeIndex
{
    kRoomCode,
    kDancerAnimationUpdate,
    kCodeCount
};
CodeTableEntry g_CodeTable[kCodeCount] = {
    {"qbl_Room_rStage_Create", RoomCreate, nullptr},
    {"qbl_Object_oDancer_Other_58", DancerAnimationUpdate, nullptr},
};

pack::Game DanceGame()
{
    constexpr int kOther = 7, kAnimationUpdate = 58;
    pack::Object dancer{.name = "oDancer", .sprite = 0};
    dancer.events[kOther] = {{kAnimationUpdate, kDancerAnimationUpdate}};
    pack::Game game;
    game.header.gameName = "dance";
    const skeletontest::StoredSkeleton plain;
    game.sprites = {pack::Sprite{.name = "sDancer",
                                 .width = 4,
                                 .height = 4,
                                 .specialKind = 2,
                                 .specialData = pack::SkeletonSpriteData(
                                     skeletontest::kJson, skeletontest::kAtlas, plain.image, 4, 4)}};
    game.objects = {dancer};
    game.rooms = {
        pack::Room{.name = "rStage",
                   .speed = 30,
                   .creationCode = kRoomCode,
                   .instances = {pack::RoomInstance{.x = 100, .y = 100, .object = 0, .id = 100001}}}};
    return game;
}

class SkeletonScenarioTest : public packedtest::PackedGameTest
{
  protected:
    void SetUp() override
    {
        PackedGameTest::SetUp();
        UseCodeTable(g_CodeTable);
        g_AnimationUpdates = 0;
        g_DropSpriteInUpdate = false;
    }
    void TearDown() override
    {
        g_Running = false;
        Sprite_Init();
        PackedGameTest::TearDown();
    }

    ScopedFakeClock clock_{0};
};

TEST_F(SkeletonScenarioTest, AnInstanceAnimatesAnnouncesItsUpdatesAndCollides)
{
    Write(pack::PackGame(DanceGame()));
    Platform_SetHeadless(false);
    ASSERT_TRUE(StartUp());
    EnterMainLoop();
    const CSprite* sprite = Sprite_Data(0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->frameCount, 2147483647);
    ASSERT_NE(sprite->skeletonSprite, nullptr);
    CInstance* dancer = g_RunRoom->active.head;
    ASSERT_NE(dancer, nullptr);
    CSkeletonInstance* state = dancer->GetSkeletonInstance();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(dancer->GetImageNumber(), 60);

    MainLoop_RunFrames(10);
    EXPECT_GE(g_AnimationUpdates, 10);
    // The walk turns the arm 2 degrees a frame.
    EXPECT_NEAR(state->Skeleton().FindBone("arm")->rotation, 2.0f * float(dancer->image_index), 2.01f);
    EXPECT_GT(state->Skeleton().FindBone("arm")->rotation, 0.0f);
    // The hit square spans 10 pixels around the instance.
    EXPECT_TRUE(dancer->Collision_Point(105, 95, true));
    EXPECT_FALSE(dancer->Collision_Point(115, 100, true));
}

TEST_F(SkeletonScenarioTest, TheAnimationUpdateMayTakeTheSpriteAwayWhileItIsDrawn)
{
    Write(pack::PackGame(DanceGame()));
    Platform_SetHeadless(false);
    ASSERT_TRUE(StartUp());
    g_DropSpriteInUpdate = true;
    EnterMainLoop();
    MainLoop_RunFrames(3);
    EXPECT_FALSE(Sprite_Exists(0));
    CInstance* dancer = g_RunRoom->active.head;
    ASSERT_NE(dancer, nullptr);
    // The state stays with the instance and still answers from its skeleton.
    CSkeletonInstance* state = dancer->GetSkeletonInstance();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(dancer->GetImageNumber(), 60);
    EXPECT_TRUE(state->CollidePoint({0, 100, 100, 1, 1, 0}, 105, 95));
}

} // namespace
