/*
 * Puts listed kinds of instances to sleep and wakes those that matter near the lander or the view.
 * The wake-ups have to follow the deactivation of the same kinds, which would otherwise undo them.
 * No state is kept here between calls: the reach is measured afresh from the lander and from view
 * 0 each time.
 */
#include "game/control/FarCulling.h"

#include "core/WithIterator.h"
#include "game/control/GameCompare.h"

const int kFirstPassKinds[4] = {res::oSpawnComet, res::oSpawnAsteroidField, res::oBlackHole,
                                res::oSpaceJunkHuge};
const int kSecondPassKinds[15] = {
    res::oPlanetParent, res::oPlanetMask, res::oPlanetArt,  res::oMoon,     res::oWater,
    res::oAtmoArt,      res::oObstacle,   res::oObstacleBG, res::oResource, res::oResourceX,
    res::oAlien,        res::oGun,        res::oGunBase,    res::oGunBase2, res::oSpaceJunkSingle};

namespace
{
constexpr double kSunReach = 4000;

} // namespace

void DeactivateKinds(CInstance* self, CInstance* other, std::span<const int> kinds)
{
    for (const int kind : kinds)
        Call(fn::instance_deactivate_object, self, other, kind);
}

void WakeJunkNearSun(CInstance*& self, CInstance*& other)
{
    // Inside the body self is the lander, so the distance runs from it to a sun. Without a lander
    // the body does not run and the junk stays as it was.
    WithInstances(self, other, res::oLander,
                  [&]
                  {
                      if (Below(Real(Call(fn::distance_to_object, self, other, res::oSun)), kSunReach))
                          Call(fn::instance_activate_object, self, other, res::oSpaceJunkHuge);
                  });
}

void WakeAsteroidBelt(CInstance* self, CInstance* other)
{
    Call(fn::instance_activate_object, self, other, res::oPlanet_AstBelt);
}

void WakeRegionAroundView(CInstance* self, CInstance* other)
{
    const double left = Real(Get(self, builtin::view_xview, 0));
    const double top = Real(Get(self, builtin::view_yview, 0));
    const double width = Real(Get(self, builtin::view_wview, 0));
    const double height = Real(Get(self, builtin::view_hview, 0));
    Call(fn::instance_activate_region, self, other, left - 1200, top - 1400, left + width + 1200,
         top + height + 600, true);
}
