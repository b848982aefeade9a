// The lander's end step: an empty hull destroys the ship, an empty oxygen
// tank dooms the flight, and an implausible drop of the hull is undone.

#include "game/lander/LanderShared.h"

namespace
{
void Explode(CInstance*& self, CInstance*& other)
{
    Run(res::MusicFadeAll, self, other);
    Run(res::StopLoops, self, other);
    Run(res::PlayUI, self, other, res::ship_explodes);
    Run(res::PlayUI, self, other, res::player_dies);
    const double currentShake = NumOf(res::oController, var::shake);
    if (RealLt(currentShake, 6)) PutOf(res::oController, var::shake, currentShake + 6);
    WithInstances(self, other, res::oTextbox, [&] { Call(fn::instance_destroy, self, other); });
    Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), res::oDestroy);
    PutOf(res::oController, var::doomed, 1);
    Call(fn::instance_destroy, self, other);
}

} // namespace

void qbl_Object_oLander_Step_2(CInstance* self, CInstance* other)
{
    // A fall of more than 2000 since the director's last look is not a
    // believable hit: the hull goes back to what it was then.
    if (RealLt(NumOf(res::oController, var::hull), Num(self, var::prevhull) - 2000))
    {
        PutOf(res::oController, var::hull, Num(self, var::prevhull));
        return;
    }
    if (RealLe(NumOf(res::oController, var::hull), 0)) Explode(self, other);
    if (RealLe(NumOf(res::oController, var::oxygen), 0)) PutOf(res::oController, var::doomed, 10);
}
