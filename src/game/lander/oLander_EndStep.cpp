// The lander's end step: an empty hull destroys the ship, an empty oxygen
// tank dooms the flight, and an implausible drop of the hull is undone.

#include "game/lander/LanderShared.h"

namespace
{
const GameVar hull = InstanceVar("hull");
const GameVar oxygen = InstanceVar("oxygen");
const GameVar shake = InstanceVar("shake");
const GameVar doomed = InstanceVar("doomed");
const GameVar prevhull = InstanceVar("prevhull");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");

void Explode(CInstance*& self, CInstance*& other)
{
    Run(res::MusicFadeAll, self, other);
    Run(res::StopLoops, self, other);
    Run(res::PlayUI, self, other, res::ship_explodes);
    Run(res::PlayUI, self, other, res::player_dies);
    const double currentShake = NumOf(res::oController, shake);
    if (RealLt(currentShake, 6)) PutOf(res::oController, shake, currentShake + 6);
    WithInstances(self, other, res::oTextbox, [&] { Call(instance_destroy, self, other); });
    Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), res::oDestroy);
    PutOf(res::oController, doomed, 1);
    Call(instance_destroy, self, other);
}

} // namespace

void qbl_Object_oLander_Step_2(CInstance* self, CInstance* other)
{
    // A fall of more than 2000 since the director's last look is not a
    // believable hit: the hull goes back to what it was then.
    if (RealLt(NumOf(res::oController, hull), Num(self, prevhull) - 2000))
    {
        PutOf(res::oController, hull, Num(self, prevhull));
        return;
    }
    if (RealLe(NumOf(res::oController, hull), 0)) Explode(self, other);
    if (RealLe(NumOf(res::oController, oxygen), 0)) PutOf(res::oController, doomed, 10);
}
