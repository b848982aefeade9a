// Spacing of the generated flights: a spawner that finds another node or
// spawner within 500 pixels (between the two boxes) removes itself. Its
// Create event runs on all the same; the hand-laid flights keep every one.

#include "game/control/GameCompare.h"

namespace
{
constexpr double kFirstGeneratedFlight = 4;
constexpr double kSpacing = 500;

} // namespace

ScriptValue* qbl_Script_checkDistance(CInstance* self, CInstance* other, ScriptValue& result, int,
                                      ScriptValue**)
{
    if (!AtLeast(Real(Global(global::game)), kFirstGeneratedFlight)) return &result;
    if (Below(Real(Call(fn::distance_to_object, self, other, res::oNodeParent)), kSpacing))
        Call(fn::instance_destroy, self, other);
    return &result;
}
