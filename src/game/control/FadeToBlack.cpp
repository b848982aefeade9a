// One step of the fade to black after the lander is lost; once the cover is
// whole it starts the end sequence once: music out, the final score drawn,
// the controller's restart alarm armed. It re-arms the caller's alarm 0 so
// the fade goes on every 5 steps.

#include "game/control/GameCompare.h"

ScriptValue* qbl_Script_FadeToBlack(CInstance* self, CInstance* other, ScriptValue& result, int,
                                    ScriptValue**)
{
    if (Below(Real(Var(self, var::fadeAlpha)), 1)) Var(self, var::fadeAlpha) += 0.025;
    if (AtLeast(Real(Var(self, var::fadeAlpha)), 1) &&
        Equals(Real(GetOf(res::oController, var::gameover)), 0))
    {
        Run(res::MusicFadeAll, self, other);
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y),
             res::oDrawEndScore);
        SetOf(res::oController, builtin::alarm, ScriptValue::Real(150), 1);
        SetOf(res::oController, var::gameover, ScriptValue::Real(1));
    }
    Set(self, builtin::alarm, 5, 0);
    return &result;
}
