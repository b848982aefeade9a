// The resource spawners place each terraforming biome at most once a flight:
// each draws one biome spawner from the controller's cold or hot list of
// biomes not yet placed, places it and strikes it; with the list empty an
// ordinary planet comes instead.

#include "game/worldgen/PlanetSpawner.h"
#include "game/worldgen/RealCompare.h"

namespace
{
constexpr double kLastHandLaidFlight = 3;
constexpr double kHandLaidSquare = 200;

void PlaceResourcePlanet(CInstance* self, CInstance* other, GameVar list)
{
    Run(res::checkDistance, self, other);
    const bool handLaid = CompareReals(Real(Global(global::game)), kLastHandLaidFlight) <= 0;
    Var(self, var::randxy) = ScriptValue::Real(handLaid ? kHandLaidSquare : 0);
    Var(self, var::planetcount) =
        ScriptValue::Real(Real(Call(fn::ds_list_size, self, other, GetOf(res::oController, list))) - 1);
    const double side = Real(Var(self, var::randxy));
    if (CompareReals(Real(Var(self, var::planetcount)), 0) >= 0)
    {
        const UnitValue pick = Call(fn::irandom, self, other, Var(self, var::planetcount));
        Var(self, var::planet) =
            Call(fn::ds_list_find_value, self, other, GetOf(res::oController, list), pick);
        Var(self, var::del) =
            Call(fn::ds_list_find_index, self, other, GetOf(res::oController, list), Var(self, var::planet));
        PlaceInSquare(self, other, Int(Var(self, var::planet)), side, ChooserOffset::Real);
        Call(fn::ds_list_delete, self, other, GetOf(res::oController, list), Var(self, var::del));
    }
    else
    {
        Var(self, var::planet) = ScriptValue::Real(res::oPlanetSpawnFixed);
        PlaceInSquare(self, other, res::oPlanetSpawnFixed, side, ChooserOffset::Real);
    }
    LeaveLater(self);
}

} // namespace

void qbl_Object_oPlanetSpawnResourceCold_Create_0(CInstance* self, CInstance* other)
{
    PlaceResourcePlanet(self, other, var::ResourcePlanetsCold);
}

void qbl_Object_oPlanetSpawnResourceHot_Create_0(CInstance* self, CInstance* other)
{
    PlaceResourcePlanet(self, other, var::ResourcePlanetsHot);
}
