// A Planet X feature is drawn at its base size times its growth factor; once
// its kind has been collected it grows towards full size while the lander
// rests on Planet X, until the flight is cleared.

#include "game/GameUnit.h"
#include "game/worldgen/RealCompare.h"

namespace
{

const GameVar sizex = InstanceVar("sizex");
const GameVar sizey = InstanceVar("sizey");
const GameVar scale = InstanceVar("scale");
const GameVar collected = InstanceVar("collected");
const GameVar res_completed = InstanceVar("res_completed");

const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");

} // namespace

ScriptValue* qbl_Script_ResourceAnimationX(CInstance* self, CInstance* other, ScriptValue& result, int,
                                           ScriptValue**)
{
    const double growth = Real(Var(self, scale));
    Set(self, image_xscale, Real(Var(self, sizex)) * growth);
    Set(self, image_yscale, Real(Var(self, sizey)) * growth);
    if (CompareReals(Real(Var(self, collected)), 1) == 0 &&
        CompareReals(Real(GetOf(res::oController, res_completed)), 0) == 0 &&
        Truth(Call(instance_exists, self, other, res::oGrowing)))
        Run(res::EaseAnim, self, other, Var(self, scale), 1, 75);
    return &result;
}
