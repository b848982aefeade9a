// A plant shows its body's stock: drawn at its base size times its growth
// factor, easing towards the stock while the lander gathers, towards full
// size while Planet X grows, and not at all once the body has nothing left.
// The caller has made sure the body exists.

#include "game/GameUnit.h"
#include "game/worldgen/RealCompare.h"

namespace
{

const GameVar planet = InstanceVar("planet");
const GameVar sizex = InstanceVar("sizex");
const GameVar sizey = InstanceVar("sizey");
const GameVar scale = InstanceVar("scale");
const GameVar resource = InstanceVar("resource");
const GameVar quantity = InstanceVar("quantity");
const GameVar res_completed = InstanceVar("res_completed");

const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");

bool Exists(CInstance* self, CInstance* other, int target)
{
    return Truth(Call(instance_exists, self, other, target));
}

} // namespace

ScriptValue* qbl_Script_ResourceAnimation(CInstance* self, CInstance* other, ScriptValue& result, int,
                                          ScriptValue**)
{
    const double growth = Real(Var(self, scale));
    Set(self, image_xscale, Real(Var(self, sizex)) * growth);
    Set(self, image_yscale, Real(Var(self, sizey)) * growth);

    const int body = Int(Var(self, planet));
    const double bodyResource = Real(GetOf(body, resource));
    if (CompareReals(bodyResource, 0) > 0)
    {
        if (Exists(self, other, res::oGathering))
        {
            const double stock = Real(GetOf(body, quantity)) / 100;
            Run(res::EaseAnim, self, other, Var(self, scale), stock, 20);
            Run(res::EaseAnim, self, other, Var(self, scale), stock, 20);
        }
    }
    else if (CompareReals(bodyResource, -1) == 0 &&
             CompareReals(Real(GetOf(res::oController, res_completed)), 0) == 0)
    {
        if (Exists(self, other, res::oGrowing)) Run(res::EaseAnim, self, other, Var(self, scale), 1, 75);
    }
    else if (CompareReals(bodyResource, 0) == 0)
    {
        Set(self, image_xscale, 0);
        Set(self, image_yscale, 0);
    }
    return &result;
}
