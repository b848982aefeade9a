// The menu scene's sun, larger than the layout's pieces.

#include "game/GameUnit.h"

namespace
{
constexpr double kMenuSunScale = 1.5; // times the layout scale
} // namespace

void qbl_Object_oMenuSun_Create_0(CInstance* self, CInstance*)
{
    const double scale = Real(GetOf(res::oMenu, var::dMult)) * kMenuSunScale;
    Set(self, builtin::image_xscale, scale);
    Set(self, builtin::image_yscale, scale);
}
