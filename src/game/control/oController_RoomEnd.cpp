// The end of a flight room: frees the biome lists the controller's creation
// made on the generated flights X and Z, where the housekeeping alarm never
// does (it frees them on flights A to C only), so that no start or restart of
// a generated flight leaves two lists behind.

#include "game/control/GameCompare.h"

namespace
{
const GameVar game = GlobalVar("game");
const GameVar ResourcePlanetsHot = InstanceVar("ResourcePlanetsHot");
const GameVar ResourcePlanetsCold = InstanceVar("ResourcePlanetsCold");
const FunctionNameRecord& ds_exists = BuiltIn("ds_exists");
const FunctionNameRecord& ds_list_destroy = BuiltIn("ds_list_destroy");
constexpr int kDsTypeList = 2;
} // namespace

void qbl_Object_oController_Other_5(CInstance* self, CInstance* other)
{
    if (AtMost(Real(Global(game)), 3)) return;
    for (GameVar list : {ResourcePlanetsHot, ResourcePlanetsCold})
    {
        const ScriptValue& handle = Var(self, list);
        if (handle.Kind() != VALUE_KIND_REAL) continue;
        if (Truth(Call(ds_exists, self, other, handle, kDsTypeList)))
            Call(ds_list_destroy, self, other, handle);
    }
}
