// The biome lists of a hand-made flight left before its first housekeeping
// alarm: the room's end frees them, and after the alarm has freed them the
// room's end frees nothing twice.

#include "tests/game/control/ControlTest.h"

namespace
{

class ControlReviewTest : public controltest::ControlTest
{
  protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        StartInMenu();
        SetGlobalReal("desktop", 1);
    }
    // The lowest free list handle: one above the last list still alive.
    int LowestFreeList()
    {
        const int handle = static_cast<int>(CallBuiltIn("ds_list_create", {}).Real());
        CallBuiltIn("ds_list_destroy", {handle});
        return handle;
    }
};

TEST_F(ControlReviewTest, LeavingAHandMadeFlightFreesItsBiomeListsWhetherOrNotHousekeepingHasRun)
{
    struct Case
    {
        int flight, room, stepsBeforeLeaving;
    };
    const Case cases[] = {{1, res::gameA, 30}, {3, res::gameC, 30}, {1, res::gameA, 130}};
    for (const Case& c : cases)
    {
        const int before = LowestFreeList();
        SetGlobalReal("game", c.flight);
        GoToRoomNow(c.room);
        Steps(c.stepsBeforeLeaving);
        GoToRoomNow(res::Menu);
        EXPECT_EQ(LowestFreeList(), before)
            << "flight " << c.flight << " left after " << c.stepsBeforeLeaving;
    }
}

} // namespace
