// The run room's tiles through the tile built-ins: ids from the tile counter,
// lookups by id, the point search with its edges and ties, layer operations
// by exact depth, the depth sort, and the reports of missing tiles and
// backgrounds.

#include <gtest/gtest.h>

#include <vector>

#include "assets/Background.h"
#include "core/BuiltInFunction.h"
#include "core/ScriptArray.h"
#include "support/BuiltInCall.h"
#include "support/ErrorCatchingTest.h"
#include "world/Room.h"
#include "world/RoomList.h"
#include "world/TileFunctions.h"

namespace
{

// Fixture with an empty run room, one background at index 0 and the tile functions registered, so
// that each test can drive the room through the built-ins by name.
class TileTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        // The function table is emptied before the tile functions are registered, so names left by
        // another test cannot get in the way.
        Function_Free();
        InitFunctions_Tiles();
        Background_Init();
        Background_AddEmpty();
        g_RunRoom = &room_;
        // The counter holds the last id given out, so the first tile added gets 10000001.
        g_LastTileId = 10000000;
    }
    void TearDown() override
    {
        // The room is a member of the fixture and goes away with it, so the global pointer must be
        // cleared first.
        g_RunRoom = nullptr;
        Background_Init();
        Function_Free();
        ErrorCatchingTest::TearDown();
    }

    // tile_add of a 10 x 10 part of background 0; answers the id.
    double Add(double x, double y, double depth, double width = 10, double height = 10)
    {
        // In order: the background, the left and top of the part, its width and height, then the
        // position and the depth.
        return CallBuiltIn("tile_add", {0, 0, 0, width, height, x, y, depth}).Real();
    }
    static std::vector<double> Ids(const HeldValue& value)
    {
        std::vector<double> ids;
        // An answer that is not an array yields an empty list, so a comparison with expected ids
        // fails cleanly and no row is read.
        if (value.kind != VALUE_KIND_ARRAY) return ids;
        const ArrayRow& row = value.arr->rows[0];
        for (int32_t i = 0; i < row.length; ++i)
            ids.push_back(row.items[i].real);
        return ids;
    }

    CRoom room_;
};

TEST_F(TileTest, AddedTilesTakeTheNextIdsAndAMissingBackgroundAddsNothing)
{
    // Only background 0 exists. The failed call must not use up an id either, which the 10000001
    // of the next tile confirms.
    EXPECT_EQ(CallBuiltIn("tile_add", {5, 0, 0, 10, 10, 0, 0, 0}).Real(), -1);
    EXPECT_TRUE(Reported("Background does not exist."));
    EXPECT_EQ(room_.tiles.size(), 0u);

    EXPECT_EQ(Add(0, 0, 0), 10000001);
    EXPECT_EQ(Add(0, 0, 0), 10000002);
    EXPECT_EQ(CallBuiltIn("tile_exists", {10000002}).Real(), 1);
    EXPECT_EQ(CallBuiltIn("tile_get_xscale", {10000002}).Real(), 1);
    EXPECT_EQ(CallBuiltIn("tile_get_blend", {10000002}).Real(), 0xFFFFFF);
    EXPECT_EQ(CallBuiltIn("tile_get_visible", {10000002}).Real(), 1);

    CallBuiltIn("tile_set_alpha", {10000001, 2});
    // Alpha is stored as given; 2 is not brought down to 1.
    EXPECT_EQ(CallBuiltIn("tile_get_alpha", {10000001}).Real(), 2);
    EXPECT_EQ(CallBuiltIn("tile_get_x", {42}).Real(), 0);
    EXPECT_TRUE(Reported("Tile does not exist."));
    CallBuiltIn("tile_set_depth", {42, 3});
    EXPECT_TRUE(Reported("Tile does not exist."));

    // Deleting every tile leaves none, and the counter goes on.
    CallBuiltIn("tile_delete", {10000001});
    CallBuiltIn("tile_delete", {10000002});
    EXPECT_EQ(CallBuiltIn("tile_get_count").Real(), 0);
    // Once the last tile is gone the list also gives back its memory, and does not just drop to
    // length 0.
    EXPECT_EQ(room_.tiles.capacity(), 0u);
    // Ids of deleted tiles are not used again: the counter stood at 10000002, so the next is
    // 10000003.
    EXPECT_EQ(Add(0, 0, 0), 10000003);
}

TEST_F(TileTest, LayerFindTakesLeftAndTopEdgesAndTheNearestCentre)
{
    const double a = Add(100, 100, 5); // covers [100, 110) x [100, 110)
    struct Case
    {
        const char* what;
        double x, y;
        double found;
    };
    // The tile covers its left and top edges but not its right and bottom ones, so tiles laid side
    // by side never both claim the border between them.
    const Case cases[] = {
        {"left edge", 100, 105, a},   {"top edge", 105, 100, a},     {"inside", 109.5, 109.5, a},
        {"right edge", 110, 105, -1}, {"bottom edge", 105, 110, -1}, {"left of it", 99.9f, 105, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallBuiltIn("tile_layer_find", {5, c.x, c.y}).Real(), c.found) << c.what;
    EXPECT_EQ(CallBuiltIn("tile_layer_find", {5.5, 105, 105}).Real(), -1); // depth must match exactly

    // A tile whose right edge meets a's left edge is not under that edge; a nearer centre wins outright.
    const double b = Add(90, 100, 5);
    EXPECT_EQ(CallBuiltIn("tile_layer_find", {5, 105, 105}).Real(), a);
    // Tile b covers 90 up to but not including 100, so at x 100 only a is hit, although both
    // centres, 95 and 105, are 5 away.
    EXPECT_EQ(CallBuiltIn("tile_layer_find", {5, 100, 105}).Real(), a);
    EXPECT_EQ(CallBuiltIn("tile_layer_find", {5, 99, 105}).Real(), b);
    // Overlapping tiles whose centres (105 and 109) are equally far from x 107: the lower index wins.
    const double c = Add(104, 100, 5);
    EXPECT_EQ(CallBuiltIn("tile_layer_find", {5, 107, 105}).Real(), a);
    // At 107.5 the centres are 2.5 and 1.5 away, so the later tile wins because it is nearer; the
    // index matters only for a tie.
    EXPECT_EQ(CallBuiltIn("tile_layer_find", {5, 107.5, 105}).Real(), c);

    // Of the three tiles only a covers this point: b ends just before 100 and c begins at 104. So
    // b must survive.
    CallBuiltIn("tile_layer_delete_at", {5, 100, 105});
    EXPECT_EQ(CallBuiltIn("tile_exists", {a}).Real(), 0);
    EXPECT_EQ(CallBuiltIn("tile_exists", {b}).Real(), 1);
}

TEST_F(TileTest, LayersActOnExactDepthsAndTheSortPutsTheDeepestFirst)
{
    const double shallow = Add(0, 0, 10);
    const double deep = Add(0, 0, 1000);
    // Half a unit deeper than its neighbours, to show that the layer calls compare the exact depth
    // and do not round it.
    const double between = Add(0, 0, 1000.5);
    const double deepToo = Add(0, 0, 1000);

    CallBuiltIn("tile_layer_hide", {1000});
    EXPECT_EQ(CallBuiltIn("tile_get_visible", {deep}).Real(), 0);
    EXPECT_EQ(CallBuiltIn("tile_get_visible", {between}).Real(), 1);
    // The shift is added to the position, and the tiles stood at 0, 0, so they land at 3, -4.
    CallBuiltIn("tile_layer_shift", {1000, 3, -4});
    EXPECT_EQ(CallBuiltIn("tile_get_x", {deepToo}).Real(), 3);
    EXPECT_EQ(CallBuiltIn("tile_get_y", {deepToo}).Real(), -4);

    EXPECT_EQ(Ids(CallBuiltIn("tile_get_ids_at_depth", {1000})), (std::vector<double>{deep, deepToo}));
    // When the room has tiles but none at this depth, the answer is an array with a single 0, not
    // an empty one. A room without tiles answers undefined instead.
    EXPECT_EQ(Ids(CallBuiltIn("tile_get_ids_at_depth", {7})), (std::vector<double>{0}));

    room_.SortTilesByDepth();
    // Larger depths come first, and the two tiles at 1000 keep the order in which they were added.
    EXPECT_EQ(Ids(CallBuiltIn("tile_get_ids")), (std::vector<double>{between, deep, deepToo, shallow}));
    EXPECT_EQ(CallBuiltIn("tile_get_id", {0}).Real(), between);
    // Four tiles have the indices 0 to 3, so 4 is past the end.
    EXPECT_EQ(CallBuiltIn("tile_get_id", {4}).Real(), -1);

    // Moves both tiles from depth 1000 to 5, after which deleting layer 5 removes exactly those
    // two and leaves 1000.5 and 10 alone.
    CallBuiltIn("tile_layer_depth", {1000, 5});
    CallBuiltIn("tile_layer_delete", {5});
    EXPECT_EQ(Ids(CallBuiltIn("tile_get_ids")), (std::vector<double>{between, shallow}));
}

TEST_F(TileTest, IdListsWithoutTilesAnswerNothing)
{
    // The name goes with the number of arguments the call is to be given, since only the second
    // function takes a depth.
    const struct
    {
        const char* name;
        int argc;
    } calls[] = {{"tile_get_ids", 0}, {"tile_get_ids_at_depth", 1}};
    for (const auto& [name, argc] : calls)
    {
        int index = -1;
        ASSERT_TRUE(Function_Find(name, &index));
        HeldValue depth(0);
        ScriptValue* args[] = {&depth};
        HeldValue result;
        // The argument array is the same for both functions; argc decides whether the depth in it
        // counts.
        Function_CallByIndex(nullptr, nullptr, result, argc, index, args);
        EXPECT_EQ(result.kind, VALUE_KIND_UNDEFINED) << name;
    }
}

} // namespace
