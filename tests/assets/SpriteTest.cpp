// Sprites read from a packed game's SPRT chunk through the chunk walk: the
// list and its names, the record's fields, masks unpacked bit by bit, the
// radius, frames wrapping onto their page entries, the special kinds kept
// (vector records read, their masks within the record's size),
// and damaged records failing the load with a line naming the chunk.

#include "assets/Sprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/TexturePageEntry.h"
#include "runner/GameData.h"
#include "tests/assets/VectorSpriteWriter.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/support/PackedGameTest.h"
#include "tools/pack/GameData.h"

namespace
{

// The words of a skeleton record from word 18 on: block lengths, image size, blocks.
std::vector<uint8_t> SkeletonWords()
{
    std::vector<uint8_t> bytes;
    for (uint32_t word : {3u, 2u, 4u, 16u, 8u})
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&word), reinterpret_cast<uint8_t*>(&word) + 4);
    for (char c : std::string("abcdePNG!"))
        bytes.push_back(uint8_t(c));
    return bytes;
}

// 10 x 2: row 0 solid in columns 0 and 9, row 1 in columns 7 and 8 (across a byte).
std::vector<uint8_t> PatternMask()
{
    std::vector<uint8_t> mask(20, 0);
    mask[0] = mask[9] = mask[17] = mask[18] = 1;
    return mask;
}

// A vector record's data: two frames of one square, 6 x 3 pixels.
std::vector<uint8_t> VectorWords()
{
    vectortest::Sprite sprite;
    sprite.items = {vectortest::SolidRectangle(1, {1, 2, 3, 4}, 0, 0, 120, 60)};
    sprite.bounds = {0, 120, 0, 60};
    sprite.frames = {{vectortest::Instance{}}, {}};
    return vectortest::Write(sprite);
}

pack::Game SpriteGame()
{
    pack::Game game;
    game.header.gameName = "sprites";
    game.textures = {pack::Texture{0, texturetest::RawBlock(8, 8, 0, {1, 2, 3, 255})}};
    for (uint16_t i = 0; i < 6; ++i)
        game.texturePageEntries.push_back(
            pack::TexturePageEntry{.sourceX = i, .sourceWidth = 1, .sourceHeight = 1, .page = 0});
    const std::vector<uint8_t> solid(64 * 59, 1);
    game.sprites = {
        pack::Sprite{.name = "sRing",
                     .width = 64,
                     .height = 59,
                     .bboxLeft = 1,
                     .bboxRight = 2,
                     .bboxBottom = 3,
                     .bboxTop = 4,
                     .bboxMode = 2,
                     .precise = true,
                     .xOrigin = 32,
                     .yOrigin = 29,
                     .frames = {0, 1, 2, 3, 4},
                     .masks = {solid}},
        std::nullopt,
        pack::Sprite{.name = "sCorner",
                     .width = 64,
                     .height = 59,
                     .frames = {5, 1, 5, -1},
                     .masks = {solid, solid, solid, solid}},
        pack::Sprite{.name = "sPattern", .width = 10, .height = 2, .frames = {0}, .masks = {PatternMask()}},
        pack::Sprite{
            .name = "sVector", .width = 4, .height = 4, .specialKind = 1, .specialData = VectorWords()},
        pack::Sprite{.name = "sSkeleton", .specialKind = 2, .specialData = SkeletonWords()},
        pack::Sprite{.name = "sOther", .specialKind = 7},
        pack::Sprite{.name = "sRing", .frames = {0}},
    };
    return game;
}

class SpriteTest : public packedtest::PackedChunksTest
{
  protected:
    SpriteTest() : PackedChunksTest(pack::PackGame(SpriteGame())) {}

    void TearDown() override
    {
        Sprite_Init();
        PackedGameTest::TearDown();
    }

    // The container offset of word `word` of the record in slot `slot`.
    size_t Word(size_t slot, size_t word) const { return RecordWord("SPRT", slot, word); }
};

TEST_F(SpriteTest, RecordsFillTheListWithTheirFieldsAndNames)
{
    ASSERT_TRUE(Load());
    ASSERT_EQ(Sprite_Count(), 8);
    EXPECT_FALSE(Sprite_Exists(1));
    for (int index : {-1, 1, 8})
        EXPECT_STREQ(Sprite_Name(index), "<undefined>") << index;
    EXPECT_STREQ(Sprite_Name(2), "sCorner");
    EXPECT_EQ(Sprite_Find("sRing"), 0);
    EXPECT_EQ(Sprite_Find("sring"), -1);
    EXPECT_EQ(Sprite_Find("sCorner"), 2);

    const CSprite* ring = Sprite_Data(0);
    EXPECT_STREQ(ring->name, "sRing");
    EXPECT_EQ(ring->index, 0);
    // Stored left, right, bottom, top.
    EXPECT_EQ(ring->bboxLeft, 1);
    EXPECT_EQ(ring->bboxRight, 2);
    EXPECT_EQ(ring->bboxBottom, 3);
    EXPECT_EQ(ring->bboxTop, 4);
    EXPECT_EQ(ring->bboxMode, 2);
    EXPECT_TRUE(ring->precise);
    EXPECT_EQ(ring->radius, 44);
    EXPECT_EQ(Sprite_Data(2)->radius, 88);
    EXPECT_FALSE(Sprite_Data(2)->precise);

    // One mask for five frames is shared; four for four are one each.
    EXPECT_TRUE(ring->masksBuilt);
    EXPECT_FALSE(ring->maskPerFrame);
    EXPECT_EQ(ring->masks.size(), 1u);
    EXPECT_TRUE(Sprite_Data(2)->maskPerFrame);
    EXPECT_EQ(Sprite_Data(2)->masks.size(), 4u);
    const CSprite* unmasked = Sprite_Data(7);
    EXPECT_FALSE(unmasked->masksBuilt);
    EXPECT_EQ(unmasked->radius, 2); // one pixel: its far corner is sqrt(2) away
    // A stored mask stays packed until a collision first reads it, then
    // unpacks bit by bit.
    const CSprite* pattern = Sprite_Data(3);
    EXPECT_TRUE(pattern->masks[0].bytes.empty());
    const uint8_t* solid = pattern->masks[0].Solid(pattern->width, pattern->height);
    EXPECT_EQ(std::vector<uint8_t>(solid, solid + PatternMask().size()), PatternMask());
    EXPECT_TRUE(pattern->masks[0].packed.empty());
}

TEST_F(SpriteTest, FramesWrapOntoTheirPageEntries)
{
    ASSERT_TRUE(Load());
    const CSprite* ring = Sprite_Data(0);
    ASSERT_EQ(ring->pageEntries.size(), 5u);
    // Frame -1 of five frames is frame 4; frame 9 of four is frame 1.
    EXPECT_EQ(ring->pageEntries[size_t(ring->WrapFrame(-1))]->sourceX, 4);
    const CSprite* corner = Sprite_Data(2);
    EXPECT_EQ(corner->pageEntries[size_t(corner->WrapFrame(9))]->sourceX, 1);
    EXPECT_EQ(corner->pageEntries[3], nullptr);
    // Entries carry their page's texture once the pages exist, shared by every user.
    EXPECT_EQ(ring->pageEntries[1], corner->pageEntries[1]);
    EXPECT_EQ(ring->pageEntries[0]->texture, g_GameData.textureIds[0]);
    EXPECT_FALSE(ring->ownsPageEntries);
}

TEST_F(SpriteTest, SpecialRecordsAreKeptWithoutFrames)
{
    ASSERT_TRUE(Load());
    const CSprite* vector = Sprite_Data(4);
    EXPECT_EQ(vector->kind, SPRITE_KIND_VECTOR);
    ASSERT_NE(vector->vector, nullptr);
    EXPECT_EQ(vector->frameCount, 2);
    EXPECT_EQ(vector->width, 6);
    EXPECT_EQ(vector->height, 3);
    const CSprite* skeleton = Sprite_Data(5);
    EXPECT_EQ(skeleton->kind, SPRITE_KIND_SKELETON);
    EXPECT_EQ(skeleton->frameCount, 2147483647);
    ASSERT_NE(skeleton->skeleton, nullptr);
    EXPECT_EQ(std::string(skeleton->skeleton->json.begin(), skeleton->skeleton->json.end()), "abc");
    EXPECT_EQ(std::string(skeleton->skeleton->atlas.begin(), skeleton->skeleton->atlas.end()), "de");
    EXPECT_EQ(std::string(skeleton->skeleton->image.begin(), skeleton->skeleton->image.end()), "PNG!");
    EXPECT_EQ(skeleton->skeleton->imageWidth, 16);
    EXPECT_EQ(Sprite_Data(6)->kind, 7);
    EXPECT_EQ(Sprite_Data(6)->frameCount, 0);
}

TEST_F(SpriteTest, DamagedRecordsFailTheLoadNamingTheChunk)
{
    const size_t tpag = pack::FindChunk(bytes_, "TPAG")->offset;
    const size_t sprt = pack::FindChunk(bytes_, "SPRT")->offset;
    const Damage damages[] = {
        {"sprite count past the chunk", sprt, 0x10000000},
        {"record before the chunk", sprt + 4, 8},
        {"name outside the container", Word(0, 0), 0xFFFFFF00},
        {"width 0", Word(0, 1), 0},
        {"width past 16384", Word(0, 1), 16385},
        {"negative height", Word(0, 2), 0x80000000},
        {"frame count past the chunk", Word(0, 14), 0x10000000},
        {"frame inside TPAG but not an entry", Word(0, 15), uint32_t(tpag + 4)},
        {"frame outside TPAG", Word(0, 16), uint32_t(sprt + 4)},
        {"more masks than the chunk holds", Word(0, 20), 1000},
        {"skeleton text past the chunk", Word(5, 18), 0x7FFFFFFF},
        {"vector items past the chunk", Word(4, 20), 0x7FFFFFFF},
    };
    ExpectEachDamageFailsTheLoad("SPRT", damages);
}

// One precise vector record of 6 x 3 whose two frames have a mask each of that size.
pack::Game MaskedVectorGame()
{
    vectortest::Sprite vector = vectortest::MaskedFrames(2, 2, 6, 3);
    vector.masks = {{0x91}, {0x01, 0x80, 0x0E}};
    pack::Game game;
    game.header.gameName = "vector masks";
    game.sprites = {pack::Sprite{.name = "sMasked",
                                 .width = 6,
                                 .height = 3,
                                 .precise = true,
                                 .specialKind = 1,
                                 .specialData = Write(vector)}};
    return game;
}

class VectorRecordTest : public packedtest::PackedChunksTest
{
  protected:
    VectorRecordTest() : PackedChunksTest(pack::PackGame(MaskedVectorGame())) {}

    void TearDown() override
    {
        Sprite_Init();
        PackedGameTest::TearDown();
    }
};

TEST_F(VectorRecordTest, MasksStayWithinTheSizeTheirRecordGives)
{
    ASSERT_TRUE(Load());
    const CSprite* sprite = Sprite_Data(0);
    ASSERT_EQ(sprite->masks.size(), 2u);
    EXPECT_EQ(sprite->masks[0].bytes, std::vector<uint8_t>(18, 1));
    std::vector<uint8_t> third(18, 0);
    third[2] = 1;
    EXPECT_EQ(sprite->masks[1].bytes, third);
    const Damage damages[] = {
        {"a record narrower than its masks", RecordWord("SPRT", 0, 1), 5},
        {"a record lower than its masks", RecordWord("SPRT", 0, 2), 2},
    };
    ExpectEachDamageFailsTheLoad("SPRT", damages);
}

} // namespace
