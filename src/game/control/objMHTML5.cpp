// Browser support object: keeps the page canvas fitted to the browser window.
// No room places it and no code creates it.

#include "game/control/GameCompare.h"

namespace
{
// Resizes before centring, so that the canvas is centred at its new size. Any orientation other
// than 1 leaves it where it is.
void FitAndCentre(CInstance* self, CInstance* other)
{
    Run(res::mhtml5_resize_screen, self, other, Var(self, var::centering), 1);
    if (Equals(Real(Var(self, var::orientation)), 1)) Run(res::mhtml5_center_canvas, self, other);
}

} // namespace

void qbl_Object_objMHTML5_Create_0(CInstance* self, CInstance* other)
{
    Var(self, var::centering) = ScriptValue::Real(1);
    Var(self, var::desktest) = ScriptValue::Real(0);
    Var(self, var::orientation) = ScriptValue::Real(1);
    Var(self, var::paused) = ScriptValue::Real(0);
    // The fields above are set first because the fit below reads centering and orientation.
    Var(self, var::rmod) = Run(res::mhtml5_check_orientation, self, other);
    FitAndCentre(self, other);
}

void qbl_Object_objMHTML5_Step_0(CInstance* self, CInstance* other)
{
    const double system = Real(Get(self, builtin::os_type));
    // On Windows and macOS the orientation check is skipped and rmod simply takes centering, which
    // is 1 after Create. A desktest other than 0 makes these systems run the check like the rest.
    if ((Equals(system, kOsWindows) || Equals(system, kOsMacOS)) && Equals(Real(Var(self, var::desktest)), 0))
        Var(self, var::rmod) = Var(self, var::centering);
    else
        Var(self, var::rmod) = Run(res::mhtml5_check_orientation, self, other);
    FitAndCentre(self, other);
}

void qbl_Object_objMHTML5_Other_4(CInstance* self, CInstance* other)
{
    FitAndCentre(self, other);
}

void qbl_Object_objMHTML5_Draw_65(CInstance* self, CInstance* other)
{
    FitAndCentre(self, other);
}

void qbl_Object_objMHTML5_Alarm_0(CInstance*, CInstance*) {}

void qbl_Object_objMHTML5_Draw_64(CInstance*, CInstance*) {}
