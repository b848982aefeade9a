// The skeleton runtime on its own: atlas and JSON readers refusing bad
// input, scrambling, bounds tests and the crossfade of animation tracks.

#include <gtest/gtest.h>

#include <string>

#include "assets/skeleton/AnimationState.h"
#include "assets/skeleton/Bounds.h"
#include "assets/skeleton/Scramble.h"
#include "assets/skeleton/Skeleton.h"
#include "assets/skeleton/SkeletonJson.h"

namespace
{

// An atlas of one 4 x 4 page whose single region, "body", covers it, so that the JSON tests have a
// path that resolves. The callers dereference the result without a check and the error text is
// dropped here, so this text must stay one the reader accepts.
std::unique_ptr<skel::Atlas> PlainAtlas()
{
    std::string error;
    return skel::Atlas::Create("page.png\nsize: 4,4\nbody\n  xy: 0, 0\n  size: 4, 4\n", "", {}, error);
}

TEST(SkeletonAtlas, RegionsGetTheirPagesTextureCoordinates)
{
    std::string error;
    // The blank line ends the first page, so "small" belongs to b.png. "right" starts at x 4 on a
    // page 8 wide and 4 high: u is 4/8, u2 is (4 + 4)/8 and v2 is (0 + 2)/4.
    auto atlas = skel::Atlas::Create("a.png\nsize: 8,4\nleft\n  xy: 0, 0\n  size: 4, 4\nright\n  xy: 4, 0\n  "
                                     "size: 4, 2\n\nb.png\nsize: 2,2\nsmall\n  xy: 1, 1\n  size: 1, 1\n",
                                     "", {}, error);
    ASSERT_NE(atlas, nullptr) << error;
    ASSERT_EQ(atlas->pages.size(), 2u);
    const skel::AtlasRegion* right = atlas->FindRegion("right");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->page, atlas->pages[0].get());
    EXPECT_FLOAT_EQ(right->u, 0.5f);
    EXPECT_FLOAT_EQ(right->u2, 1.0f);
    EXPECT_FLOAT_EQ(right->v2, 0.5f);
    EXPECT_EQ(atlas->FindRegion("small")->page, atlas->pages[1].get());
}

TEST(SkeletonAtlas, BadTextIsRefusedWithAReason)
{
    const char* cases[] = {
        "",                                        // no page
        "p.png\nbody\n  xy: 0, 0\n",               // no page size
        "p.png\nsize: 4\n",                        // size without a second number
        "p.png\nsize: 4,4\nr\n  xy: -1, 0\n",      // negative position
        "p.png\nsize: 4,4\nr\n  size: 99999, 1\n", // size out of range
    };
    for (const char* text : cases)
    {
        // Declared inside the loop so that a message left by one case can't satisfy the check of
        // the next.
        std::string error;
        EXPECT_EQ(skel::Atlas::Create(text, "", {}, error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(SkeletonJson, EveryIndexIsChecked)
{
    // The mesh cases name "body", which this atlas has, so their refusal has to come from the
    // index and not from the path.
    const auto atlas = PlainAtlas();
    // In order: no bones, a parent listed after its child, a second bone without a parent, a slot
    // on an unknown bone, triangle index 3 with vertices 0 to 2, a weight on bone 4 when only bone
    // 0 exists, a region the atlas lacks, timelines for an unknown bone and an unknown slot, a
    // number beyond float range, deep nesting and a missing closing brace.
    const char* cases[] = {
        R"({"bones": []})",
        R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
        R"({"bones": [{"name": "a"}, {"name": "b"}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0,0,1,0,0,1],
            "vertices": [0,0,1,0,0,1], "triangles": [0,1,3]}}}}})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"m": {"type": "skinnedmesh", "path": "body", "uvs": [0,0],
            "vertices": [1, 4, 0, 0, 1], "triangles": []}}}}})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"m": {"path": "missing"}}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"zz": {"rotate": []}}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"w": {"slots": {"zz": {"color": []}}}}})",
        R"({"bones": [{"name": "a", "x": 1e300}]})",
        R"({"bones": [[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]})",
        R"({"bones": [{"name": "a"}])",
    };
    for (const char* text : cases)
    {
        std::string error;
        EXPECT_EQ(skel::SkeletonJson_Read(text, *atlas, error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(SkeletonScramble, UnscramblingUndoesScrambling)
{
    std::string text = "{\"bones\": []}";
    const std::string original = text;
    skel::Text_Scramble(reinterpret_cast<uint8_t*>(text.data()), text.size());
    // Without this check, two functions that did nothing would pass the round trip.
    EXPECT_NE(text, original);
    skel::Text_Unscramble(reinterpret_cast<uint8_t*>(text.data()), text.size());
    EXPECT_EQ(text, original);
}

TEST(SkeletonBounds, PointAndSegmentTests)
{
    skel::SkeletonBounds bounds;
    // A square 0..10 with a notch: the triangle (0,0) (10,0) (5,5).
    bounds.polygons = {{0, 0, 10, 0, 5, 5}};
    // The box is set by hand to fit the triangle, and has to be kept in step with the polygon's
    // points.
    bounds.maxX = 10;
    bounds.maxY = 5;
    // The point (1,4) lies within the box but outside the triangle, which spans only x 4 to 6 at
    // that height, so the box alone can't decide it.
    struct PointCase
    {
        float x, y;
        bool inside;
    } points[] = {{5, 1, true}, {5, 4.9f, true}, {1, 4, false}, {11, 1, false}, {5, -1, false}};
    for (const PointCase& c : points)
        EXPECT_EQ(bounds.ContainsPoint(c.x, c.y) >= 0, c.inside) << c.x << "," << c.y;
    // Only crossing an edge counts: the segment from (4,1) to (6,1) lies wholly inside, where the
    // triangle spans x 1 to 9, and is expected to miss. The second segment has both ends outside
    // and still hits.
    struct SegmentCase
    {
        float x1, y1, x2, y2;
        bool crosses;
    } segments[] = {{5, -1, 5, 1, true}, {-1, 3, 11, 3, true}, {4, 1, 6, 1, false}, {0, 6, 10, 6, false}};
    for (const SegmentCase& c : segments)
        EXPECT_EQ(bounds.IntersectsSegment(c.x1, c.y1, c.x2, c.y2) >= 0, c.crosses) << c.x1 << "," << c.y1;
}

TEST(SkeletonAnimationState, AMixFadesFromTheOldAnimation)
{
    const auto atlas = PlainAtlas();
    std::string error;
    // Both keys of each animation hold the same angle, so the result depends on the mix alone and
    // not on the time within the track.
    auto data = skel::SkeletonJson_Read(
        R"({"bones": [{"name": "a"}], "animations": {
              "left": {"bones": {"a": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
              "right": {"bones": {"a": {"rotate": [{"time": 0, "angle": 90}, {"time": 1, "angle": 90}]}}}}})",
        *atlas, error);
    ASSERT_NE(data, nullptr) << error;
    skel::Skeleton skeleton(*data);
    skel::AnimationStateData mixes(*data);
    ASSERT_TRUE(mixes.SetMixByName("left", "right", 0.5f));
    EXPECT_FALSE(mixes.SetMixByName("left", "nowhere", 1));
    skel::AnimationState state(mixes);
    state.SetAnimation(0, data->FindAnimation("left"), true);
    // Replacing the animation on the same track is what starts the 0.5 second mix set above.
    state.SetAnimation(0, data->FindAnimation("right"), true);
    // Half of the mix has passed, 0.25 / 0.5, so the angle is halfway from 0 to 90.
    state.Update(0.25f);
    skeleton.SetBonesToSetupPose();
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.bones[0].rotation, 45.0f, 0.01f);
    // The total of 0.75 seconds is past the mix, which leaves "right" alone at 90.
    state.Update(0.5f);
    // Back to the setup pose first, so that the 45 degrees from the earlier Apply don't enter this
    // result.
    skeleton.SetBonesToSetupPose();
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.bones[0].rotation, 90.0f, 0.01f);
}

} // namespace
