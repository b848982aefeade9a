// The choosers: ordinary planets at random or fixed, belt planets, and the
// resource spawners that place each biome of the controller's lists once.

#include <cmath>
#include <set>
#include <string>

#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PlanetHarness.h"

namespace
{

using gamevars::alarm;
using gamevars::xVar;
using gamevars::yVar;

// Creates choosers at one fixed spot and looks at the planet body each of them builds: its kind,
// its offset from the spot and its resource number. PlaceWith is the common step; it needs the
// body at once, without running any game steps. The resource tests add a controller whose cold and
// hot lists shrink as spawners use them up, so StartFlight has to come before any placing there.
// Random choices are repeated often enough to meet every kind.
constexpr double kSpotX = 370;
constexpr double kSpotY = 310;

class PlanetChoosersTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
        SetGlobal("game", 1.0);
    }

    // The planet body made last.
    CInstance* LastBody() const
    {
        CInstance* last = nullptr;
        // Asks for descendants of oPlanetParent, so every kind of body counts without being
        // listed. With none in the room the answer is null.
        for (CInstance* i = g_RunRoom->active.head; i != nullptr; i = i->next)
            if (Truth(CallBuiltIn("object_is_ancestor", {i->object_index, res::oPlanetParent})) &&
                (last == nullptr || i->id > last->id))
                last = i;
        return last;
    }

    // The first of the objects that has an instance, as an index into them.
    static int Which(std::initializer_list<int> objects)
    {
        int k = 0;
        for (int object : objects)
        {
            if (Count(object) > 0) return k;
            ++k;
        }
        // No listed object is in the room; the kinds test makes sure this never came up.
        return -1;
    }

    struct Offset
    {
        double x, y;
    };
    Offset PlaceWith(int chooser)
    {
        // Remembers the newest body, or -1 when there is none, so that an old body is not mistaken
        // for one the chooser made.
        const int before = LastBody() != nullptr ? LastBody()->id : -1;
        Create(chooser, kSpotX, kSpotY);
        CInstance* body = LastBody();
        EXPECT_NE(body, nullptr);
        // NAN makes the callers' checks fail as well, since no comparison such as NAN <= 100 is
        // true.
        if (body == nullptr || body->id == before) return {NAN, NAN};
        return {Number(body, xVar) - kSpotX, Number(body, yVar) - kSpotY};
    }
};

bool Whole(double v)
{
    return v == std::floor(v);
}

TEST_F(PlanetChoosersTest, OrdinaryAndBeltChoosersReachEveryKindWithinTheirSquare)
{
    const std::initializer_list<int> ordinaryArt = {
        res::oPlanetMagenta, res::oPlanetBlue,    res::oPlanetGold,  res::oWP5, res::oWP6,
        res::oWP3,           res::oPlanetGlacial, res::oPlanetOlive, res::oWP7, res::oWBog2,
        res::oPlanetReddish, res::oPlanetTeal,    res::oPlanetSepia};
    const std::initializer_list<int> beltArt = {res::oPlanetAqua, res::oPlanetViolet, res::oPlanetDark};
    const struct
    {
        const char* name;
        int chooser;
        double reach; // the largest offset either way
        bool wholeOffsets;
        std::initializer_list<int> kinds;
        // Ten draws for each kind: 130 for the 13 ordinary ones and 30 for the 3 of the belt.
        int draws;
    } cases[] = {
        {"random", res::oPlanetSpawnRandom, 100, true, ordinaryArt, 130},
        {"fixed", res::oPlanetSpawnFixed, 0, true, ordinaryArt, 130},
        {"belt, random", res::oPlanetSpawnAstBeltRandom, 100, false, beltArt, 30},
        {"belt, fixed", res::oPlanetSpawnAstBelt, 0, true, beltArt, 30},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::set<int> kinds;
        bool offCentre = false;
        for (int draw = 0; draw < c.draws; ++draw)
        {
            const Offset offset = PlaceWith(c.chooser);
            EXPECT_LE(std::fabs(offset.x), c.reach);
            EXPECT_LE(std::fabs(offset.y), c.reach);
            if (c.wholeOffsets)
            {
                EXPECT_TRUE(Whole(offset.x)) << offset.x;
                EXPECT_TRUE(Whole(offset.y)) << offset.y;
            }
            // Set once any offset has a fraction. It must happen for the random belt chooser and
            // must not for the others, which the last check of the case compares.
            offCentre = offCentre || !Whole(offset.x) || !Whole(offset.y);
            // One body per draw; this holds because the room is cleared after each.
            EXPECT_EQ(Count(res::oPlanetParent), 1);
            kinds.insert(Which(c.kinds));
            ClearRoom(res::oController);
        }
        // As many different results as there are kinds, none of them -1, means that each kind came
        // up.
        EXPECT_EQ(kinds.size(), c.kinds.size());
        EXPECT_EQ(kinds.count(-1), 0u);
        EXPECT_EQ(offCentre, !c.wholeOffsets);
    }
}

TEST_F(PlanetChoosersTest, BeltPlanetThreeHasTwoDarkMoons)
{
    Create(res::oPlanetSpawnAstBelt3, kSpotX, kSpotY);
    EXPECT_EQ(Instances(res::oMoonDark).size(), 2u);
    EXPECT_GT(Count(res::oSpaceJunk), 0);
}

TEST_F(PlanetChoosersTest, ChoosersWaitAndThenLeave)
{
    for (int chooser : {res::oPlanetSpawnRandom, res::oPlanetSpawnFixed, res::oPlanetSpawnAstBeltRandom,
                        res::oPlanetSpawnAstBelt})
    {
        CInstance* made = Create(chooser, kSpotX, kSpotY);
        EXPECT_EQ(Number(made, alarm, 11), 240);
    }
    // The alarm of 240 goes off on the 240th step: after 239 all four choosers are still there,
    // one step later none is.
    Steps(239);
    EXPECT_EQ(Count(res::oNodeParent), 4);
    Steps(1);
    EXPECT_EQ(Count(res::oNodeParent), 0);
}

class ResourceSpawnersTest : public PlanetChoosersTest
{
  protected:
    // A fresh controller with full lists for a flight. The generated
    // flights' lists are those of flight B; their controller would need the
    // generation controller, so it is made as flight B's.
    void StartFlight(double game)
    {
        // For flight 5 the controller is created under 2, and the real number is put back
        // afterwards so that the spawners read 5.
        SetGlobal("game", game < 4 ? game : 2.0);
        controller_ = Create(res::oController, 0, 0);
        SetGlobal("game", game);
    }

    // Places with n spawners of a kind; answers the resources of the bodies
    // they built, in order.
    std::vector<double> Place(int spawner, int n, double reach)
    {
        std::vector<double> placed;
        for (int k = 0; k < n; ++k)
        {
            SCOPED_TRACE(k);
            const Offset offset = PlaceWith(spawner);
            EXPECT_LE(std::fabs(offset.x), reach);
            EXPECT_LE(std::fabs(offset.y), reach);
            placed.push_back(Number(LastBody(), "resource"));
        }
        return placed;
    }

    double ListSize(const char* list)
    {
        // The controller's variable holds a list handle, so the length has to be asked from the
        // game's own function.
        return CallBuiltIn("ds_list_size", {Var(controller_, InstanceVar(list))}).Real();
    }

    // Filled by StartFlight; ListSize reads through it and cannot be called earlier.
    CInstance* controller_ = nullptr;
};

TEST_F(ResourceSpawnersTest, EachBiomeOnceThenOrdinaryPlanets)
{
    const struct
    {
        const char* name;
        double game;
        int spawner;
        int spawners;
        std::set<double> biomes;
        // Flights 1 and 2 scatter their bodies by up to 100, flights 4 and 5 put them exactly on
        // the spot.
        double reach;
    } cases[] = {
        {"cold, flight B", 2, res::oPlanetSpawnResourceCold, 6, {1, 3, 4, 5, 11, 12}, 100},
        {"cold, flight A", 1, res::oPlanetSpawnResourceCold, 5, {1, 4, 5, 11, 12}, 100},
        {"hot, flight X", 4, res::oPlanetSpawnResourceHot, 6, {2, 6, 7, 8, 9, 10}, 0},
        {"hot, flight Z", 5, res::oPlanetSpawnResourceHot, 6, {2, 6, 7, 8, 9, 10}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartFlight(c.game);
        const std::vector<double> placed = Place(c.spawner, c.spawners, c.reach);
        // There are as many spawners as biomes, so equal sets also prove that no biome came twice:
        // six bodies with six different numbers leave no room for a repeat.
        EXPECT_EQ(std::set<double>(placed.begin(), placed.end()), c.biomes);
        EXPECT_EQ(ListSize(c.spawner == res::oPlanetSpawnResourceCold ? "ResourcePlanetsCold"
                                                                      : "ResourcePlanetsHot"),
                  0);
        // With the list empty an ordinary planet comes.
        const std::vector<double> extra = Place(c.spawner, 1, c.reach);
        EXPECT_EQ(extra[0], 0);
        // The spawner keeps in planet the chooser it fell back on.
        EXPECT_EQ(Number(Instances(c.spawner).back(), "planet"), res::oPlanetSpawnFixed);
        // The used-up controller goes, and the next case makes one with full lists.
        CallBuiltIn("instance_destroy", {}, controller_, controller_);
        ClearRoom(res::oController);
    }
}

TEST_F(ResourceSpawnersTest, ColdAndHotListsAreApart)
{
    StartFlight(2);
    Place(res::oPlanetSpawnResourceCold, 6, 100);
    EXPECT_EQ(ListSize("ResourcePlanetsCold"), 0);
    // Six cold spawners have emptied their own list and left the hot one whole, so all six hot
    // biomes can still be placed.
    EXPECT_EQ(ListSize("ResourcePlanetsHot"), 6);
    const std::vector<double> hot = Place(res::oPlanetSpawnResourceHot, 6, 100);
    EXPECT_EQ(std::set<double>(hot.begin(), hot.end()), (std::set<double>{2, 6, 7, 8, 9, 10}));
}

} // namespace
