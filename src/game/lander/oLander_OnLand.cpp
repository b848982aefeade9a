// Collision with oPlanetMask (232): the lander on the land of a water world
// or of Planet X. Harvesting as on a planet (with the land's own rules), the
// start of Planet X's growing, the sea levels of the body, then the contact
// response.

#include "game/lander/LanderHarvest.h"
#include "game/lander/LanderShared.h"

namespace
{
// The kinds whose collection lets Planet X's seas rise.
const GameVar kSeaKinds[] = {var::res_ocean, var::res_tropical, var::res_glacial};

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
    return Truth(Call(fn::instance_exists, self, self, target));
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
    if (!RealEq(Real(Get(self, builtin::speed)), 0) || !RealEq(Num(world, var::resource), kPlanetX) ||
        Exists(self, res::oGrowing))
        return;
    Set(self, builtin::alarm, kGrowingSteps, 11);
    Call(fn::instance_create, self, self, Get(self, builtin::x), Get(self, builtin::y), res::oGrowing);
}

// On a sea of the body (self the sea): drawn at its level, which sinks as its
// world is gathered (bog worlds keep theirs) and rises on Planet X while it
// grows with a sea kind collected.
void MoveSeaLevel(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_xscale, Num(self, var::sizex) * Num(self, var::scale));
    Set(self, builtin::image_yscale, Num(self, var::sizey) * Num(self, var::scale));
    const int world = Int(Var(self, var::planet));
    const double code = NumOf(world, var::resource);
    if (RealGt(code, 0) && !RealEq(code, kBog) && Exists(self, res::oGathering))
        Run(res::EaseAnim, self, other, Var(self, var::scale),
            (NumOf(world, var::quantity) / 100 + kSeaLevelBase) / kSeaLevelDivisor, kSeaSinkSteps);
    if (RealEq(code, kPlanetX) && SeaKindCollected() && Exists(self, res::oGrowing))
    {
        Run(res::EaseAnim, self, other, Var(self, var::scale), kSeaRise, kSeaRiseSteps);
        Run(res::EaseAnim, self, other, Var(self, var::scale), kSeaRise, kSeaRiseSteps);
    }
}

} // namespace

void qbl_Object_oLander_Collision_232(CInstance* self, CInstance* other)
{
    Var(self, var::planet) = Call(fn::instance_nearest, self, other, Get(self, builtin::x),
                                  Get(self, builtin::y), res::oPlanetWater);
    CInstance* world = Instance_FindById(Int(Var(self, var::planet)));
    // Land with no water world left in the room has nothing to pay or score.
    if (world == nullptr) return;
    if (RealLe(Real(Get(self, builtin::speed)), kHarvestSpeed))
    {
        Lander_TakeStocks(self, world, LandingGround::WaterWorld);
        Lander_GatherResource(self, world, LandingGround::WaterWorld);
    }
    StartGrowing(self, world);
    const UnitValue worldId = Var(self, var::planet);
    WithInstances(self, other, res::oWater,
                  [&]
                  {
                      if (Truth(Call(fn::place_meeting, self, other, Get(self, builtin::x),
                                     Get(self, builtin::y), worldId)))
                          MoveSeaLevel(self, other);
                  });
    Lander_Contact(self, other, world, LandingGround::WaterWorld);
}
