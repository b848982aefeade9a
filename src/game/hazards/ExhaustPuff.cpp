/*
 * Gives a puff a random size, then shrinks it on a repeating alarm until it is destroyed, with the
 * sizes and shrink step supplied by the caller's kind.
 */
#include "game/hazards/ExhaustPuff.h"

#include "game/lander/Numbers.h"

namespace
{
constexpr double kGone = 0.01; // below this scale the puff is gone
constexpr double kShrinkPeriod = 3;
} // namespace

void ExhaustPuff_Create(CInstance* self, CInstance* other, const PuffKind& kind)
{
    Set(self, builtin::image_xscale, kind.smallest + Real(Call(fn::random, self, other, kind.range)));
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    // A first delay of 1 to 3 steps keeps puffs made together from shrinking in unison.
    Set(self, builtin::alarm, 1.0 + Int(Call(fn::irandom, self, other, 2)), 0);
}

void ExhaustPuff_Shrink(CInstance* self, CInstance* other, const PuffKind& kind)
{
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) - kind.shrink);
    Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) - kind.shrink);
    // Both scales start equal and lose the same amount, so testing one is enough.
    if (RealLt(Real(Get(self, builtin::image_xscale)), kGone)) Call(fn::instance_destroy, self, other);
    Set(self, builtin::alarm, kShrinkPeriod, 0);
}

void ExhaustPuff_HoldLastFrame(CInstance* self)
{
    Set(self, builtin::image_speed, 0.0);
}
