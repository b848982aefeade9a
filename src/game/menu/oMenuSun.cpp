// The menu scene's sun, larger than the layout's pieces.

#include "game/GameUnit.h"

namespace
{
const GameVar dMult = InstanceVar("dMult");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
} // namespace

void qbl_Object_oMenuSun_Create_0(CInstance* self, CInstance*)
{
    const double scale = Real(GetOf(res::oMenu, dMult)) * 1.5;
    Set(self, image_xscale, scale);
    Set(self, image_yscale, scale);
}
