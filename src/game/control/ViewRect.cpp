/*
 * Reads and writes the engine's variables for view 0, and reads an instance's position for tests
 * against it. ViewZero returns a snapshot, which goes stale once the view moves.
 */
#include "game/control/ViewRect.h"

ViewRect ViewZero(CInstance* self)
{
    return {Real(Get(self, builtin::view_xview, 0)), Real(Get(self, builtin::view_yview, 0)),
            Real(Get(self, builtin::view_wview, 0)), Real(Get(self, builtin::view_hview, 0))};
}

void SetViewZero(CInstance* self, double width, double height, bool shown)
{
    // In these indexed calls the value comes before the index. Port and view get equal sizes, so
    // one room unit covers one port pixel.
    for (const VariableNameRecord* origin :
         {&builtin::view_xport, &builtin::view_yport, &builtin::view_xview, &builtin::view_yview})
        Set(self, *origin, 0, 0);
    Set(self, builtin::view_wport, width, 0);
    Set(self, builtin::view_hport, height, 0);
    Set(self, builtin::view_wview, width, 0);
    Set(self, builtin::view_hview, height, 0);
    Set(self, builtin::view_enabled, ScriptValue::Bool(true));
    Set(self, builtin::view_visible, ScriptValue::Bool(shown), 0);
}

double XOf(CInstance* instance)
{
    return Real(Get(instance, builtin::x));
}

double YOf(CInstance* instance)
{
    return Real(Get(instance, builtin::y));
}
