// A cleared flight's mark takes the menu layout's scale.

#include "game/GameUnit.h"

void qbl_Object_oCleared_Create_0(CInstance* self, CInstance*)
{
    const UnitValue scale = GetOf(res::oMenu, var::dMult);
    Set(self, builtin::image_xscale, scale);
    Set(self, builtin::image_yscale, scale);
}
