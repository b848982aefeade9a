// A plant's growth factor eases towards its body's stock while the lander
// gathers, and towards full size while Planet X grows until the flight is
// cleared; the drawn size shows the factor from before the easing.

#include <gtest/gtest.h>

#include "tests/game/bodies/SurfaceHarness.h"

namespace
{

class PlantFeaturesTest : public surfacetest::SurfaceHarness
{
};

TEST_F(PlantFeaturesTest, GrowthEasesOnlyWhileItsHelperExistsAndTheFlightRuns)
{
    struct Case
    {
        const char* name;
        double resource;
        double quantity;
        int helper; // an object whose instance exists during the call, or -1
        double completed;
        double growthBefore;
        double growthAfter;
    } cases[] = {
        // Two easings of a twentieth each towards quantity / 100.
        {"gathering", 3, 50, res::oGathering, 0, 1, 0.95125},
        {"gathering, flight cleared", 3, 50, res::oGathering, 1, 1, 0.95125},
        {"no gathering", 3, 50, -1, 0, 1, 1},
        {"growing on a gathered body", 3, 50, res::oGrowing, 0, 1, 1},
        // One easing of a 75th towards full size.
        {"Planet X growing", -1, 100, res::oGrowing, 0, 0.25, 0.26},
        {"Planet X cleared", -1, 100, res::oGrowing, 1, 0.25, 0.25},
        {"Planet X gathering", -1, 100, res::oGathering, 0, 0.25, 0.25},
    };
    CInstance* controller = Create(0, 0, res::oController);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Var(controller, InstanceVar("res_completed")) = ScriptValue::Real(c.completed);
        CInstance* body = MakePlanet(1, c.resource);
        SetField(body, "quantity", c.quantity);
        RunOn(body, res::SpawnFixed, 0.6, c.growthBefore, 0, res::oCactus);
        CInstance* plant = Instances(res::oCactus).back();
        CInstance* helper = c.helper < 0 ? nullptr : Create(0, 0, c.helper);

        RunOn(plant, res::ResourceAnimation);

        EXPECT_NEAR(Field(plant, "scale"), c.growthAfter, 1e-12);
        EXPECT_FLOAT_EQ(Number(plant, "image_xscale"), 0.6 * c.growthBefore);
        EXPECT_FLOAT_EQ(Number(plant, "image_yscale"), 0.6 * c.growthBefore);
        if (helper != nullptr) CallBuiltIn("instance_destroy", {}, helper);
        CallBuiltIn("instance_destroy", {}, plant);
        CallBuiltIn("instance_destroy", {}, body);
    }
}

} // namespace
