// Collision masks and the precise tests: how room pixels map to frame
// pixels (floor for the shape tests, truncation for two sprites), lines in
// both directions, zero-width ellipses, the mask kinds of
// sprite_collision_mask and the masks made from frame bitmaps.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "assets/Sprite.h"
#include "graphics/Bitmap.h"
#include "tests/assets/SpriteFixtures.h"

namespace
{

using spritetest::Everywhere;
using spritetest::MaskedSprite;

SpritePlacement At(int x, int y, SpriteRect box, float xscale = 1, float yscale = 1, float angle = 0)
{
    return SpritePlacement{0, box, x, y, xscale, yscale, angle};
}

// A frame bitmap of ARGB words, rows top first.
std::unique_ptr<CBitmap32> FrameBitmap(int width, int height, const std::vector<uint32_t>& pixels)
{
    auto bitmap = std::make_unique<CBitmap32>(width, height, 0);
    std::copy(pixels.begin(), pixels.end(), bitmap->GetData()->pixels);
    return bitmap;
}

TEST(SpriteCollisionTest, PointsMapByOriginScaleAndAngle)
{
    // 64 x 59 with origin (32, 29) at (100, 100): frame pixel (0, 0) is room (68, 71).
    auto full = MaskedSprite(64, 59, 32, 29, Everywhere());
    auto column32 = MaskedSprite(64, 59, 32, 29, [](int x, int) { return x == 32; });
    auto column0 = MaskedSprite(64, 59, 32, 29, [](int x, int) { return x == 0; });
    // A bar along the frame's x axis, 20 x 3 around its centre.
    auto bar = MaskedSprite(20, 3, 10, 1, Everywhere());
    const SpriteRect box{0, 0, 300, 300};
    struct Case
    {
        const char* what;
        const CSprite* sprite;
        SpritePlacement at;
        int px, py;
        bool hit;
    };
    const Case cases[] = {
        {"room (68, 71) is frame (0, 0)", full.get(), At(100, 100, box), 68, 71, true},
        {"room (67, 71) is column -1", full.get(), At(100, 100, box), 67, 71, false},
        {"x scale 2: room 101 is column floor(0.5 + 32)", column32.get(), At(100, 100, box, 2), 101, 100,
         true},
        {"x scale 2: room 99 is column 31", column32.get(), At(100, 100, box, 2), 99, 100, false},
        {"x scale 2: room 103 is column 33", column32.get(), At(100, 100, box, 2), 103, 100, false},
        // Floor, not truncation: -0.5 is column -1 for a point.
        {"x scale 2: room 35 is column floor(-0.5)", column0.get(), At(100, 100, box, 2), 35, 100, false},
        {"x scale 2: room 36 is column 0", column0.get(), At(100, 100, box, 2), 36, 100, true},
        {"turned 90 degrees the bar stands upright", bar.get(), At(50, 50, box, 1, 1, 90), 50, 41, true},
        {"turned 90 degrees its length is gone sideways", bar.get(), At(50, 50, box, 1, 1, 90), 59, 50,
         false},
        {"turned 45 degrees it reaches up to the right", bar.get(), At(50, 50, box, 1, 1, 45), 56, 44, true},
        {"turned 45 degrees nothing down to the right", bar.get(), At(50, 50, box, 1, 1, 45), 56, 56, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.sprite->CollisionPoint(c.at, c.px, c.py), c.hit) << c.what;
}

TEST(SpriteCollisionTest, FramesWrapOntoTheMasks)
{
    // 1 x 1, five frames, three masks: only mask 2 is solid.
    auto sprite = MaskedSprite(1, 1, 0, 0, Everywhere(), 5);
    sprite->masks.assign(3, CollisionMask{{0}, {}});
    sprite->masks[2].bytes = {1};
    auto solid = MaskedSprite(1, 1, 0, 0, Everywhere());
    const struct
    {
        int32_t frame;
        bool hit;
    } cases[] = {{2, true}, {-1, true}, {5, true}, {-4, true}, {4, false}, {-2, false}, {INT32_MIN, false}};
    for (const auto& c : cases)
    {
        SpritePlacement at = At(0, 0, {0, 0, 0, 0});
        at.frame = c.frame;
        EXPECT_EQ(sprite->CollisionPoint(at, 0, 0), c.hit) << c.frame;
        EXPECT_EQ(sprite->CollisionRectangle(at, {0, 0, 0, 0}), c.hit) << c.frame;
        EXPECT_EQ(PreciseCollision(sprite.get(), at, solid.get(), At(0, 0, {0, 0, 0, 0})), c.hit) << c.frame;
    }
}

TEST(SpriteCollisionTest, WithoutMasksTheBoxesDecideAndWithoutFramesNothingHits)
{
    CSprite boxOnly;
    boxOnly.frameCount = 1;
    boxOnly.width = boxOnly.height = 4;
    const SpritePlacement at = At(0, 0, {0, 0, 3, 3});
    EXPECT_TRUE(boxOnly.CollisionPoint(at, 100, 100));
    EXPECT_TRUE(boxOnly.CollisionLine(at, 0, 0, 3, 2));
    auto noFrames = MaskedSprite(4, 4, 0, 0, Everywhere(), 0);
    EXPECT_FALSE(noFrames->CollisionPoint(at, 1, 1));
    EXPECT_FALSE(noFrames->CollisionRectangle(at, {0, 0, 3, 3}));
    EXPECT_FALSE(PreciseCollision(noFrames.get(), at, &boxOnly, at));
}

TEST(SpriteCollisionTest, RectanglesAndEllipsesWalkOnlyTheBoxIntersection)
{
    // One solid pixel at frame (5, 5); the sprite at (0, 0) with its box over the whole frame.
    auto dot = MaskedSprite(16, 16, 0, 0, [](int x, int y) { return x == 5 && y == 5; });
    const SpritePlacement at = At(0, 0, {0, 0, 15, 15});
    EXPECT_TRUE(dot->CollisionRectangle(at, {5, 5, 5, 5}));
    EXPECT_FALSE(dot->CollisionRectangle(at, {6, 0, 40, 40}));
    // The pixel lies outside a box that does not cover it.
    EXPECT_FALSE(dot->CollisionRectangle(At(0, 0, {0, 0, 4, 4}), {0, 0, 15, 15}));
    // A box of width 0 admits the centre column only.
    EXPECT_TRUE(dot->CollisionEllipse(at, {5, 0, 5, 10}));
    auto nextColumn = MaskedSprite(16, 16, 0, 0, [](int x, int y) { return x == 6 && y == 5; });
    EXPECT_FALSE(nextColumn->CollisionEllipse(at, {5, 0, 6, 10}));
    // An ellipse in the box (0, 0)-(10, 10) misses its corners.
    auto corner = MaskedSprite(16, 16, 0, 0, [](int x, int y) { return x == 1 && y == 1; });
    EXPECT_TRUE(corner->CollisionRectangle(at, {0, 0, 10, 10}));
    EXPECT_FALSE(corner->CollisionEllipse(at, {0, 0, 10, 10}));
    // An ellipse over the whole int range covers the frame: its centre and
    // radii do not wrap.
    EXPECT_TRUE(dot->CollisionEllipse(at, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}));
}

TEST(SpriteCollisionTest, LinesTestTheSamePixelsInEitherDirection)
{
    const SpritePlacement at = At(0, 0, {0, 0, 15, 15});
    for (int column = 0; column < 16; ++column)
    {
        auto sprite = MaskedSprite(16, 16, 0, 0, [column](int x, int y) { return x == column && y == 5; });
        const bool expected = column >= 2 && column <= 10;
        EXPECT_EQ(sprite->CollisionLine(at, 10, 5, 2, 5), expected) << column;
        EXPECT_EQ(sprite->CollisionLine(at, 2, 5, 10, 5), expected) << column;
    }
    // Slanted lines: the diagonal of the frame, walked by x or by y.
    auto diagonal = MaskedSprite(16, 16, 0, 0, [](int x, int y) { return x == y; });
    auto offDiagonal = MaskedSprite(16, 16, 0, 0, [](int x, int y) { return x == y + 3; });
    for (auto [x1, y1, x2, y2] : {std::array{0, 0, 12, 12}, std::array{12, 12, 0, 0}, std::array{1, 0, 3, 12},
                                  std::array{3, 12, 1, 0}})
    {
        SCOPED_TRACE(std::to_string(x1) + "," + std::to_string(y1) + " - " + std::to_string(x2) + "," +
                     std::to_string(y2));
        EXPECT_TRUE(diagonal->CollisionLine(at, x1, y1, x2, y2));
    }
    EXPECT_FALSE(offDiagonal->CollisionLine(at, 0, 0, 12, 12));
}

TEST(SpriteCollisionTest, TwoSpritesMeetWherePixelsOfBothAreSolid)
{
    auto full = MaskedSprite(8, 8, 0, 0, Everywhere());
    auto hollow = MaskedSprite(8, 8, 0, 0, [](int x, int y) { return x == 0 || y == 0 || x == 7 || y == 7; });
    CSprite boxOnly; // no masks: every pixel of its box counts
    boxOnly.frameCount = 1;
    boxOnly.width = boxOnly.height = 8;
    // A 2 x 2 sprite inside the hollow one's hole, then over its edge.
    auto small = MaskedSprite(2, 2, 0, 0, Everywhere());
    EXPECT_FALSE(PreciseCollision(hollow.get(), At(0, 0, {0, 0, 7, 7}), small.get(), At(3, 3, {3, 3, 4, 4})));
    EXPECT_TRUE(PreciseCollision(hollow.get(), At(0, 0, {0, 0, 7, 7}), small.get(), At(6, 3, {6, 3, 7, 4})));
    EXPECT_TRUE(PreciseCollision(small.get(), At(3, 3, {3, 3, 4, 4}), &boxOnly, At(0, 0, {0, 0, 7, 7})));
    EXPECT_FALSE(PreciseCollision(full.get(), At(0, 0, {0, 0, 7, 7}), full.get(), At(8, 0, {8, 0, 15, 7})));

    // x scale 2 with origin (32, 29): room x 35 maps to -0.5, truncated to column 0.
    auto column0 = MaskedSprite(64, 59, 32, 29, [](int x, int) { return x == 0; });
    const SpritePlacement scaled = At(100, 100, {35, 71, 227, 129}, 2);
    EXPECT_TRUE(PreciseCollision(column0.get(), scaled, &boxOnly, At(35, 100, {35, 100, 35, 100})));
    // Room x 34 maps to -1.
    const SpritePlacement scaledWider = At(100, 100, {34, 71, 227, 129}, 2);
    EXPECT_FALSE(PreciseCollision(column0.get(), scaledWider, &boxOnly, At(34, 100, {34, 100, 34, 100})));
}

TEST(SpriteCollisionTest, MasksComeFromFrameBitmapsByAlpha)
{
    CSprite sprite;
    sprite.width = 2;
    sprite.height = 1;
    sprite.frameCount = 2;
    sprite.frameBitmaps.push_back(FrameBitmap(2, 1, {0x01000000u, 0x00FFFFFFu}));
    sprite.frameBitmaps.push_back(FrameBitmap(2, 1, {0x00000000u, 0xFF000000u}));
    sprite.CreateMasks();
    ASSERT_TRUE(sprite.masksBuilt);
    ASSERT_EQ(sprite.masks.size(), 2u);
    EXPECT_EQ(sprite.masks[0].bytes, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(sprite.masks[1].bytes, (std::vector<uint8_t>{0, 1}));

    // Setting the flag it has does nothing; turning it off drops the masks,
    // turning it on builds them again from the bitmaps.
    sprite.masks[0].bytes = {1, 1};
    sprite.SetPrecise(true);
    EXPECT_EQ(sprite.masks[0].bytes, (std::vector<uint8_t>{1, 1}));
    sprite.SetPrecise(false);
    EXPECT_FALSE(sprite.masksBuilt);
    EXPECT_TRUE(sprite.masks.empty());
    sprite.SetPrecise(true);
    EXPECT_EQ(sprite.masks[0].bytes, (std::vector<uint8_t>{1, 0}));
}

TEST(SpriteCollisionTest, CollisionMaskKindsAndCombinedFrames)
{
    // Three 3 x 1 frames, each opaque in one column (alpha 1 only).
    CSprite sprite;
    sprite.width = 3;
    sprite.height = 1;
    sprite.frameCount = 3;
    for (int f = 0; f < 3; ++f)
    {
        std::vector<uint32_t> pixels(3, 0x00FFFFFFu);
        pixels[size_t(f)] = 0x01123456u;
        sprite.frameBitmaps.push_back(FrameBitmap(3, 1, pixels));
    }
    // Tolerance 255 still makes alpha 1 solid (the alpha byte stays in place).
    sprite.SetCollisionMask(false, 0, {}, 0, 255);
    ASSERT_EQ(sprite.masks.size(), 3u);
    EXPECT_EQ(sprite.masks[0].bytes, (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_EQ(sprite.masks[1].bytes, (std::vector<uint8_t>{1, 1, 0}));
    EXPECT_EQ(sprite.masks[2].bytes, (std::vector<uint8_t>{1, 0, 1}));
    sprite.SetCollisionMask(true, 0, {}, 0, 0x01000000u);
    EXPECT_EQ(sprite.masks[2].bytes, (std::vector<uint8_t>{0, 0, 0}));

    // Shapes inside a manual box, clamped to the frame.
    CSprite shaped;
    shaped.width = 7;
    shaped.height = 5;
    shaped.frameCount = 1;
    struct Case
    {
        int kind;
        std::vector<uint8_t> mask;
    };
    const Case cases[] = {
        {1, {0, 0, 0, 0, 0, 0, 0, //
             0, 1, 1, 1, 1, 1, 0, //
             0, 1, 1, 1, 1, 1, 0, //
             0, 1, 1, 1, 1, 1, 0, //
             0, 0, 0, 0, 0, 0, 0}},
        {2, {0, 0, 0, 0, 0, 0, 0, //
             0, 0, 1, 1, 1, 0, 0, //
             0, 1, 1, 1, 1, 1, 0, //
             0, 0, 1, 1, 1, 0, 0, //
             0, 0, 0, 0, 0, 0, 0}},
        {3, {0, 0, 0, 0, 0, 0, 0, //
             0, 0, 0, 1, 0, 0, 0, //
             0, 1, 1, 1, 1, 1, 0, //
             0, 0, 0, 1, 0, 0, 0, //
             0, 0, 0, 0, 0, 0, 0}},
        {9, std::vector<uint8_t>(35, 0)},
    };
    for (const Case& c : cases)
    {
        shaped.SetCollisionMask(true, 2, {1, 1, 5, 3}, c.kind, 0);
        ASSERT_EQ(shaped.masks.size(), 1u);
        EXPECT_EQ(shaped.masks[0].bytes, c.mask) << "kind " << c.kind;
    }
    shaped.SetCollisionMask(true, 2, {-4, -4, 40, 40}, 1, 0);
    EXPECT_EQ(shaped.bboxLeft, 0);
    EXPECT_EQ(shaped.bboxBottom, 4);
    EXPECT_EQ(shaped.masks[0].bytes, std::vector<uint8_t>(35, 1));
}

TEST(SpriteCollisionTest, RunLengthMasksFillRowByRow)
{
    CSprite sprite;
    sprite.width = 4;
    sprite.height = 2;
    // 3 empty, 2 solid, then a run longer than what is left.
    const uint8_t runs0[] = {0x02, 0x81, 0x7F};
    const uint8_t* runs[] = {runs0};
    const int32_t counts[] = {3};
    sprite.SetMasksFromRuns(runs, counts, 1);
    ASSERT_TRUE(sprite.masksBuilt);
    EXPECT_EQ(sprite.masks[0].bytes, (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 0, 0}));
    sprite.precise = false;
    sprite.SetMasksFromRuns(runs, counts, 1);
    EXPECT_FALSE(sprite.masksBuilt);
}

// Origins of the game data may be any i32: the radius and the mappings are
// worked out in a type they do not overflow.
TEST(SpriteCollisionTest, ExtremeOriginsNeitherOverflowNorHit)
{
    auto far = MaskedSprite(4, 4, INT32_MIN, INT32_MAX, Everywhere());
    EXPECT_EQ(far->radius, INT32_MAX);
    const SpritePlacement at = At(10, 10, {0, 0, 20, 20});
    EXPECT_FALSE(far->CollisionPoint(at, 10, 10));
    EXPECT_FALSE(far->CollisionRectangle(at, {0, 0, 20, 20}));
    EXPECT_FALSE(PreciseCollision(far.get(), at, far.get(), at));
}

} // namespace
