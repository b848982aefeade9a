// The end of a flight room: frees the biome lists the controller's creation
// made whenever the housekeeping alarm has not: it never does on the
// generated flights X and Z, and on flights A to C not before its first run
// 120 steps in, so that no start, restart or early exit of a flight leaves
// two lists behind. A list the alarm has freed no longer exists here, as no
// other list is made during a flight.

#include "game/GameUnit.h"

namespace
{
constexpr int kDsTypeList = 2;
} // namespace

void qbl_Object_oController_Other_5(CInstance* self, CInstance* other)
{
    for (GameVar list : {var::ResourcePlanetsHot, var::ResourcePlanetsCold})
    {
        const ScriptValue& handle = Var(self, list);
        if (handle.Kind() != VALUE_KIND_REAL) continue;
        if (Truth(Call(fn::ds_exists, self, other, handle, kDsTypeList)))
            Call(fn::ds_list_destroy, self, other, handle);
    }
}
