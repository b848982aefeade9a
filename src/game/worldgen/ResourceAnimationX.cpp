// A Planet X feature is drawn at its base size times its growth factor; once
// its kind has been collected it grows towards full size while the lander
// rests on Planet X, until the flight is cleared.

#include "game/GameUnit.h"
#include "game/worldgen/RealCompare.h"

ScriptValue* qbl_Script_ResourceAnimationX(CInstance* self, CInstance* other, ScriptValue& result, int,
                                           ScriptValue**)
{
    const double growth = Real(Var(self, var::scale));
    Set(self, builtin::image_xscale, Real(Var(self, var::sizex)) * growth);
    Set(self, builtin::image_yscale, Real(Var(self, var::sizey)) * growth);
    if (CompareReals(Real(Var(self, var::collected)), 1) == 0 &&
        CompareReals(Real(GetOf(res::oController, var::res_completed)), 0) == 0 &&
        Truth(Call(fn::instance_exists, self, other, res::oGrowing)))
        Run(res::EaseAnim, self, other, Var(self, var::scale), 1, 75);
    return &result;
}
