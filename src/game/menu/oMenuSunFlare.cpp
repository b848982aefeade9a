// The flare over the menu scene's sun, twice the sun's scale.

#include "game/GameUnit.h"

namespace
{
const GameVar dMult = InstanceVar("dMult");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
} // namespace

void qbl_Object_oMenuSunFlare_Create_0(CInstance* self, CInstance*)
{
    const double scale = Real(GetOf(res::oMenu, dMult)) * 3;
    Set(self, image_xscale, scale);
    Set(self, image_yscale, scale);
}
