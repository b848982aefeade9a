// Scatters six to twelve red nebulae above and to the left of its point,
// each of its own size, turn, faintness and picture; a new sky every time.

#include <array>

#include "core/WithIterator.h"
#include "game/GameUnit.h"

namespace
{
// Each nebula's opacity: the least, plus a random share up to the spread.
constexpr double kNebulaLeastAlpha = 0.1;
constexpr double kNebulaAlphaSpread = 0.4;
constexpr std::array<int, 7> kPictures{res::sNebulaRed7, res::sNebulaRed1, res::sNebulaRed2, res::sNebulaRed3,
                                       res::sNebulaRed4, res::sNebulaRed5, res::sNebulaRed6};

double Draw(const FunctionNameRecord& generator, CInstance* self, CInstance* other, double limit)
{
    return Real(Call(generator, self, other, limit));
}

void Dress(CInstance* self, CInstance* other, double scaleBase)
{
    const double scale = (Draw(fn::random, self, other, 1) + 1) * scaleBase;
    Set(self, builtin::image_xscale, scale);
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    Set(self, builtin::image_angle, Draw(fn::random, self, other, 360));
    Set(self, builtin::image_alpha, Draw(fn::random, self, other, kNebulaAlphaSpread) + kNebulaLeastAlpha);
    Set(self, builtin::sprite_index, kPictures[size_t(Draw(fn::irandom, self, other, 6))]);
}

} // namespace

void qbl_Object_oMenuNebulae_Create_0(CInstance* self, CInstance* other)
{
    Call(fn::randomize, self, other);
    const double scale = 2 * Real(GetOf(res::oMenu, var::dMult));
    Var(self, var::nebMult) = ScriptValue::Real(scale);
    const int count = int(Draw(fn::irandom, self, other, 6)) + 6;
    for (int n = 0; n < count; ++n)
    {
        const double atX = Real(Get(self, builtin::x)) - Draw(fn::random, self, other, 600) * scale;
        const double atY = Real(Get(self, builtin::y)) - Draw(fn::random, self, other, 600) * scale;
        const int nebula = Int(Call(fn::instance_create, self, other, atX, atY, res::oNebulaStatic));
        WithInstances(self, other, nebula, [&] { Dress(self, other, scale); });
    }
}
