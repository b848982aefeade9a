// Builds the menu's scene at the planet anchor and goes: a turning home
// planet with its cities, the drifting nebulae, and a sun with its flare
// above the planet and a little to its left.

#include <array>

#include "core/WithIterator.h"
#include "game/GameUnit.h"

namespace
{
// The spawner's scale against the layout's.
constexpr double kSceneScale = 1.18;
constexpr double kPlanetTurn = -0.015;
// The sun and its flare sit this far left of and above the planet, before scaling.
constexpr double kMenuSunLeft = 192.5;
constexpr double kMenuSunAbove = 580;

struct City
{
    double angle;
    int feature;
};
// The near cities first, then the distant ones.
constexpr std::array<City, 14> kCities{{
    {120, res::oCity1},
    {53, res::oCity2},
    {32, res::oCity3},
    {160, res::oCity4},
    {335, res::oCity5},
    {240, res::oCity6},
    {280, res::oCity7},
    {49, res::oCityDist1},
    {115, res::oCityDist2},
    {149, res::oCityDist3},
    {22, res::oCityDist4},
    {200, res::oCityDist5},
    {285, res::oCityDist6},
    {240, res::oCityDist7},
}};

void BuildPlanet(CInstance*& self, CInstance*& other, int planet, double scale)
{
    WithInstances(self, other, planet,
                  [&]
                  {
                      Run(res::PlanetInitBase, self, other, 5 * scale, 0, 25, 7, 18, 500, 500, 500, -3);
                      Run(res::PlanetArt, self, other, res::oPlanetA, res::oAtmoSunsetBrown);
                      Var(self, var::rot) = ScriptValue::Real(kPlanetTurn);
                      for (const City& city : kCities)
                          Run(res::SpawnFixed, self, other, scale, 1, city.angle, city.feature);
                  });
}

} // namespace

void qbl_Object_oPlanetSpawnMenu_Create_0(CInstance* self, CInstance* other)
{
    const double scale = Real(GetOf(res::oMenu, var::dMult)) * kSceneScale;
    Var(self, var::dMult) = ScriptValue::Real(scale);
    const double atX = Real(Get(self, builtin::x)), atY = Real(Get(self, builtin::y));
    BuildPlanet(self, other, Int(Call(fn::instance_create, self, other, atX, atY, res::oPlanet)), scale);
    Call(fn::instance_create, self, other, atX, atY, res::oMenuNebulae);
    const double sunX = atX - kMenuSunLeft * scale, sunY = atY - kMenuSunAbove * scale;
    Call(fn::instance_create, self, other, sunX, sunY, res::oMenuSun);
    Call(fn::instance_create, self, other, sunX, sunY, res::oMenuSunFlare);
    Call(fn::instance_destroy, self, other);
}
