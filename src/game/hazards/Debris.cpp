/*
 * Creates the pieces one by one and draws a separate heading and speed for each, so they spread
 * out; a count of zero makes none.
 */
#include "game/hazards/Debris.h"

#include "core/WithIterator.h"
#include "game/GameUnit.h"

void Debris_Scatter(CInstance* self, CInstance* other, int count, int object)
{
    for (int piece = 0; piece < count; ++piece)
    {
        const int made =
            Int(Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), object));
        WithInstances(self, other, made,
                      [&]
                      {
                          // Here self is the piece and other the breaker. 140 plus 0 to 80 gives
                          // 140 to 220.
                          Set(self, builtin::direction,
                              Real(Get(other, builtin::direction)) + 140 +
                                  Real(Call(fn::random, self, other, 80)));
                          Set(self, builtin::speed, 0.5 + Real(Call(fn::random, self, other, 2)));
                      });
    }
}
