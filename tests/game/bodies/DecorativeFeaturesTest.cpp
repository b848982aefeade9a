// Decorative features show one sprite of their (weighted) series from the
// start; the city buildings and evergreens keep their object's sprite.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/game/bodies/SurfaceHarness.h"
#include "world/EventContext.h"

// The Create every piece of scenery shares.
void DecorativeFeature_Create(CInstance* self, CInstance* other);

namespace
{

// Creates scenery through the harness and checks the sprite each piece shows straight after its
// creation, with no step run in between. For the random series, SpriteCounts tallies many
// creations and the test compares the tally with the expected set and share. The last test calls
// the shared Create directly, with the global event object set by hand.
class DecorativeFeaturesTest : public surfacetest::SurfaceHarness
{
  protected:
    std::map<int, int> SpriteCounts(int object, int creations)
    {
        std::map<int, int> counts;
        for (int n = 0; n < creations; ++n)
        {
            CInstance* feature = Create(100, 100, object);
            // A sprite seen for the first time starts from 0, so the map holds only sprites that
            // really appeared.
            ++counts[static_cast<int>(Number(feature, "sprite_index"))];
            CallBuiltIn("instance_destroy", {}, feature);
        }
        return counts;
    }
};

TEST_F(DecorativeFeaturesTest, WeightedSeriesFavourTheirRepeatedSprites)
{
    struct Case
    {
        int object;
        int favoured;
        // The favoured sprite's part of all creations. For oHoodoo, one sprite counted three times
        // beside four counted once gives 3 of 7; oBrownRockDist has six equal sprites, hence 1 of
        // 6.
        double share;
        std::set<int> allowed;
    } cases[] = {
        {res::oHoodoo,
         res::sHoodoo5,
         3.0 / 7,
         {res::sHoodoo1, res::sHoodoo2, res::sHoodoo3, res::sHoodoo4, res::sHoodoo5}},
        {res::oFrondDist,
         res::sRainforestTree,
         1.0 / 3,
         {res::sFrondDist1, res::sFrondDist2, res::sFrondDist3, res::sFrondDist4, res::sRainforestTree}},
        {res::oBrownRockDist,
         res::sBrownRockDist1,
         1.0 / 6,
         {res::sBrownRockDist1, res::sBrownRockDist2, res::sBrownRockDist3, res::sBrownRockDist4,
          res::sBrownRockDist5, res::sBrownRockDist6}},
    };
    // Enough for a steady share: at 3/7 the standard deviation is about 0.013, so the tolerance of
    // 0.05 is nearly four of them.
    constexpr int kCreations = 1400;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object);
        const auto counts = SpriteCounts(c.object, kCreations);
        for (const auto& [sprite, count] : counts)
            EXPECT_TRUE(c.allowed.count(sprite)) << sprite;
        // With every counted sprite known to be allowed, equal sizes mean that each allowed one
        // appeared at least once.
        EXPECT_EQ(counts.size(), c.allowed.size());
        EXPECT_NEAR(counts.at(c.favoured) / double(kCreations), c.share, 0.05);
    }
}

TEST_F(DecorativeFeaturesTest, FeaturesWithoutACreateKeepTheirSprite)
{
    struct Case
    {
        int object, sprite;
    } cases[] = {
        {res::oCity1, res::sCity1}, {res::oCityDist7, res::sCityDist7}, {res::oEvergreen, res::sEvergreen}};
    for (const Case& c : cases)
        EXPECT_EQ(Number(Create(50, 50, c.object), "sprite_index"), c.sprite);
}

// A Create that finds no row for its object reports it and leaves the
// object's own sprite.
TEST_F(DecorativeFeaturesTest, AnObjectWithoutARowIsReportedAndKeepsItsSprite)
{
    CInstance* city = Create(50, 50, res::oCity1);
    // The direct call bypasses the normal event dispatch, so the test sets the event's object
    // itself and puts the old value back for whatever runs next.
    const int running = g_CurrentEventObject;
    g_CurrentEventObject = res::oCity1;
    DecorativeFeature_Create(city, city);
    g_CurrentEventObject = running;
    EXPECT_NE(LastReport().find("no row in its feature table"), std::string::npos) << LastReport();
    EXPECT_EQ(Number(city, "sprite_index"), res::sCity1);
}

} // namespace
