/*
 * Checks collision answers at three levels: shape and instance tests on plain boxes, searches over
 * the instances in the room, and searches on precise sprites that go by pixels. Boxed creates an
 * instance with a ten-pixel box at the given position, so expected hits can be worked out from
 * coordinates. Marked instances drop out of the tests and counts. The last test runs a table of
 * queries and also proves that each expected miss would have been a hit by boxes alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/ScriptValue.h"
#include "support/BuiltInCall.h"
#include "support/ProfiledFrame.h"
#include "tests/assets/SpriteFixtures.h"
#include "tests/world/WorldTestSupport.h"
#include "world/Collision.h"
#include "world/Motion.h"

namespace
{

class CollisionTest : public worldtest::BoxedWorldTest
{
  protected:
    void SetUp() override
    {
        BoxedWorldTest::SetUp();
        MakeObject(0);
        MakeObject(1);
    }
};

TEST_F(CollisionTest, BoxShapeTests)
{
    CInstance* a = Boxed(0, 0, 0); // box 0..9
    // The last pixel counts in full: right is 9, yet 9.5 still hits and 10 is the first miss. On
    // the left even -0.01 is outside.
    struct Case
    {
        float x, y;
        bool hit;
    } points[] = {{9.5f, 9.5f, true}, {10, 5, false}, {-0.01f, 5, false}, {0, 0, true}};
    for (const Case& c : points)
        EXPECT_EQ(a->Collision_Point(c.x, c.y, true), c.hit) << c.x << "," << c.y;

    EXPECT_TRUE(a->Collision_Rectangle(20, 20, 5, 5, false)); // corners in any order
    EXPECT_TRUE(a->Collision_Rectangle(5, 5, 20, 20, false));
    EXPECT_FALSE(a->Collision_Rectangle(10, 0, 20, 5, false));
    // A flat ellipse answers as the rectangle does.
    EXPECT_EQ(a->Collision_Ellipse(3, 4, 8, 4, false), a->Collision_Rectangle(3, 4, 8, 4, false));
    // This ellipse has its centre at (10, 10) and radius 20, so it holds the whole box: the corner
    // (0, 0) is about 14.1 away.
    EXPECT_TRUE(a->Collision_Ellipse(-10, -10, 30, 30, false));
    // Centre (18, 18), radius 10: the nearest box corner (9, 9) is about 12.7 away, outside the
    // curve, although the bounding rectangle starts at 8.
    EXPECT_FALSE(
        a->Collision_Ellipse(8, 8, 28, 28, false)); // the rectangles overlap, the ellipse misses the corner
    EXPECT_TRUE(a->Collision_Line(-5, 5, 20, 5, false));
    // The line climbs no further than y = -1, which stays above the box top at 0 over its whole
    // length.
    EXPECT_FALSE(a->Collision_Line(-5, -5, 20, -1, false));

    a->marked = true;
    EXPECT_FALSE(a->Collision_Point(5, 5, false));
    EXPECT_FALSE(a->Collision_Rectangle(0, 0, 9, 9, false));
}

TEST_F(CollisionTest, TouchingBoxesCollide)
{
    CInstance* a = Boxed(0, 0, 0); // right = 9
    // Sharing one pixel column is enough. At 9 the other box spans 9..18 and shares column 9, at
    // -9 it spans -9..0 and shares column 0; one step further either way there is no common
    // column.
    struct Case
    {
        float bx;
        bool hit;
    } cases[] = {{9, true}, {10, false}, {-9, true}, {-10, false}};
    for (const Case& c : cases)
    {
        CInstance* b = Boxed(1, c.bx, 0);
        EXPECT_EQ(a->Collision_Instance(b, true), c.hit) << c.bx;
        EXPECT_EQ(b->Collision_Instance(a, false), c.hit) << c.bx;
        b->marked = true;
    }
    EXPECT_FALSE(a->Collision_Instance(a, false));
    // Without a sprite there is no collision data.
    CInstance* bare = Create(1, 5, 5);
    EXPECT_FALSE(a->Collision_Instance(bare, false));
}

TEST_F(CollisionTest, InstanceTestsAndBoxRecomputationsAreTimed)
{
    CInstance* a = Boxed(0, 0, 0);
    CInstance* b = Boxed(1, 5, 0);
    // Counting begins once both instances exist, so only the calls below matter for the exact
    // number.
    const ProfiledFrame frame;
    a->Compute_BoundingBox();
    EXPECT_TRUE(a->Collision_Instance(b, false));
    EXPECT_FALSE(a->Collision_Instance(a, false));
    // The test of a against itself is counted too, although it answers false. The box count is
    // only a lower bound, so extra recomputations inside the tests do no harm.
    EXPECT_EQ(frame.Calls(PROFILE_COLLISION_INSTANCE), 2u);
    EXPECT_GE(frame.Calls(PROFILE_COMPUTE_BOUNDING_BOX), 1u);
}

TEST_F(CollisionTest, SearchesAndQueries)
{
    // The boxes span 0..9, 100..109 and 200..209 across, and only b is solid. The queries below
    // rely on these gaps.
    CInstance* a = Boxed(0, 0, 0);
    CInstance* b = Boxed(1, 100, 0);
    CInstance* c = Boxed(1, 200, 0);
    b->solid = true;

    EXPECT_EQ(Command_CollisionPoint(a, 105, 5, INSTANCE_ALL, true, false), b);
    EXPECT_EQ(Command_CollisionPoint(a, 5, 5, INSTANCE_ALL, true, true), nullptr); // notme
    // INSTANCE_SELF finds nothing even with notme off and the point inside the caller's own box.
    EXPECT_EQ(Command_CollisionPoint(a, 5, 5, INSTANCE_SELF, true, false), nullptr);
    EXPECT_EQ(Command_CollisionPoint(a, 205, 5, c->id, true, false), c);
    // Placed at x = 95 the caller spans 95..104 and overlaps b from 100 on. The move is only for
    // the test, so the position must be back afterwards.
    EXPECT_EQ(Command_InstancePlace(a, 95, 0, 1), b);
    EXPECT_EQ(a->x, 0); // put back
    EXPECT_FALSE(Command_PlaceFree(a, 95, 0));
    // At 195 the caller spans 195..204 and meets c. PlaceFree looks at solid instances only and
    // says free; PlaceEmpty counts c as well and says no.
    EXPECT_TRUE(Command_PlaceFree(a, 195, 0)); // c is not solid
    EXPECT_FALSE(Command_PlaceEmpty(a, 195, 0));
    // From x = 150 both b at 100 and c at 200 are 50 away.
    EXPECT_EQ(Command_InstanceNearest(150, 0, 1), b); // a tie keeps the earlier one
    EXPECT_EQ(Command_InstanceFurthest(0, 0, 1), c);
    // The nearest search does not accept an instance id, unlike the point search above, which
    // found c by its id.
    EXPECT_EQ(Command_InstanceNearest(0, 0, b->id), nullptr);
    EXPECT_EQ(Command_InstanceNumber(1), 2);
    EXPECT_EQ(Command_InstanceNumber(INSTANCE_ALL), 3);

    c->marked = true;
    EXPECT_EQ(Command_InstanceNumber(1), 1);
    EXPECT_EQ(Instance_Number(a, nullptr, INSTANCE_OTHER), 0);
    EXPECT_FLOAT_EQ(Instance_BoxDistance(b, a), 91.0f); // 100 - 9

    EXPECT_EQ(CallBuiltIn(F_DistanceToObject, {5}, a).real, 1000000.0);         // an object without instances
    EXPECT_EQ(CallBuiltIn(F_PlaceMeeting, {0, 0, INSTANCE_SELF}, a).real, 0.0); // self never meets itself
}

TEST_F(CollisionTest, InstanceNumberCountsAPendingObjectChange)
{
    CInstance* a = Boxed(0, 0, 0);
    Boxed(1, 50, 0);
    a->ChangeObject(1);
    // The count is taken without applying pending changes: it is the one instance created as
    // object 1 plus a, which is still waiting to move.
    EXPECT_EQ(Command_InstanceNumber(1), 2);
}

// The queries on precise sprites answer by pixels: a ring whose hole the
// box covers, scaled and plain, a bar turned by 45 degrees, and the same
// ring not precise, which keeps the box's answers.
TEST_F(CollisionTest, PreciseSpritesAnswerByTheirPixels)
{
    using spritetest::MaskedSprite;
    // 21 x 21, origin at the centre: solid from 5 to 10 pixels away from it.
    const int ring = Sprite_Add(MaskedSprite(21, 21, 10, 10, spritetest::Ring(10, 10, 5, 10)).release());
    auto boxRing = MaskedSprite(21, 21, 10, 10, spritetest::Ring(10, 10, 5, 10));
    // The flag must be cleared before release(), since boxRing gives up the sprite there and can
    // no longer be used to reach it.
    boxRing->precise = false;
    const int plainRing = Sprite_Add(boxRing.release());
    // 21 x 3 around its centre.
    const int bar = Sprite_Add(MaskedSprite(21, 3, 10, 1, spritetest::Everywhere()).release());
    const int dot = Sprite_Add(MaskedSprite(2, 2, 0, 0, spritetest::Everywhere()).release());
    auto boxDot = MaskedSprite(2, 2, 0, 0, spritetest::Everywhere());
    boxDot->precise = false;
    const int plainDot = Sprite_Add(boxDot.release()); // probes the ring that is not precise

    enum Query
    {
        kPoint,         // collision_point at (x1, y1)
        kLine,          // collision_line from (x1, y1) to (x2, y2)
        kRectangle,     // collision_rectangle over (x1, y1)-(x2, y2)
        kPlaceMeeting,  // place_meeting of a 2 x 2 prober at (x1, y1)
        kInstancePlace, // instance_place of that prober
    };
    struct Case
    {
        const char* what;
        int sprite;
        float xscale, angle;
        Query query;
        float x1, y1, x2, y2;
        bool hit;
    };
    // Targets stand at (100, 100), so offsets from 100 divided by the scale give frame pixels: at
    // scale 2, x = 112 is 12 / 2 = 6, within the ring's 5..10. The bar turned by 45 degrees runs
    // from lower left to upper right, as y grows downwards: (106, 94) lies on it and (106, 106)
    // does not. Queries that need a single point leave x2 and y2 at 0.
    const Case cases[] = {
        {"point in the hole", ring, 1, 0, kPoint, 100, 100, 0, 0, false},
        {"point on the ring", ring, 1, 0, kPoint, 107, 100, 0, 0, true},
        {"point in the hole, not precise", plainRing, 1, 0, kPoint, 100, 100, 0, 0, true},
        {"scaled: point 8 right is 4 frame pixels", ring, 2, 0, kPoint, 108, 100, 0, 0, false},
        {"scaled: point 12 right is 6 frame pixels", ring, 2, 0, kPoint, 112, 100, 0, 0, true},
        {"turned bar: point along it", bar, 1, 45, kPoint, 106, 94, 0, 0, true},
        {"turned bar: point across it", bar, 1, 45, kPoint, 106, 106, 0, 0, false},
        {"level line in the hole", ring, 1, 0, kLine, 97, 100, 103, 100, false},
        {"level line across", ring, 1, 0, kLine, 80, 100, 120, 100, true},
        {"slanted line in the hole", ring, 1, 0, kLine, 98, 98, 102, 101, false},
        {"slanted line across", ring, 1, 0, kLine, 90, 85, 110, 115, true},
        {"level line in the hole, not precise", plainRing, 1, 0, kLine, 97, 100, 103, 100, true},
        // Shapes reaching far past what an int holds still cover the ring.
        {"upright line from far above to far below", ring, 1, 0, kLine, 93, -1e10f, 93, 1e10f, true},
        {"slanted line from far above to far below", ring, 1, 0, kLine, 93, -1e10f, 94, 1e10f, true},
        {"rectangle far past every side", ring, 1, 0, kRectangle, -1e10f, -1e10f, 1e10f, 1e10f, true},
        {"rectangle in the hole", ring, 1, 0, kRectangle, 99, 99, 101, 101, false},
        {"prober in the hole", ring, 1, 0, kPlaceMeeting, 99, 99, 0, 0, false},
        {"prober on the ring", ring, 1, 0, kPlaceMeeting, 106, 99, 0, 0, true},
        {"prober in the hole, neither precise", plainRing, 1, 0, kPlaceMeeting, 99, 99, 0, 0, true},
        {"scaled: prober 7 right is in the hole", ring, 2, 0, kPlaceMeeting, 107, 99, 0, 0, false},
        {"scaled: prober 13 right is on the ring", ring, 2, 0, kPlaceMeeting, 113, 99, 0, 0, true},
        {"turned bar: prober across it", bar, 1, 45, kPlaceMeeting, 105, 105, 0, 0, false},
        {"turned bar: prober along it", bar, 1, 45, kPlaceMeeting, 105, 94, 0, 0, true},
        {"instance_place in the hole", ring, 1, 0, kInstancePlace, 99, 99, 0, 0, false},
        {"instance_place on the ring", ring, 1, 0, kInstancePlace, 93, 99, 0, 0, true},
        {"turned bar: instance_place across it", bar, 1, 45, kInstancePlace, 93, 93, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CInstance* target = Create(0, 100, 100);
        target->SetSpriteIndex(c.sprite);
        target->SetImageXScale(c.xscale);
        target->SetImageAngle(c.angle);
        // The prober belongs to object 1 while every query asks for object 0, so it can never be
        // the instance found.
        CInstance* prober = Create(1, 0, 0);
        prober->SetSpriteIndex(c.sprite == plainRing ? plainDot : dot);
        // Sprite, scale and angle were set after creation. The box is brought up to date here
        // because the check at the end of the loop reads the bbox fields directly.
        Instance_RefreshBox(target);
        CInstance* found = nullptr;
        switch (c.query)
        {
        case kPoint:
            found = Command_CollisionPoint(prober, c.x1, c.y1, 0, true, false);
            break;
        case kLine:
            found = Command_CollisionLine(prober, c.x1, c.y1, c.x2, c.y2, 0, true, false);
            break;
        case kRectangle:
            found = Command_CollisionRectangle(prober, c.x1, c.y1, c.x2, c.y2, 0, true, false);
            break;
        case kPlaceMeeting:
            // This query gives only yes or no, so a yes is turned into the target to let one
            // comparison serve all five kinds.
            found = Command_PlaceMeeting(prober, 0, c.x1, c.y1) ? target : nullptr;
            break;
        case kInstancePlace:
            found = Command_InstancePlace(prober, c.x1, c.y1, 0);
            break;
        }
        EXPECT_EQ(found, c.hit ? target : nullptr);
        // A miss is the pixels' answer: the boxes alone would have met.
        const bool line = c.query == kLine || c.query == kRectangle,
                   probe = c.query == kPlaceMeeting || c.query == kInstancePlace;
        // Rebuilds the area the query covers. Lines and rectangles take the smaller and larger of
        // their two ends, a prober reaches one pixel past its position because it is 2 x 2, and a
        // point has no extent.
        const float right = line ? std::max(c.x1, c.x2) : c.x1 + (probe ? 1 : 0);
        const float bottom = line ? std::max(c.y1, c.y2) : c.y1 + (probe ? 1 : 0);
        const float left = line ? std::min(c.x1, c.x2) : c.x1, top = line ? std::min(c.y1, c.y2) : c.y1;
        // Cases that expect a hit pass at once. For a miss the areas must overlap: the prober at
        // 99 covers 99..100, inside the ring's box 90..110 but in its hole.
        EXPECT_TRUE(c.hit || (left <= target->bbox_right && right >= target->bbox_left &&
                              top <= target->bbox_bottom && bottom >= target->bbox_top));
        // Empties the room, so the next case's search cannot find this target.
        room->ClearActive();
    }
}

} // namespace
