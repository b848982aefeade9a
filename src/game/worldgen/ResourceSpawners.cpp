// The resource spawners place each terraforming biome at most once a flight:
// each draws one biome spawner from the controller's cold or hot list of
// biomes not yet placed, places it and strikes it; with the list empty an
// ordinary planet comes instead.

#include "game/worldgen/PlanetSpawner.h"
#include "game/worldgen/RealCompare.h"

namespace
{

const GameVar game = GlobalVar("game");
const GameVar ResourcePlanetsCold = InstanceVar("ResourcePlanetsCold");
const GameVar ResourcePlanetsHot = InstanceVar("ResourcePlanetsHot");
const GameVar randxy = InstanceVar("randxy");
const GameVar planetcount = InstanceVar("planetcount");
const GameVar planet = InstanceVar("planet");
const GameVar del = InstanceVar("del");

const FunctionNameRecord& irandom = BuiltIn("irandom");
const FunctionNameRecord& ds_list_size = BuiltIn("ds_list_size");
const FunctionNameRecord& ds_list_find_value = BuiltIn("ds_list_find_value");
const FunctionNameRecord& ds_list_find_index = BuiltIn("ds_list_find_index");
const FunctionNameRecord& ds_list_delete = BuiltIn("ds_list_delete");

constexpr double kLastHandLaidFlight = 3;
constexpr double kHandLaidSquare = 200;

void PlaceResourcePlanet(CInstance* self, CInstance* other, GameVar list)
{
    Run(res::checkDistance, self, other);
    const bool handLaid = CompareReals(Real(Global(game)), kLastHandLaidFlight) <= 0;
    Var(self, randxy) = ScriptValue::Real(handLaid ? kHandLaidSquare : 0);
    Var(self, planetcount) =
        ScriptValue::Real(Real(Call(ds_list_size, self, other, GetOf(res::oController, list))) - 1);
    const double side = Real(Var(self, randxy));
    if (CompareReals(Real(Var(self, planetcount)), 0) >= 0)
    {
        const UnitValue pick = Call(irandom, self, other, Var(self, planetcount));
        Var(self, planet) = Call(ds_list_find_value, self, other, GetOf(res::oController, list), pick);
        Var(self, del) =
            Call(ds_list_find_index, self, other, GetOf(res::oController, list), Var(self, planet));
        PlaceInSquare(self, other, Int(Var(self, planet)), side, ChooserOffset::Real);
        Call(ds_list_delete, self, other, GetOf(res::oController, list), Var(self, del));
    }
    else
    {
        Var(self, planet) = ScriptValue::Real(res::oPlanetSpawnFixed);
        PlaceInSquare(self, other, res::oPlanetSpawnFixed, side, ChooserOffset::Real);
    }
    LeaveLater(self);
}

} // namespace

void qbl_Object_oPlanetSpawnResourceCold_Create_0(CInstance* self, CInstance* other)
{
    PlaceResourcePlanet(self, other, ResourcePlanetsCold);
}

void qbl_Object_oPlanetSpawnResourceHot_Create_0(CInstance* self, CInstance* other)
{
    PlaceResourcePlanet(self, other, ResourcePlanetsHot);
}
