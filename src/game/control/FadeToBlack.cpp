// One step of the fade to black after the lander is lost; once the cover is
// whole it starts the end sequence once: music out, the final score drawn,
// the controller's restart alarm armed. It re-arms the caller's alarm 0 so
// the fade goes on every 5 steps.

#include "game/control/GameCompare.h"

namespace
{
const GameVar fadeAlpha = InstanceVar("fadeAlpha");
const GameVar gameover = InstanceVar("gameover");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
} // namespace

ScriptValue* qbl_Script_FadeToBlack(CInstance* self, CInstance* other, ScriptValue& result, int,
                                    ScriptValue**)
{
    if (Below(Real(Var(self, fadeAlpha)), 1)) Var(self, fadeAlpha) += 0.025;
    if (AtLeast(Real(Var(self, fadeAlpha)), 1) && Equals(Real(GetOf(res::oController, gameover)), 0))
    {
        Run(res::MusicFadeAll, self, other);
        Call(instance_create, self, other, Get(self, x), Get(self, y), res::oDrawEndScore);
        SetOf(res::oController, alarm, ScriptValue::Real(150), 1);
        SetOf(res::oController, gameover, ScriptValue::Real(1));
    }
    Set(self, alarm, 5, 0);
    return &result;
}
