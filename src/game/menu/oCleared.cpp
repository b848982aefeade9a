// A cleared flight's mark takes the menu layout's scale.

#include "game/GameUnit.h"

namespace
{
const GameVar dMult = InstanceVar("dMult");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
} // namespace

void qbl_Object_oCleared_Create_0(CInstance* self, CInstance*)
{
    const UnitValue scale = GetOf(res::oMenu, dMult);
    Set(self, image_xscale, scale);
    Set(self, image_yscale, scale);
}
