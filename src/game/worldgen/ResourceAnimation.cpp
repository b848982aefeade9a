// A plant shows its body's stock: drawn at its base size times its growth
// factor, easing towards the stock while the lander gathers, towards full
// size while Planet X grows, and not at all once the body has nothing left.
// The caller has made sure the body exists.

#include "game/GameUnit.h"
#include "game/worldgen/RealCompare.h"

namespace
{
bool Exists(CInstance* self, CInstance* other, int target)
{
    return Truth(Call(fn::instance_exists, self, other, target));
}

} // namespace

ScriptValue* qbl_Script_ResourceAnimation(CInstance* self, CInstance* other, ScriptValue& result, int,
                                          ScriptValue**)
{
    const double growth = Real(Var(self, var::scale));
    Set(self, builtin::image_xscale, Real(Var(self, var::sizex)) * growth);
    Set(self, builtin::image_yscale, Real(Var(self, var::sizey)) * growth);

    const int body = Int(Var(self, var::planet));
    const double bodyResource = Real(GetOf(body, var::resource));
    if (CompareReals(bodyResource, 0) > 0)
    {
        if (Exists(self, other, res::oGathering))
        {
            const double stock = Real(GetOf(body, var::quantity)) / 100;
            Run(res::EaseAnim, self, other, Var(self, var::scale), stock, 20);
            Run(res::EaseAnim, self, other, Var(self, var::scale), stock, 20);
        }
    }
    else if (CompareReals(bodyResource, -1) == 0 &&
             CompareReals(Real(GetOf(res::oController, var::res_completed)), 0) == 0)
    {
        if (Exists(self, other, res::oGrowing)) Run(res::EaseAnim, self, other, Var(self, var::scale), 1, 75);
    }
    else if (CompareReals(bodyResource, 0) == 0)
    {
        Set(self, builtin::image_xscale, 0);
        Set(self, builtin::image_yscale, 0);
    }
    return &result;
}
