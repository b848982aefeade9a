// Collision with oPlanetMask (232): the lander on the land of a water world
// or of Planet X. Harvesting as on a planet (with the land's own rules), the
// start of Planet X's growing, the sea levels of the body, then the contact
// response.

#include "game/lander/LanderHarvest.h"
#include "game/lander/LanderShared.h"

namespace
{
const GameVar planet = InstanceVar("planet");
const GameVar resource = InstanceVar("resource");
const GameVar quantity = InstanceVar("quantity");
const GameVar sizex = InstanceVar("sizex");
const GameVar sizey = InstanceVar("sizey");
const GameVar scale = InstanceVar("scale");
// The kinds whose collection lets Planet X's seas rise.
const GameVar kSeaKinds[] = {InstanceVar("res_ocean"), InstanceVar("res_tropical"),
                             InstanceVar("res_glacial")};
const FunctionNameRecord& instance_nearest = BuiltIn("instance_nearest");
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& place_meeting = BuiltIn("place_meeting");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");

constexpr double kPlanetX = -1;
constexpr double kBog = 5;
// Planet X's growing ends the flight this many steps after it starts.
constexpr double kGrowingSteps = 90;
// A gathered world's seas sink towards (quantity / 100 + base) / divisor of
// their size, eased over the given steps; Planet X's seas rise by the
// factor, eased twice over their steps.
constexpr double kSeaLevelBase = 12;
constexpr double kSeaLevelDivisor = 13.5;
constexpr double kSeaSinkSteps = 400;
constexpr double kSeaRise = 1.065;
constexpr double kSeaRiseSteps = 200;

bool Exists(CInstance* self, int target)
{
    return Truth(Call(instance_exists, self, self, target));
}

bool SeaKindCollected()
{
    for (GameVar kind : kSeaKinds)
        if (RealEq(NumOf(res::oController, kind), 1)) return true;
    return false;
}

// Resting on Planet X starts its growing and, some steps on, the flight's end.
void StartGrowing(CInstance* self, CInstance* world)
{
    if (!RealEq(Real(Get(self, speed)), 0) || !RealEq(Num(world, resource), kPlanetX) ||
        Exists(self, res::oGrowing))
        return;
    Set(self, alarm, kGrowingSteps, 11);
    Call(instance_create, self, self, Get(self, xVar), Get(self, yVar), res::oGrowing);
}

// On a sea of the body (self the sea): drawn at its level, which sinks as its
// world is gathered (bog worlds keep theirs) and rises on Planet X while it
// grows with a sea kind collected.
void MoveSeaLevel(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, Num(self, sizex) * Num(self, scale));
    Set(self, image_yscale, Num(self, sizey) * Num(self, scale));
    const int world = Int(Var(self, planet));
    const double code = NumOf(world, resource);
    if (RealGt(code, 0) && !RealEq(code, kBog) && Exists(self, res::oGathering))
        Run(res::EaseAnim, self, other, Var(self, scale),
            (NumOf(world, quantity) / 100 + kSeaLevelBase) / kSeaLevelDivisor, kSeaSinkSteps);
    if (RealEq(code, kPlanetX) && SeaKindCollected() && Exists(self, res::oGrowing))
    {
        Run(res::EaseAnim, self, other, Var(self, scale), kSeaRise, kSeaRiseSteps);
        Run(res::EaseAnim, self, other, Var(self, scale), kSeaRise, kSeaRiseSteps);
    }
}

} // namespace

void qbl_Object_oLander_Collision_232(CInstance* self, CInstance* other)
{
    Var(self, planet) =
        Call(instance_nearest, self, other, Get(self, xVar), Get(self, yVar), res::oPlanetWater);
    CInstance* world = Instance_FindById(Int(Var(self, planet)));
    // Land with no water world left in the room has nothing to pay or score.
    if (world == nullptr) return;
    if (RealLe(Real(Get(self, speed)), kHarvestSpeed))
    {
        Lander_TakeStocks(self, world, LandingGround::WaterWorld);
        Lander_GatherResource(self, world, LandingGround::WaterWorld);
    }
    StartGrowing(self, world);
    const UnitValue worldId = Var(self, planet);
    WithInstances(self, other, res::oWater,
                  [&]
                  {
                      if (Truth(Call(place_meeting, self, other, Get(self, xVar), Get(self, yVar), worldId)))
                          MoveSeaLevel(self, other);
                  });
    Lander_Contact(self, other, world, LandingGround::WaterWorld);
}
