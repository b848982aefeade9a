// Harvesting while the lander rests: the stocks it takes from a planet or a
// water world's land, the half-way and exhausted payouts of each, and the
// inventory the acquired kinds are filed into.

#include "game/lander/LanderHarvest.h"
#include "core/ScriptArray.h"
#include "tests/game/lander/LanderFixture.h"
#include "tests/game/support/ScriptSpy.h"

// Plays out harvesting by calling the lander's planet contact, or the stock and resource functions
// behind it, once for each step of rest. Stocks move from the planet's variables to the
// controller's, while the planet's quantity runs down and triggers one payout half-way and another
// at the end. Payouts show up in globals, res_ variables, the inventory array and the scripts
// caught by the spy. SetUp must run before any of this, since it creates the controller, planet
// and lander that the helpers use.
void qbl_Object_oLander_Collision_229(CInstance* self, CInstance* other);

namespace
{

using gametest::ScriptSpy;
using landertest::LanderFixture;

class LanderHarvestTest : public LanderFixture
{
  protected:
    void SetUp() override
    {
        // The base set-up comes first because it creates the controller the following lines write
        // to.
        LanderFixture::SetUp();
        for (const char* stock : {"maxfuel", "maxoxygen"})
            SetVar(controller, stock, 250);
        for (const char* zeroed : {"fuelalpha", "o2alpha", "alienstinger", "res_desert", "res_humans"})
            SetVar(controller, zeroed, 0);
        for (const char* name : {"resources", "humans"})
            SetGlobal(name, 0.0);
        planet = PlacePlanet(kStartX, kStartY + 400, 256, 1000);
        SetVar(planet, "harvested", 0);
        // The planet starts without stocks, so a test sees only the stock it adds itself.
        for (const char* stock : {"fuel", "oxygen", "hull"})
            SetVar(planet, stock, 0);
        lander = PlaceLander();
        Set(lander, BuiltInVar("speed"), 0.0);
    }
    // Contact steps at rest on the planet.
    void Rest(int steps, CInstance* on = nullptr)
    {
        // Only the contact event runs, not a room step, so alarms do not count down and effects do
        // not age between these contacts.
        for (int k = 0; k < steps; ++k)
            qbl_Object_oLander_Collision_229(lander, on != nullptr ? on : planet);
    }
    static ScriptValue& Array(const char* name) { return ::Global(GlobalVar(name)); }
    static std::string Cell(const char* array, int row)
    {
        // Rows lie one after another in a single flat index, ARRAY_ROW_WIDTH apart, so this reads
        // the first column of the row.
        const char* text = Array(array)[row * ARRAY_ROW_WIDTH].GetText();
        // A std::string cannot be built from a null pointer, so a cell without text gets a marker
        // that shows up in a failed comparison.
        return text != nullptr ? text : "<not a text>";
    }
    CInstance* planet = nullptr;
    CInstance* lander = nullptr;
    ScriptSpy spy{"Play",
                  "PlayVariants",
                  "DialogFirstResourcePart",
                  "DialogFirstResourceAll",
                  "DialogFirstRescueAll",
                  "CheckAliens"};
};

TEST_F(LanderHarvestTest, StocksFlowIntoTheControllersTanks)
{
    struct Case
    {
        const char* stock;
        LandingGround ground;
        double tank, maximum, planetStock;
        // The tank is read after each of two calls, the planet's stock after both. With a hull of
        // 249.8 and a maximum of 250, the second call takes nothing and 9.5 remain. With a maximum
        // of 300 the hull still stops at 250, but the planet pays 0.5 again and is left with 9.
        double afterOne, afterTwo, planetLeft;
    } cases[] = {
        {"fuel", LandingGround::Planet, 250, 250, 10, 251, 251, 9},        // a full tank takes one more
        {"oxygen", LandingGround::Planet, 250, 250, 10, 252, 252, 8},      // likewise, by two
        {"hull", LandingGround::Planet, 249.8, 250, 10, 250, 250, 9.5},    // cut back from 250.3
        {"hull", LandingGround::Planet, 249.8, 300, 10, 250, 250, 9},      // never above 250
        {"fuel", LandingGround::Planet, 100, 250, 1.5, 101, 102, 0},       // the last half paid out whole
        {"oxygen", LandingGround::WaterWorld, 249, 250, 10, 249, 249, 10}, // land keeps below the maximum
        {"oxygen", LandingGround::WaterWorld, 240, 250, 10, 242, 244, 6},
        {"fuel", LandingGround::WaterWorld, 249, 250, 10, 250, 250, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stock << " from " << c.tank << " of " << c.maximum);
        const std::string maximum = std::string("max") + c.stock;
        SetVar(controller, c.stock, c.tank);
        SetVar(controller, maximum.c_str(), c.maximum);
        SetVar(planet, c.stock, c.planetStock);
        Lander_TakeStocks(lander, planet, c.ground);
        EXPECT_DOUBLE_EQ(Stock(c.stock), c.afterOne);
        Lander_TakeStocks(lander, planet, c.ground);
        EXPECT_DOUBLE_EQ(Stock(c.stock), c.afterTwo);
        EXPECT_DOUBLE_EQ(GetVar(planet, c.stock), c.planetLeft);
        // Emptying this stock and filling the tank again keeps it out of the next case, which
        // tests another one.
        SetVar(planet, c.stock, 0);
        SetVar(controller, c.stock, 250);
        SetVar(controller, maximum.c_str(), 250);
    }
    // All those calls ran without a room step, and together they leave one live ring rather than
    // one each.
    EXPECT_EQ(Count(res::oGatherRing), 1);
}

TEST_F(LanderHarvestTest, OnlyANearlyRestingLanderHarvests)
{
    SetVar(lander, "diff", 0);
    SetVar(planet, "fuel", 10);
    SetVar(controller, "fuel", 100);
    // 0.3 is too fast and takes nothing, while 0.25 is just slow enough. The totals below are
    // therefore those of a single contact: one unit of fuel and 0.25 of quantity.
    for (double speed : {0.3, 0.25})
    {
        Set(lander, BuiltInVar("speed"), speed);
        qbl_Object_oLander_Collision_229(lander, planet);
    }
    EXPECT_EQ(Stock("fuel"), 101);
    EXPECT_EQ(GetVar(planet, "quantity"), 99.75);
}

TEST_F(LanderHarvestTest, AFullTankFlashesOnPlanetsOnly)
{
    // An alarm of -1 is switched off, so a value of 10 later can only come from the flash.
    controller->SetAlarm(6, -1);
    SetVar(planet, "fuel", 10);
    Lander_TakeStocks(lander, planet, LandingGround::WaterWorld);
    EXPECT_EQ(Stock("fuelalpha"), 0);
    SetVar(controller, "fuel", 250);
    Lander_TakeStocks(lander, planet, LandingGround::Planet);
    EXPECT_EQ(GetVar(lander, "canpulsefuel"), 1);
    EXPECT_EQ(Stock("fuelalpha"), 0.75);
    EXPECT_EQ(controller->GetAlarm(6), 10);
    // With the alarm already running, another full-tank contact must leave it at 4 and not start
    // it over at 10.
    controller->SetAlarm(6, 4);
    Lander_TakeStocks(lander, planet, LandingGround::Planet);
    EXPECT_EQ(controller->GetAlarm(6), 4);
}

TEST_F(LanderHarvestTest, AResourcePlanetPaysHalfWayAndWhenExhausted)
{
    SetVar(planet, "resource", 2);
    // Each contact takes 0.25 of the 100 units, so 199 leave 50.25 and the 200th reaches 50, the
    // half-way payout.
    Rest(199);
    EXPECT_EQ(GetVar(planet, "harvested"), 0);
    Rest(1);
    EXPECT_EQ(GetVar(planet, "harvested"), 1);
    EXPECT_EQ(Stock("res_desert"), 1);
    EXPECT_EQ(GlobalNumber("resources"), 1);
    EXPECT_EQ(GlobalNumber("points"), 5000);
    // Resource code 2 files the item of row 1, one row below its code; the colony test has code 13
    // and row 12.
    EXPECT_EQ(Cell("inventory", 0), Cell("items", 1));
    EXPECT_EQ(Count(res::oPlanetRing), 1);
    EXPECT_EQ(spy.Names(), (std::vector<std::string>{"PlayVariants", "DialogFirstResourcePart"}));

    spy.Clear();
    // 200 more contacts use up the other 50 units. The final payout adds 1500 to the 5000 points
    // already there.
    Rest(200);
    EXPECT_EQ(GetVar(planet, "resource"), 0);
    EXPECT_EQ(GlobalNumber("points"), 6500);
    EXPECT_EQ(GlobalNumber("threat"), 1);
    EXPECT_EQ(Stock("alienstinger"), 1);
    EXPECT_EQ(Count(res::oGathering), 0);
    EXPECT_EQ(spy.Names(), (std::vector<std::string>{"Play", "DialogFirstResourceAll", "CheckAliens"}));

    spy.Clear();
    // The resource code is now 0, and further contacts must neither pay nor run a script.
    Rest(50);
    EXPECT_EQ(GlobalNumber("points"), 6500);
    EXPECT_TRUE(spy.Names().empty());
}

TEST_F(LanderHarvestTest, ColoniesAreRescuedAndOnlyTheFirstFilesItsSurvivors)
{
    SetVar(planet, "resource", 13);
    Rest(200);
    // A colony pays no points half-way, though harvested is set just as for other resources.
    EXPECT_EQ(GlobalNumber("points"), 0);
    EXPECT_EQ(GetVar(planet, "harvested"), 1);
    Rest(200);
    EXPECT_EQ(GlobalNumber("points"), 5000);
    EXPECT_EQ(GlobalNumber("humans"), 1);
    EXPECT_EQ(Stock("res_humans"), 1);
    EXPECT_EQ(GlobalNumber("threat"), 0);
    EXPECT_EQ(Cell("inventory", 0), Cell("items", 12));
    EXPECT_EQ(spy.Count("Play"), 0);

    CInstance* second = PlacePlanet(kStartX + 2000, kStartY, 256, 1000);
    SetVar(second, "resource", 13);
    SetVar(second, "harvested", 0);
    Rest(400, second);
    EXPECT_EQ(GlobalNumber("humans"), 2);
    // The second rescue still raises the number of humans, but the next inventory row stays empty.
    EXPECT_EQ(Cell("inventory", 1), "");
}

TEST_F(LanderHarvestTest, LiftingOffPausesTheHarvest)
{
    SetVar(planet, "resource", 2);
    // 280 contacts take 70 units and leave 30, which is worth another 120 contacts.
    Rest(280);
    EXPECT_DOUBLE_EQ(GetVar(planet, "quantity"), 30);
    // Removing the marker stands in for the lift-off, and the step after it lets the room delete
    // the marker. Progress must survive in the planet's quantity: 119 more contacts leave 0.25 and
    // the 120th finishes.
    for (CInstance* marker : Instances(res::oGathering))
        CallBuiltIn("instance_destroy", {}, marker, marker);
    Steps(1);
    Rest(119);
    EXPECT_EQ(GetVar(planet, "resource"), 2);
    Rest(1);
    EXPECT_EQ(GetVar(planet, "resource"), 0);
}

TEST_F(LanderHarvestTest, ALandGivesItsResourceForAnyCodeAndMarksTheKindSpent)
{
    CInstance* world = Place(res::oPlanetWater, kStartX, kStartY + 400);
    SetVar(world, "resource", 4);
    SetVar(world, "mass", 0);
    SetVar(world, "quantity", 100);
    SetVar(world, "harvested", 0);
    for (int k = 0; k < 200; ++k)
        Lander_GatherResource(lander, world, LandingGround::WaterWorld);
    EXPECT_EQ(Stock("res_glacial"), 1);
    EXPECT_EQ(GlobalNumber("points"), 5000);
    // Stops the test here if there is no ring, since the next line reads the first entry of the
    // list.
    ASSERT_EQ(Count(res::oPlanetRing), 1);
    EXPECT_FLOAT_EQ(Instances(res::oPlanetRing)[0]->image_alpha, 0.75f);
    for (int k = 0; k < 200; ++k)
        Lander_GatherResource(lander, world, LandingGround::WaterWorld);
    // The half-way payout set res_glacial to 1; exhausting the world raises it to 2, the mark of a
    // spent kind.
    EXPECT_EQ(Stock("res_glacial"), 2);
    EXPECT_EQ(GlobalNumber("points"), 6500);
    EXPECT_EQ(GlobalNumber("threat"), 1);

    // Later contact steps on the spent world pay nothing more.
    for (int k = 0; k < 20; ++k)
        Lander_GatherResource(lander, world, LandingGround::WaterWorld);
    EXPECT_EQ(GlobalNumber("points"), 6500);
    EXPECT_EQ(GlobalNumber("threat"), 1);
    EXPECT_EQ(spy.Count("DialogFirstResourceAll"), 1);
}

TEST_F(LanderHarvestTest, ItemPickupFillsTheFirstEmptyCell)
{
    auto pickup = [&](const char* text) { ::Run(res::ItemPickup, lander, lander, text); };
    pickup("a");
    pickup("b");
    EXPECT_EQ(Cell("inventory", 1), "b");
    // The counter is left on the calling instance and ends at 15, one past the last row, although
    // row 1 was the one filled.
    EXPECT_EQ(GetVar(lander, "i"), 15);

    // A number in row 2 must count as taken, so the next pickup goes on to row 3.
    ScriptValue::SetIndexed(Array("inventory"), ScriptValue::Real(0), 2 * ARRAY_ROW_WIDTH);
    pickup("c");
    EXPECT_EQ(Cell("inventory", 3), "c"); // a number 0 is not an empty cell
    for (int k = 4; k <= 14; ++k)
        pickup("full");
    // Rows 0 to 14 are all taken by now, so this text finds no cell and must not replace one.
    pickup("lost");
    for (int k = 0; k <= 14; ++k)
        EXPECT_NE(Cell("inventory", k), "lost");
}

TEST_F(LanderHarvestTest, MarkersEndWhenTheLanderLiftsOffOrIsGone)
{
    for (int marker : {res::oGathering, res::oGrowing})
    {
        SCOPED_TRACE(marker);
        SetVar(lander, "landed", 1);
        Place(marker, 0, 0);
        Steps(1);
        EXPECT_EQ(Count(marker), 1);
        SetVar(lander, "landed", 0);
        Steps(1);
        EXPECT_EQ(Count(marker), 0);
    }
    // The lander counts as landed again, so only its disappearance can end the marker this time.
    SetVar(lander, "landed", 1);
    Place(res::oGrowing, 0, 0);
    CallBuiltIn("instance_destroy", {}, lander, lander);
    Steps(1);
    EXPECT_EQ(Count(res::oGrowing), 0);
}

} // namespace
