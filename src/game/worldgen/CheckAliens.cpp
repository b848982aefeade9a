// The hostile-aliens alert: whoever calls it (the lander touching a planet,
// an alien ship or gun touching the lander) sounds it near an alien world.

#include "game/control/GameCompare.h"

namespace
{

const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");

constexpr double kAlertRange = 800;

} // namespace

ScriptValue* qbl_Script_CheckAliens(CInstance* self, CInstance* other, ScriptValue& result, int,
                                    ScriptValue**)
{
    if (!Truth(Call(instance_exists, self, other, res::oPlanetAlien))) return &result;
    if (Below(Real(Call(distance_to_object, self, other, res::oPlanetAlien)), kAlertRange))
        Run(res::Play, self, other, res::aliens_hostile);
    return &result;
}
