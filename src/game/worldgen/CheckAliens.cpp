// The hostile-aliens alert: whoever calls it (the lander touching a planet,
// an alien ship or gun touching the lander) sounds it near an alien world.

#include "game/control/GameCompare.h"

namespace
{
constexpr double kAlertRange = 800;

} // namespace

ScriptValue* qbl_Script_CheckAliens(CInstance* self, CInstance* other, ScriptValue& result, int,
                                    ScriptValue**)
{
    if (!Truth(Call(fn::instance_exists, self, other, res::oPlanetAlien))) return &result;
    if (Below(Real(Call(fn::distance_to_object, self, other, res::oPlanetAlien)), kAlertRange))
        Run(res::Play, self, other, res::aliens_hostile);
    return &result;
}
