#include "game/control/ViewRect.h"

ViewRect ViewZero(CInstance* self)
{
    return {Real(Get(self, builtin::view_xview, 0)), Real(Get(self, builtin::view_yview, 0)),
            Real(Get(self, builtin::view_wview, 0)), Real(Get(self, builtin::view_hview, 0))};
}

double XOf(CInstance* instance)
{
    return Real(Get(instance, builtin::x));
}

double YOf(CInstance* instance)
{
    return Real(Get(instance, builtin::y));
}
