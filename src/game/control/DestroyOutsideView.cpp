// Destroys the caller once it is 740 pixels or more outside view 0 on any
// side.

#include "game/control/GameCompare.h"
#include "game/control/ViewRect.h"

namespace
{
constexpr double kMargin = 740;
} // namespace

ScriptValue* qbl_Script_DestroyOutsideView(CInstance* self, CInstance* other, ScriptValue& result, int,
                                           ScriptValue**)
{
    const ViewRect view = ViewZero(self);
    const double x = XOf(self), y = YOf(self);
    if (AtMost(x, view.left - kMargin) || AtLeast(x, view.Right() + kMargin) ||
        AtMost(y, view.top - kMargin) || AtLeast(y, view.Bottom() + kMargin))
        Call(fn::instance_destroy, self, other);
    return &result;
}
