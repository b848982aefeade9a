// The five flight markers (oFlightA2 ... oFlightZ2): one step after its
// creation, once the controller has placed and scaled it, a marker whose
// flight has been cleared puts a cleared mark on its left edge, a quarter of
// its height below its centre.

#include "game/control/GameCompare.h"

namespace
{
// The cleared mark hangs this share of the marker's height below its centre.
constexpr double kClearedMarkDrop = 0.25;

void ArmMarker(CInstance* self)
{
    Set(self, builtin::alarm, 1, 0);
}

// Only a flag of exactly 1 counts as cleared.
void MarkIfCleared(CInstance* self, CInstance* other, const GameVar& cleared)
{
    if (!Equals(Real(Global(cleared)), 1)) return;
    Call(fn::instance_create, self, other,
         Real(Get(self, builtin::x)) - Real(Get(self, builtin::sprite_width)) * 0.5,
         Real(Get(self, builtin::y)) + Real(Get(self, builtin::sprite_height)) * kClearedMarkDrop,
         res::oCleared);
}

} // namespace

#define FLIGHT_MARKER(object, cleared)                                                                       \
    void qbl_Object_##object##_Create_0(CInstance* self, CInstance*)                                         \
    {                                                                                                        \
        ArmMarker(self);                                                                                     \
    }                                                                                                        \
    void qbl_Object_##object##_Alarm_0(CInstance* self, CInstance* other)                                    \
    {                                                                                                        \
        MarkIfCleared(self, other, cleared);                                                                 \
    }

FLIGHT_MARKER(oFlightA2, global::clearedA)
FLIGHT_MARKER(oFlightB2, global::clearedB)
FLIGHT_MARKER(oFlightC2, global::clearedC)
FLIGHT_MARKER(oFlightX2, global::clearedX)
FLIGHT_MARKER(oFlightZ2, global::clearedZ)
