// The sprite built-ins of the graphics family on the recording device: each
// reaches its drawing core with the defaults it adds (white, the draw alpha,
// the run room's area), a frame below 0 means the calling instance's frame,
// missing sprites and unsupported kinds are reported and draw nothing, and a
// frame's texture value and page coordinates.

#include "scene/SpriteDrawFunctions.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "assets/Sprite.h"
#include "core/ScriptArray.h"
#include "graphics/DrawState.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TextureValue.h"
#include "graphics/Transform.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/ErrorCatchingTest.h"
#include "world/Instance.h"
#include "world/Room.h"

namespace
{

// Compares the drawing built-ins with their cores: the same sprite is drawn once through the
// built-in and once by calling CSprite directly, and the vertices recorded by the device must
// match. One five-frame sprite, a run room and a calling instance are set up afresh for each test,
// and their numbers reappear in the expected calls. Changing the room's 300 x 200 size, the frame
// count or image_index 2.7 therefore changes the expectations below.
class SpriteDrawFunctionsTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        device_ = graphicstest::InstallRecordingDevice();
        Sprite_Init();
        page_ = GR_Texture_Create(100, 60, false);
        // Frame 4 is trimmed: its 8 x 16 image lies at (3, 4) of the 10 x 20 frame.
        for (int i = 0; i < 5; ++i)
            entries_[i] = TexturePageEntry{.sourceX = int16_t(i * 10),
                                           .sourceY = 2,
                                           .sourceWidth = int16_t(i == 4 ? 8 : 10),
                                           .sourceHeight = int16_t(i == 4 ? 16 : 20),
                                           .targetX = int16_t(i == 4 ? 3 : 0),
                                           .targetY = int16_t(i == 4 ? 4 : 0),
                                           .targetWidth = int16_t(i == 4 ? 8 : 10),
                                           .targetHeight = int16_t(i == 4 ? 16 : 20),
                                           .fullWidth = 10,
                                           .fullHeight = 20,
                                           .texture = int16_t(page_)};
        // Sprite_Add puts the sprite in the global list, and the fixture keeps only a plain
        // pointer to it; nothing here deletes it.
        sprite_ = new CSprite;
        // The sprite points into entries_ instead of holding copies, so the array must stay in
        // place for as long as the sprite is listed.
        for (TexturePageEntry& entry : entries_)
            sprite_->pageEntries.push_back(&entry);
        sprite_->width = 10;
        sprite_->height = 20;
        sprite_->xOrigin = 5;
        sprite_->yOrigin = 10;
        sprite_->frameCount = 5;
        sprite_->ComputeRadius();
        index_ = Sprite_Add(sprite_);
        g_Transform.cullRect = IntRect{0, 0, 640, 480};
        g_Transform.viewDirty = false;
        room_.width = 300;
        room_.height = 200;
        g_RunRoom = &room_;
        self_.image_index = 2.7f;
    }
    void TearDown() override
    {
        // The global would otherwise point at room_ after the fixture is gone. The sprite list is
        // then emptied while entries_ still exists.
        g_RunRoom = nullptr;
        Sprite_Init();
        graphicstest::RemoveRecordingDevice(device_);
        ErrorCatchingTest::TearDown();
    }

    std::vector<VertexPCT> Drawn() { return graphicstest::DrawnVertices(*device_); }

    // The vertices a built-in call draws equal those its core draws.
    void ExpectSameAsCore(const char* what, BuiltInRoutine routine, const std::vector<HeldValue>& args,
                          const std::function<void()>& core)
    {
        graphicstest::ExpectSameVertices(
            *device_, what, [&] { CallBuiltIn(routine, args, &self_); }, core);
    }

    std::vector<double> Uvs(int32_t sprite, int32_t frame)
    {
        const HeldValue uvs = CallBuiltIn(F_SpriteGetUvs, {sprite, frame}, &self_);
        std::vector<double> values;
        // An answer that is no array gives an empty result, which fails the comparison instead of
        // reading through a bad pointer.
        if (uvs.kind != VALUE_KIND_ARRAY) return values;
        for (int32_t i = 0; i < uvs.arr->rows[0].length; ++i)
            values.push_back(uvs.arr->rows[0].items[i].real);
        return values;
    }

    gfx::RecordingDevice* device_ = nullptr;
    int32_t page_ = -1;
    TexturePageEntry entries_[5];
    CSprite* sprite_ = nullptr;
    int32_t index_ = -1;
    CRoom room_;
    CInstance self_{0, 0, 100001, 0, false};
};

TEST_F(SpriteDrawFunctionsTest, EachFormReachesItsCoreWithItsDefaults)
{
    // Half alpha makes the default visible: a form that took 1 instead of the draw alpha would
    // record other vertices.
    GR_SetAlpha(0.5f);
    const CSprite& s = *sprite_;
    // Read back rather than written as 0.5, so the comparison holds even if the setter rounds.
    const float a = GR_GetAlpha();
    const int i = index_;
    ExpectSameAsCore("draw_sprite, frame -1 is image_index 2.7", F_DrawSprite, {i, -1, 50, 60},
                     [&] { s.SpriteDrawSimple(2, 50, 60); });
    ExpectSameAsCore("draw_sprite_ext", F_DrawSpriteExt, {i, 1, 50, 60, 2, 0.5, 30, 0x123456, 0.25},
                     [&] { s.SpriteDraw(1, 50, 60, 2, 0.5f, 30, 0x123456, 0.25f); });
    ExpectSameAsCore("draw_sprite_pos passes its frame unchanged, white", F_DrawSpritePos,
                     {i, -1, 1, 2, 30, 2, 30, 40, 1, 40, 0.75},
                     [&] { s.DrawPos(-1, 1, 2, 30, 2, 30, 40, 1, 40, 0xFFFFFFFF, 0.75f); });
    ExpectSameAsCore("draw_sprite_stretched", F_DrawSpriteStretched, {i, 3, 5, 6, 40, 30},
                     [&] { s.DrawStretched(3, 5, 6, 40, 30, 0xFFFFFF, a); });
    ExpectSameAsCore("draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, {i, 3, 5, 6, 40, 30, 0xFF, 1},
                     [&] { s.DrawStretched(3, 5, 6, 40, 30, 0xFF, 1); });
    ExpectSameAsCore("draw_sprite_part", F_DrawSpritePart, {i, 0, 1, 2, 5, 6, 70, 80},
                     [&] { s.DrawPart(0, 1, 2, 5, 6, 70, 80, 1, 1, 0xFFFFFF, a); });
    ExpectSameAsCore("draw_sprite_part_ext", F_DrawSpritePartExt, {i, 0, 1, 2, 5, 6, 70, 80, 2, 3, 0xFF00, 1},
                     [&] { s.DrawPart(0, 1, 2, 5, 6, 70, 80, 2, 3, 0xFF00, 1); });
    // Frame -1 becomes 2 here too. The corner colours 1, 2, 3 and 4 all differ, so a changed
    // corner order would show in the vertices.
    ExpectSameAsCore("draw_sprite_general", F_DrawSpriteGeneral,
                     {i, -1, 0, 0, 10, 20, 70, 80, 1, 1, 45, 1, 2, 3, 4, 0.5},
                     [&] { s.DrawGeneral(2, 0, 0, 10, 20, 70, 80, 1, 1, 45, 1, 2, 3, 4, 0.5f); });
    // The script gives only a frame and a position: scale 1, tiling both ways and the rectangle
    // from 0, 0 to the room's 300 x 200 are added by the built-in.
    ExpectSameAsCore("draw_sprite_tiled covers the run room", F_DrawSpriteTiled, {i, 0, 3, 4},
                     [&] { s.DrawTiled(0, 3, 4, 1, 1, true, true, 0, 0, 300, 200, 0xFFFFFF, a); });
    ExpectSameAsCore("draw_sprite_tiled_ext", F_DrawSpriteTiledExt, {i, 0, 3, 4, 2, 2, 0xFF, 1},
                     [&] { s.DrawTiled(0, 3, 4, 2, 2, true, true, 0, 0, 300, 200, 0xFF, 1); });
}

TEST_F(SpriteDrawFunctionsTest, DrawSelfAndTheDirectEntryDrawTheInstancesFrame)
{
    self_.sprite_index = index_;
    self_.x = 40;
    self_.y = 50;
    self_.image_xscale = 2;
    self_.image_angle = 90;
    self_.image_blend = 0x00FF00;
    self_.image_alpha = 0.5f;
    // Everything comes from the instance: image_index 2.7 gives frame 2, and the vertical scale is
    // not set above, so it is the instance's starting 1.
    ExpectSameAsCore("draw_self", F_DrawSelf, {},
                     [&] { sprite_->SpriteDraw(2, 40, 50, 2, 1, 90, 0x00FF00, 0.5f); });

    // Below zero the built-in floors image_index and the direct entry truncates it.
    self_.image_index = -0.5f;
    // The floor of -0.5 is -1, which wraps over five frames to 4, while truncation gives 0. Frame
    // 4 is the trimmed one, so its vertices cannot be mistaken for those of frame 0.
    ExpectSameAsCore("draw_sprite_ext floors", F_DrawSpriteExt, {index_, -1, 50, 60, 1, 1, 0, 0xFFFFFF, 1},
                     [&] { sprite_->SpriteDraw(4, 50, 60, 1, 1, 0, 0xFFFFFF, 1); });
    graphicstest::ExpectSameVertices(
        *device_, "the direct entry truncates",
        [&] { DrawSpriteExt(&self_, index_, -1, 50, 60, 1, 1, 0, 0xFFFFFF, 1); },
        [&] { sprite_->SpriteDraw(0, 50, 60, 1, 1, 0, 0xFFFFFF, 1); });
    // For the missing sprite 99 the direct entry returns quietly, where the built-in reports an
    // error; callers of this entry get no message.
    DrawSpriteExt(&self_, 99, 0, 50, 60, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_FALSE(Reported("non-existing"));
}

TEST_F(SpriteDrawFunctionsTest, MissingSpritesAndUnsupportedKindsAreReportedAndDrawNothing)
{
    const struct
    {
        const char* what;
        int32_t kind;
        BuiltInRoutine routine;
        std::vector<HeldValue> args;
        const char* message;
    } cases[] = {
        {"missing", SPRITE_KIND_BITMAP, F_DrawSprite, {99, 0, 0, 0}, "Trying to draw non-existing sprite."},
        {"missing, negative",
         SPRITE_KIND_BITMAP,
         F_DrawSpriteTiled,
         {-1, 0, 0, 0},
         "Trying to draw non-existing sprite."},
        {"vector pos",
         SPRITE_KIND_VECTOR,
         F_DrawSpritePos,
         {index_, 0, 0, 0, 9, 0, 9, 9, 0, 9, 1},
         "draw_sprite_pos: not supported for vector sprites"},
        {"skeleton pos",
         SPRITE_KIND_SKELETON,
         F_DrawSpritePos,
         {index_, 0, 0, 0, 9, 0, 9, 9, 0, 9, 1},
         "draw_sprite_pos: not supported for skeleton based sprites"},
        {"vector part",
         SPRITE_KIND_VECTOR,
         F_DrawSpritePart,
         {index_, 0, 0, 0, 5, 5, 9, 9},
         "draw_sprite_part: not supported for vector sprites"},
        {"skeleton part_ext",
         SPRITE_KIND_SKELETON,
         F_DrawSpritePartExt,
         {index_, 0, 0, 0, 5, 5, 9, 9, 1, 1, 0, 1},
         "draw_sprite_part_ext: not supported for skeleton based sprites"},
        {"vector general",
         SPRITE_KIND_VECTOR,
         F_DrawSpriteGeneral,
         {index_, 0, 0, 0, 5, 5, 9, 9, 1, 1, 0, 0, 0, 0, 0, 1},
         "draw_sprite_general: not supported for vector sprites"},
    };
    for (const auto& c : cases)
    {
        // Only the kind changes; the sprite gets no vector or skeleton data, so the built-in has
        // to refuse it before anything uses such data.
        sprite_->kind = c.kind;
        CallBuiltIn(c.routine, c.args, &self_);
        EXPECT_TRUE(Reported(c.message)) << c.what;
        EXPECT_TRUE(Drawn().empty()) << c.what;
    }
    self_.sprite_index = -1;
    CallBuiltIn(F_DrawSelf, {}, &self_);
    EXPECT_TRUE(Reported("Trying to draw non-existing sprite."));
}

TEST_F(SpriteDrawFunctionsTest, TextureValuesOfFrames)
{
    // Frame 7 wraps over five frames to 2. The test compares the address of the resolved entry, so
    // a copy with equal fields would not do.
    const HeldValue wrapped = CallBuiltIn(F_SpriteGetTexture, {index_, 7}, &self_);
    ASSERT_EQ(wrapped.kind, VALUE_KIND_POINTER);
    EXPECT_EQ(TextureValue_Resolve(reinterpret_cast<intptr_t>(wrapped.ptr)).entry, &entries_[2]);
    const HeldValue current = CallBuiltIn(F_SpriteGetTexture, {index_, -1}, &self_);
    EXPECT_EQ(TextureValue_Resolve(reinterpret_cast<intptr_t>(current.ptr)).entry, &entries_[2]);

    CallBuiltIn(F_SpriteGetTexture, {99, 0}, &self_);
    EXPECT_TRUE(Reported("Trying to get texture from non-existing sprite."));
    sprite_->kind = SPRITE_KIND_SKELETON;
    EXPECT_EQ(CallBuiltIn(F_SpriteGetTexture, {index_, 0}, &self_).Real(), -1);
    EXPECT_TRUE(Reported("sprite_get_texture: not supported for skeleton based sprites"));
    CallBuiltIn(F_SpriteGetUvs, {index_, 0}, &self_);
    EXPECT_TRUE(Reported("sprite_get_uvs: not supported for vector sprites"));
}

TEST_F(SpriteDrawFunctionsTest, PageCoordinatesOfFrames)
{
    const TextureEntry* page = GR_Texture_Entry(page_);
    // The page's own scales turn pixels into texture coordinates. The results are compared as
    // exact doubles, so a change in the precision or order of the arithmetic can break the
    // equality.
    const double u = page->uScale, v = page->vScale;
    // Frame 1 lies at x 10 to 20 and y 2 to 22. The next two numbers are the trim offset in
    // pixels, here none, and the last two the shares of the full size covered.
    const std::vector<double> untrimmed = {10 * u, 2 * v, 20 * u, 22 * v, 0, 0, 1, 1};
    EXPECT_EQ(Uvs(index_, 1), untrimmed);
    // Frame 4 starts at 40, 2 and is 8 x 16, so it ends at 48, 18. The offset 3, 4 stays in
    // pixels, and the shares are 8 / 10 and 16 / 20, both 0.8.
    const std::vector<double> trimmed = {40 * u, 2 * v, 48 * u, 18 * v, 3, 4, 0.8, 0.8};
    EXPECT_EQ(Uvs(index_, 4), trimmed);

    // A sprite made at run time names its frames by texture id.
    auto* made = new CSprite;
    made->frameCount = 1;
    made->textureIds = {page_};
    made->ownedEntries = {entries_[0]};
    // The pointer is taken after ownedEntries has its element, because a later growth of that
    // vector could move it and leave the pointer dangling.
    made->pageEntries = {&made->ownedEntries[0]};
    made->ownsPageEntries = true;
    const int32_t madeIndex = Sprite_Add(made);
    // The texture id wins over the page entry: the entry's own area would give 0, 2 * v, 10 * u,
    // 22 * v, but the whole texture from 0 to 1 is answered.
    EXPECT_EQ(Uvs(madeIndex, 0), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    const HeldValue texture = CallBuiltIn(F_SpriteGetTexture, {madeIndex, 0}, &self_);
    // Here the pointer value carries the plain texture id, so it is compared as a number and not
    // resolved.
    EXPECT_EQ(reinterpret_cast<intptr_t>(texture.ptr), page_);
}

} // namespace
