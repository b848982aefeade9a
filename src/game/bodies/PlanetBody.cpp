/*
 * Turns planets, re-arms their approach chime and settles what happens when a shot or space junk
 * hits them. The collision handlers run on the planet and switch to the other instance through
 * WithInstances, so inside those lambdas self is the thing that hit and other is the planet.
 * Visible junk scatters debris, plays a sound and may shake the screen through the controller's
 * shared shake value before it is destroyed.
 */
#include "game/bodies/PlanetBody.h"

#include <cmath>

#include "core/MathEpsilon.h"
#include "core/WithIterator.h"
#include "game/GameUnit.h"

namespace
{
// The shake a small impact raises the screen to.
constexpr double kImpactShake = 0.5;
// The junk's debris: 4 to 11 pieces, flying back from its heading, turned
// by 140 to 220 degrees, at 0.5 to 2.5 px a step.
constexpr double kJunkDebrisLeastPieces = 4;
constexpr double kJunkDebrisPiecesSpread = 8;
constexpr double kJunkDebrisLeastTurnDegrees = 140;
// Added to the least turn of 140, this centres the spread on 180 degrees, straight back.
constexpr double kJunkDebrisTurnSpreadDegrees = 80;
constexpr double kJunkDebrisLeastSpeed = 0.5; // px per step
constexpr double kJunkDebrisSpeedSpread = 2;  // px per step

// Self is the junk, other the planet.
void ScatterDebris(CInstance* self, CInstance* other)
{
    Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y),
         res::oDestroySmaller);
    Run(res::PlayVariants, self, other, res::collision_small_a, res::collision_small_b,
        res::collision_small_c);
    // Truncation makes the count whole: a draw of 7.9 gives 11.9, so 11 pieces.
    const int pieces = static_cast<int>(
        std::trunc(kJunkDebrisLeastPieces + Real(Call(fn::random, self, other, kJunkDebrisPiecesSpread))));
    for (int k = 0; k < pieces; ++k)
    {
        const UnitValue piece = Call(fn::instance_create, self, other, Get(self, builtin::x),
                                     Get(self, builtin::y), res::oSpaceJunkFrag);
        const double heading = Real(Get(self, builtin::direction)) + kJunkDebrisLeastTurnDegrees +
                               Real(Call(fn::random, self, other, kJunkDebrisTurnSpreadDegrees));
        SetOf(Int(piece), builtin::direction, UnitValue(heading));
        SetOf(Int(piece), builtin::speed,
              UnitValue(Real(Call(fn::random, self, other, kJunkDebrisSpeedSpread)) + kJunkDebrisLeastSpeed));
    }
    const UnitValue shaking = GetOf(res::oController, var::shake);
    // Adds only while the shake is below 0.5, so impacts do not pile up: 0.3 becomes 0.8, and 0.8
    // stays.
    if (ScriptValue::Compare(shaking, UnitValue(kImpactShake), g_MathEpsilon) < 0)
        SetOf(res::oController, var::shake, UnitValue(Real(shaking) + kImpactShake));
}
} // namespace

void Planet_Turn(CInstance* self)
{
    Set(self, builtin::direction, Real(Get(self, builtin::direction)) + Real(Var(self, var::rot)));
}

void Planet_AllowChime(CInstance* self)
{
    // Planet_Approach clears this flag when it chimes and sets the alarm that restores it.
    Var(self, var::cansound) = UnitValue(1);
}

void Planet_StopShot(CInstance* self, CInstance* other)
{
    WithInstances(self, other, kTargetOther, [&] { Call(fn::instance_destroy, self, other); });
}

void Planet_BreakJunk(CInstance* self, CInstance* other)
{
    WithInstances(self, other, kTargetOther,
                  [&]
                  {
                      if (ScriptValue::Compare(Var(self, var::isvisible), UnitValue(1), g_MathEpsilon) == 0)
                          ScatterDebris(self, other);
                      // Comes after the debris, which reads the junk's position and direction, and
                      // outside the test, so unseen junk goes too.
                      Call(fn::instance_destroy, self, other);
                  });
}
