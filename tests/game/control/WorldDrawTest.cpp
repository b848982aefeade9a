// The flight controller's drawing in the room: which planets get an
// indicator and with which sprite, and the landed readout's bars.

#include <vector>

#include "tests/game/control/FlightControllerFixture.h"
#include "tests/support/DrawRecorder.h"

// Calls the controller's Draw event directly and checks the draw calls it issues, so no frame runs
// and nothing else draws. SetUp enters a flight, adds a lander and deactivates the flight's own
// planets; each test then adds planets with known values. Draw() records one run of the event, and
// the tests compare sprites, positions and bar widths. Planets are deactivated again after each
// table row, because the indicator checks count the calls exactly.
void qbl_Object_oController_Draw_0(CInstance* self, CInstance* other);

namespace
{

// A planet gets an indicator only when its landdist is below this: 2199 shows one and 2200 does
// not. The readout test uses the value itself as a distance to keep indicators out.
constexpr double kScanThreshold = 2200;

class WorldDrawTest : public gametest::FlightControllerTest
{
  protected:
    void SetUp() override
    {
        FlightControllerTest::SetUp();
        EnterFlight();
        GiveCreationValues();
        SetCtl("uivisible", 1);
        SetCtl("scanThreshold", kScanThreshold);
        lander_ = AddLander();
        // The flight's own planets could draw indicators of their own and upset the exact counts,
        // so only those from AddPlanet stay active.
        for (CInstance* planet : Instances(res::oPlanetParent))
            CallBuiltIn("instance_deactivate_object", {planet->id});
    }

    // A planet far outside the view, still to be landed on.
    CInstance* AddPlanet(double distance, double resource)
    {
        CallBuiltIn("instance_create", {9000, 9000, res::oPlanetParent});
        CInstance* planet = Instances(res::oPlanetParent).back();
        // These are the values the Draw event reads. They are written by hand because no step runs
        // between here and the drawing. A landscore of 0 would mark the planet as landed on and
        // suppress its indicator.
        for (const auto& [name, value] :
             {std::pair{"landscore", 100.0}, std::pair{"landdist", distance}, std::pair{"resource", resource},
              std::pair{"quantity", 100.0}, std::pair{"xx", 300.0}, std::pair{"yy", 200.0},
              std::pair{"inddist", 0.3}, std::pair{"dir", 45.0}})
            Of(planet, name) = ScriptValue::Real(value);
        return planet;
    }

    std::vector<DrawCall> Draw()
    {
        // The recorder must exist before the event runs. The calls are returned by value, so they
        // outlast it.
        DrawRecorder recorder;
        qbl_Object_oController_Draw_0(controller_, controller_);
        return recorder.Calls();
    }

    CInstance* lander_ = nullptr;
};

TEST_F(WorldDrawTest, NearPlanetsOutsideTheViewGetTheirKindsIndicator)
{
    // The sprite follows from resource: 0 gives the plain indicator, 5 and 13 the resource one, -2
    // and -3 the alien one, and -1 none even at close range.
    struct Case
    {
        double distance, resource;
        int sprite; // -1: none
    } cases[] = {
        {kScanThreshold, 0, -1},
        {kScanThreshold - 1, 0, res::sIndicator},
        {100, 5, res::sIndicatorResource},
        {100, 13, res::sIndicatorResource},
        {100, -2, res::sIndicatorAlien},
        {100, -3, res::sIndicatorAlien},
        {100, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " resource " << c.resource);
        CInstance* planet = AddPlanet(c.distance, c.resource);
        const std::vector<DrawCall> calls = Draw();
        if (c.sprite < 0)
        {
            EXPECT_TRUE(calls.empty());
        }
        else
        {
            ASSERT_EQ(calls.size(), 1u);
            // In order: sprite, image 0, the planet's xx and yy, inddist as both scales, dir as
            // the angle, then colour and alpha.
            const double expected[] = {double(c.sprite), 0, 300, 200, 0.3, 0.3, 45, 16777215, 1};
            ASSERT_EQ(calls[0].args.size(), std::size(expected));
            for (size_t k = 0; k < std::size(expected); ++k)
                EXPECT_EQ(calls[0].Number(k), expected[k]) << k;
        }
        CallBuiltIn("instance_deactivate_object", {planet->id});
    }
}

TEST_F(WorldDrawTest, PlanetsInsideTheViewOrLandedOnGetNone)
{
    CInstance* inside = AddPlanet(100, 0);
    const auto viewMiddle = [this](const char* start, const char* size) {
        return Real(Get(controller_, BuiltInVar(start), 0)) +
               Real(Get(controller_, BuiltInVar(size), 0)) * 0.5;
    };
    Set(inside, BuiltInVar("x"), viewMiddle("view_xview", "view_wview"));
    Set(inside, BuiltInVar("y"), viewMiddle("view_yview", "view_hview"));
    CInstance* landedOn = AddPlanet(100, 0);
    Of(landedOn, "landscore") = ScriptValue::Real(0);
    EXPECT_TRUE(Draw().empty());
    // Moving the planet back out of the view makes it qualify for an indicator again, so the empty
    // result now rests on uivisible alone.
    SetCtl("uivisible", 0);
    Set(inside, BuiltInVar("x"), 9000.0);
    EXPECT_TRUE(Draw().empty());
}

TEST_F(WorldDrawTest, LandedReadoutShowsHealthAndHarvest)
{
    // With resource 4 the first bar is as wide as quantity and the second is 100 - quantity. With
    // 13 there is only the second, 100 - 30 = 70, in a different frame, and with 0 nothing is
    // drawn.
    struct Case
    {
        double resource, quantity;
        std::vector<std::pair<int, double>> bars; // sprite and width, in order
    } cases[] = {
        {4, 100, {{res::sBarFrame, 100}, {res::sBarFrame, 100}, {res::sBar, 100}, {res::sBar, 0}}},
        {4, 0, {{res::sBarFrame, 100}, {res::sBarFrame, 100}, {res::sBar, 0}, {res::sBar, 100}}},
        {13, 30, {{res::sBarFrame2, 100}, {res::sBar, 70}}},
        {0, 100, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resource);
        CInstance* planet = AddPlanet(kScanThreshold, c.resource);
        Of(planet, "quantity") = ScriptValue::Real(c.quantity);
        Of(lander_, "landed") = ScriptValue::Real(1);
        Of(lander_, "planet") = ScriptValue::Real(planet->id);
        std::vector<std::pair<int, double>> bars;
        // Argument 0 is the sprite and argument 4 the width. Other draw calls of the readout are
        // passed over.
        for (const DrawCall& call : Draw())
            if (call.name == "draw_sprite_stretched") bars.emplace_back(Int(call.args.at(0)), call.Number(4));
        EXPECT_EQ(bars, c.bars);
        // The test sets the planet on the lander only, so the Draw event itself must have copied
        // the id to the controller.
        EXPECT_EQ(CtlNumber("planet"), planet->id);
        CallBuiltIn("instance_deactivate_object", {planet->id});
    }
}

} // namespace
