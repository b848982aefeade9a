#include "game/control/ViewRect.h"

namespace
{
const VariableNameRecord& view_xview = BuiltInVar("view_xview");
const VariableNameRecord& view_yview = BuiltInVar("view_yview");
const VariableNameRecord& view_wview = BuiltInVar("view_wview");
const VariableNameRecord& view_hview = BuiltInVar("view_hview");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
} // namespace

ViewRect ViewZero(CInstance* self)
{
    return {Real(Get(self, view_xview, 0)), Real(Get(self, view_yview, 0)), Real(Get(self, view_wview, 0)),
            Real(Get(self, view_hview, 0))};
}

double XOf(CInstance* instance)
{
    return Real(Get(instance, x));
}

double YOf(CInstance* instance)
{
    return Real(Get(instance, y));
}
