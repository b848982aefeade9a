// The flare over the menu scene's sun, twice the sun's scale.

#include "game/GameUnit.h"

void qbl_Object_oMenuSunFlare_Create_0(CInstance* self, CInstance*)
{
    const double scale = Real(GetOf(res::oMenu, var::dMult)) * 3;
    Set(self, builtin::image_xscale, scale);
    Set(self, builtin::image_yscale, scale);
}
