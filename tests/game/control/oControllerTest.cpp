// The in-flight controller: the flight's start and restart, the biome lists
// freed with the room, and the camera, fades and compass of its step.

#include "data/DsHandles.h"
#include "tests/game/control/ControlTest.h"

namespace
{

// Starts flights from the menu and checks the controller they produce: its start values, the biome
// lists it owns, and what single steps do to shake, zoom, compass and damage flag. Flights come up
// in two ways: Fly enters a room that makes its own controller, while FlyGenerated enters the
// generated flight's room and makes the controller by hand. The global game is set before the room
// change in both. List leaks are found by comparing ListsAlive before and after a flight.
class ControllerTest : public controltest::ControlTest
{
  protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        StartInMenu();
        // Set after the menu has started and before a flight room is entered, so it is in force
        // when the controller is created.
        SetGlobalReal("desktop", 1);
    }
    CInstance* Fly(int flight, int room)
    {
        // The flight number has to be in place before the room change, which creates the
        // controller.
        SetGlobalReal("game", flight);
        GoToRoomNow(room);
        return Instances(res::oController).at(0);
    }
    // The flight rooms' resource spawners strike entries from the lists of
    // the controller they find at room start; a controller made afterwards
    // shows the lists as its Create event makes them.
    CInstance* ControllerMadeAfterRoomStart()
    {
        // The room's own controller is still alive beside this one, so the new one is found by the
        // id just returned and not by its place in Instances.
        const HeldValue made = CallBuiltIn("instance_create", {16, 16, res::oController});
        return Instance_FindById(static_cast<int>(made.Real()));
    }
    std::vector<double> ListOf(CInstance* controller, const char* name)
    {
        std::vector<double> values;
        // The variable holds only a list handle; the entries are fetched through the list
        // functions.
        const double list = VarReal(controller, name);
        const int size = static_cast<int>(CallBuiltIn("ds_list_size", {list}).Real());
        for (int k = 0; k < size; ++k)
            values.push_back(CallBuiltIn("ds_list_find_value", {list, k}).Real());
        return values;
    }
    // Flight X's room with its controller made as the generation makes it,
    // once it has chosen the lander's start.
    CInstance* FlyGenerated()
    {
        SetGlobalReal("game", 4);
        GoToRoomNow(res::gameD);
        return MakeGeneratedController();
    }
    CInstance* MakeGeneratedController()
    {
        // The start position must be on the generation before the controller is created, since
        // nothing else supplies it here.
        for (CInstance* generation : Instances(res::oGenerationController))
        {
            SetVarReal(generation, "startx", 20000);
            SetVarReal(generation, "starty", 30000);
        }
        CallBuiltIn("instance_create", {16, 16, res::oController});
        // Taking the first instance relies on no other controller being alive, so after a restart
        // this may be called only once the old room has ended.
        return Instances(res::oController).at(0);
    }
    // The handle of a newly made list serves as the count: freed handles are used again, so with
    // no leak the next one comes out the same as before. The call leaves its own list allocated,
    // and a test that goes on afterwards must destroy it.
    int ListsAlive() { return static_cast<int>(CallBuiltIn("ds_list_create", {}).Real()); }
};

TEST_F(ControllerTest, FlightAStartsWithFullStocksTheLanderAndItsAlarms)
{
    CInstance* controller = Fly(1, res::gameA);
    for (const char* stock : {"hull", "fuel", "oxygen", "maxhull", "maxfuel", "maxoxygen"})
        EXPECT_EQ(VarReal(controller, stock), 250) << stock;
    ASSERT_EQ(Instances(res::oLander).size(), 1u);
    CInstance* lander = Instances(res::oLander).at(0);
    EXPECT_EQ(BuiltInReal(lander, "x"), 12000);
    EXPECT_EQ(BuiltInReal(lander, "y"), 40730);
    EXPECT_EQ(GlobalReal("total"), 10);
    EXPECT_EQ(GlobalReal("colonytotal"), 1);
    // Makes a second controller for the lists only. The checks further down still read the first
    // one.
    CInstance* listsAsMade = ControllerMadeAfterRoomStart();
    EXPECT_EQ(ListOf(listsAsMade, "ResourcePlanetsCold"),
              (std::vector<double>{res::oPlanetSpawnGlacial, res::oPlanetSpawnBog, res::oPlanetSpawnFungus,
                                   res::oPlanetSpawnOcean, res::oPlanetSpawnConifer}));
    EXPECT_EQ(ListOf(listsAsMade, "ResourcePlanetsHot"),
              (std::vector<double>{res::oPlanetSpawnDesert, res::oPlanetSpawnVolcanic,
                                   res::oPlanetSpawnTropical, res::oPlanetSpawnGrasslands,
                                   res::oPlanetSpawnRainforest, res::oPlanetSpawnBush}));
    // Pairs of alarm index and the count left on it right after entering the room, with no further
    // step run.
    const std::pair<int, double> alarms[] = {{0, 99}, {2, 10}, {4, 120}, {5, 1}, {8, 60}, {9, 160}};
    for (const auto& [alarm, armed] : alarms)
        EXPECT_EQ(BuiltInReal(controller, "alarm", alarm), armed) << alarm;
    EXPECT_EQ(VarReal(controller, "tutcompass"), 0);
    EXPECT_EQ(VarReal(controller, "scanThreshold"), 2200);
    EXPECT_EQ(VarReal(controller, "fadeOK"), 1);
    EXPECT_EQ(VarReal(controller, "i"), 15);
    // maxInvSlots is the index of the last row, not the number of rows: rows 0 to 14 make the
    // height of 15 checked below, and i is left at 15 as well.
    EXPECT_EQ(GlobalReal("maxInvSlots"), 14);
    const HeldValue inventory = Global("inventory");
    for (int row = 0; row <= 14; ++row)
        EXPECT_EQ(CallBuiltIn("array_get_2D", {inventory, row, 0}).Text(), "") << row;
    EXPECT_EQ(CallBuiltIn("array_height_2d", {inventory}).Real(), 15);
    const HeldValue items = Global("items");
    EXPECT_EQ(CallBuiltIn("array_get_2D", {items, 11, 0}).Text(),
              "Fungal Life:\r\nGigantic mushrooms and other\r\nspore-filled wonders!");
}

TEST_F(ControllerTest, TheFlightsDifferInTheirStartValues)
{
    // Unlike flight 1, these flights start with tutcompass already at 1 and with six cold entries
    // instead of five. They differ from each other in total, 10 against 12, and in invspace, 74
    // against 69.
    struct Case
    {
        int flight, room;
        double total, colonies, threshold, fadeOK, fadeSpeed, invspace, compass;
        size_t coldCount;
    } cases[] = {
        {2, res::gameB, 10, 3, 2200, 1, 0.005, 74, 1, 6},
        {3, res::gameC, 12, 3, 2200, 1, 0.005, 69, 1, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flight);
        CInstance* controller = Fly(c.flight, c.room);
        EXPECT_EQ(GlobalReal("total"), c.total);
        EXPECT_EQ(GlobalReal("colonytotal"), c.colonies);
        EXPECT_EQ(VarReal(controller, "scanThreshold"), c.threshold);
        EXPECT_EQ(VarReal(controller, "fadeOK"), c.fadeOK);
        EXPECT_EQ(VarReal(controller, "fadeSpeed"), c.fadeSpeed);
        EXPECT_EQ(VarReal(controller, "invspace"), c.invspace);
        EXPECT_EQ(VarReal(controller, "tutcompass"), c.compass);
        EXPECT_EQ(ListOf(ControllerMadeAfterRoomStart(), "ResourcePlanetsCold").size(), c.coldCount);
    }
}

TEST_F(ControllerTest, ARestartRefillsTheStocksAndClearsTheTallies)
{
    CInstance* controller = Fly(1, res::gameA);
    // Everything the restart should reset is first moved off its start value, or the checks would
    // pass without a reset.
    SetVarReal(controller, "hull", 10);
    for (const char* tally : {"points", "resources", "threat", "humans", "fuelcount"})
        SetGlobalReal(tally, 7);
    SetGlobalReal("undamaged", 0);
    CallBuiltIn("room_restart", {});
    Steps(1);
    // The restart replaces the controller, so the old pointer must not be used after the step.
    controller = Instances(res::oController).at(0);
    for (const char* stock : {"hull", "fuel", "oxygen"})
        EXPECT_EQ(VarReal(controller, stock), 250) << stock;
    for (const char* tally : {"points", "resources", "threat", "humans", "fuelcount"})
        EXPECT_EQ(GlobalReal(tally), 0) << tally;
    EXPECT_EQ(GlobalReal("undamaged"), 1);
}

TEST_F(ControllerTest, TheBiomeListsOfAGeneratedFlightAreFreedWhenItsRoomRestarts)
{
    const int before = ListsAlive();
    // Gives the probing list's handle back, so that the flight's lists start from the same point
    // as the count.
    CallBuiltIn("ds_list_destroy", {before});
    CInstance* controller = FlyGenerated();
    EXPECT_EQ(ListOf(controller, "ResourcePlanetsCold").size(), 6u);
    // The first flight and three restarts make four controllers with two lists each. If none were
    // freed the count would rise by 8; with each room end freeing its pair it rises by 2.
    for (int restart = 0; restart < 3; ++restart)
    {
        CallBuiltIn("room_restart", {});
        ASSERT_EQ(Steps(1), 1);
        // The restarted room makes no controller by itself, so each round needs a new one for its
        // end to have lists to free.
        MakeGeneratedController();
    }
    // Only the last controller's two lists are left.
    EXPECT_EQ(ListsAlive(), before + 2);
}

TEST_F(ControllerTest, TheBiomeListsOfAGeneratedFlightAreFreedWhenItIsLeftForTheMenu)
{
    const int before = ListsAlive();
    CallBuiltIn("ds_list_destroy", {before});
    CInstance* controller = FlyGenerated();
    EXPECT_EQ(ListOf(controller, "ResourcePlanetsCold").size(), 6u);
    GoToRoomNow(res::Menu);
    // Makes sure the flight was really left; otherwise the count below would say nothing about the
    // room's end.
    ASSERT_EQ(Int(Get(nullptr, BuiltInVar("room"))), res::Menu);
    EXPECT_EQ(ListsAlive(), before);
}

// A hand-made flight left before its first housekeeping alarm: the room's
// end frees the biome lists, and after the alarm has freed them the room's
// end frees nothing twice.
TEST_F(ControllerTest, LeavingAHandMadeFlightFreesItsBiomeListsWhetherOrNotHousekeepingHasRun)
{
    struct Case
    {
        int flight, room, stepsBeforeLeaving;
    };
    const Case cases[] = {{1, res::gameA, 30}, {3, res::gameC, 30}, {1, res::gameA, 130}};
    for (const Case& c : cases)
    {
        const int before = ListsAlive();
        CallBuiltIn("ds_list_destroy", {before});
        SetGlobalReal("game", c.flight);
        GoToRoomNow(c.room);
        Steps(c.stepsBeforeLeaving);
        GoToRoomNow(res::Menu);
        const int after = ListsAlive();
        // Removes the probing list before the next row takes its own starting count.
        CallBuiltIn("ds_list_destroy", {after});
        EXPECT_EQ(after, before) << "flight " << c.flight << " left after " << c.stepsBeforeLeaving;
    }
}

TEST_F(ControllerTest, ShakeDecaysAndIsClearedBelowATenth)
{
    CInstance* controller = Fly(2, res::gameB);
    // A shake of 0.1 ends at exactly 0 after one step instead of lingering as a small remainder,
    // while 10 only goes down to 9.8.
    SetVarReal(controller, "shake", 0.1);
    Steps(1);
    EXPECT_EQ(VarReal(controller, "shake"), 0);
    SetVarReal(controller, "shake", 10);
    Steps(1);
    EXPECT_DOUBLE_EQ(VarReal(controller, "shake"), 9.8);
}

TEST_F(ControllerTest, TheZoomEasesByAHundredFiftiethAndAfterAClearedFlightTowardOnePointSixFive)
{
    CInstance* controller = Fly(2, res::gameB);
    CInstance* lander = Instances(res::oLander).at(0);
    SetVarReal(lander, "distnear", 150);
    SetVarReal(lander, "zoomIn", 3);
    SetVarReal(lander, "zoomOut", 0.5);
    SetVarReal(controller, "currentzoom", 2);
    Steps(1);
    // That is 1.275, which lies between the zoomOut of 0.5 and the zoomIn of 3 set above. One step
    // then moves the zoom from 2 by -0.725 / 150, to about 1.9952.
    const double wanted = 0.0085 * 150;
    EXPECT_DOUBLE_EQ(VarReal(controller, "targetzoom"), wanted);
    EXPECT_DOUBLE_EQ(VarReal(controller, "currentzoom"), 2 + (wanted - 2) / 150);

    SetVarReal(controller, "res_completed", 1);
    // Put back to 2 so the second step can be worked out alone: 2 - 0.35 / 200 = 1.99825, whatever
    // the lander's distance asks for.
    SetVarReal(controller, "currentzoom", 2);
    Steps(1);
    EXPECT_DOUBLE_EQ(VarReal(controller, "currentzoom"), 2 + (1.65 - 2) / 200);
    // alarm12 is an ordinary variable of the controller, not a slot of the built-in alarm array,
    // which ends at 11.
    EXPECT_EQ(VarReal(controller, "alarm12"), 719);
}

TEST_F(ControllerTest, OnFlightATheCompassSwitchesOnAfter390Steps)
{
    CInstance* controller = Fly(1, res::gameA);
    // Both switches are checked on either side of their step: tutcompass2 is off after 369 and on
    // after 370, and tutcompass is off after 389 and on after 390.
    Steps(369);
    EXPECT_EQ(VarReal(controller, "tutcompass2"), 0);
    Steps(1);
    EXPECT_EQ(VarReal(controller, "tutcompass2"), 1);
    Steps(19);
    EXPECT_EQ(VarReal(controller, "tutcompass"), 0);
    Steps(1);
    EXPECT_EQ(VarReal(controller, "tutcompass"), 1);
}

TEST_F(ControllerTest, AHullLossClearsTheNoDamageFlagForGood)
{
    CInstance* controller = Fly(2, res::gameB);
    // One point below the full 250 is enough. The step in between lets the controller see the
    // loss, and the refill afterwards must not set the flag again.
    SetVarReal(controller, "hull", 249);
    Steps(1);
    SetVarReal(controller, "hull", 250);
    Steps(1);
    EXPECT_EQ(GlobalReal("undamaged"), 0);
}

} // namespace
