// Scatters six to twelve red nebulae above and to the left of its point,
// each of its own size, turn, faintness and picture; a new sky every time.

#include <array>

#include "core/WithIterator.h"
#include "game/GameUnit.h"

namespace
{

const GameVar dMult = InstanceVar("dMult");
const GameVar nebMult = InstanceVar("nebMult");
const FunctionNameRecord& randomize = BuiltIn("randomize");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
const VariableNameRecord& sprite_index = BuiltInVar("sprite_index");

constexpr std::array<int, 7> kPictures{res::sNebulaRed7, res::sNebulaRed1, res::sNebulaRed2, res::sNebulaRed3,
                                       res::sNebulaRed4, res::sNebulaRed5, res::sNebulaRed6};

double Draw(const FunctionNameRecord& generator, CInstance* self, CInstance* other, double limit)
{
    return Real(Call(generator, self, other, limit));
}

void Dress(CInstance* self, CInstance* other, double scaleBase)
{
    const double scale = (Draw(randomBuiltIn, self, other, 1) + 1) * scaleBase;
    Set(self, image_xscale, scale);
    Set(self, image_yscale, Get(self, image_xscale));
    Set(self, image_angle, Draw(randomBuiltIn, self, other, 360));
    Set(self, image_alpha, Draw(randomBuiltIn, self, other, 0.4) + 0.1);
    Set(self, sprite_index, kPictures[size_t(Draw(irandom, self, other, 6))]);
}

} // namespace

void qbl_Object_oMenuNebulae_Create_0(CInstance* self, CInstance* other)
{
    Call(randomize, self, other);
    const double scale = 2 * Real(GetOf(res::oMenu, dMult));
    Var(self, nebMult) = ScriptValue::Real(scale);
    const int count = int(Draw(irandom, self, other, 6)) + 6;
    for (int n = 0; n < count; ++n)
    {
        const double atX = Real(Get(self, x)) - Draw(randomBuiltIn, self, other, 600) * scale;
        const double atY = Real(Get(self, y)) - Draw(randomBuiltIn, self, other, 600) * scale;
        const int nebula = Int(Call(instance_create, self, other, atX, atY, res::oNebulaStatic));
        WithInstances(self, other, nebula, [&] { Dress(self, other, scale); });
    }
}
