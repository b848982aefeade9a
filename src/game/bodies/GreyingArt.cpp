// The art blocks of living planets fade to grey, one step every 3 steps from
// two seconds after they appear, once their planet's ecosystem is gathered.
// Six art objects share these events; only their sprites differ.

#include "game/bodies/GreyingArt.h"

#include "core/MathEpsilon.h"

namespace
{
constexpr double kFullColour = 255;
// From 255 down to 110 is 145 lowering checks, 3 steps apart.
constexpr double kGreyest = 110;
constexpr int kFirstCheck = 121;
constexpr int kCheckPeriod = 3;

bool EcosystemGone(CInstance* self, CInstance* other)
{
    // The planet must exist before its resource is read through its id; art whose planet is gone
    // counts as not gathered and keeps its tint.
    if (!Truth(Call(fn::instance_exists, self, other, Var(self, var::planet)))) return false;
    return ScriptValue::Compare(GetOf(Int(Var(self, var::planet)), var::resource), UnitValue(0),
                                g_MathEpsilon) == 0;
}

} // namespace

void Greying_Start(CInstance* self)
{
    Var(self, var::tint) = UnitValue(kFullColour);
    Set(self, builtin::alarm, kFirstCheck, 1);
}

void Greying_Check(CInstance* self, CInstance* other, GatheredState state)
{
    if (EcosystemGone(self, other))
    {
        // Written again at each later check, which changes nothing further.
        if (state == GatheredState::PassedOn) Var(self, var::resource) = UnitValue(0);
        // Tested before subtracting, so 111 still drops to 110 and 110 stays.
        if (ScriptValue::Compare(Var(self, var::tint), UnitValue(kGreyest), g_MathEpsilon) > 0)
            Var(self, var::tint) = UnitValue(Real(Var(self, var::tint)) - 1);
        // Equal red, green and blue darken the sprite evenly, without a colour cast.
        Set(self, builtin::image_blend,
            Call(fn::make_colour_rgb, self, other, Var(self, var::tint), Var(self, var::tint),
                 Var(self, var::tint)));
    }
    // An alarm fires once, so it is set again on both paths; otherwise a planet gathered later
    // would go unnoticed.
    Set(self, builtin::alarm, kCheckPeriod, 1);
}

// Pastes the object's name into its Create and Alarm 1 functions. Watched leaves the object's own
// resource alone.
#define GREYING_ART_OBJECT(object)                                                                           \
    void qbl_Object_##object##_Create_0(CInstance* self, CInstance* /*other*/)                               \
    {                                                                                                        \
        Greying_Start(self);                                                                                 \
    }                                                                                                        \
    void qbl_Object_##object##_Alarm_1(CInstance* self, CInstance* other)                                    \
    {                                                                                                        \
        Greying_Check(self, other, GatheredState::Watched);                                                  \
    }

GREYING_ART_OBJECT(oPlanetGrasslands)
GREYING_ART_OBJECT(oPlanetFungus)
GREYING_ART_OBJECT(oPlanetRainforest)
GREYING_ART_OBJECT(oPlanetForest)
GREYING_ART_OBJECT(oPlanetDesert)
GREYING_ART_OBJECT(oPlanetTan)
