// The five flight markers (oFlightA2 ... oFlightZ2): one step after its
// creation, once the controller has placed and scaled it, a marker whose
// flight has been cleared puts a cleared mark on its left edge, a quarter of
// its height below its centre.

#include "game/control/GameCompare.h"

namespace
{

const GameVar clearedA = GlobalVar("clearedA");
const GameVar clearedB = GlobalVar("clearedB");
const GameVar clearedC = GlobalVar("clearedC");
const GameVar clearedX = GlobalVar("clearedX");
const GameVar clearedZ = GlobalVar("clearedZ");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& sprite_width = BuiltInVar("sprite_width");
const VariableNameRecord& sprite_height = BuiltInVar("sprite_height");

void ArmMarker(CInstance* self)
{
    Set(self, alarm, 1, 0);
}

// Only a flag of exactly 1 counts as cleared.
void MarkIfCleared(CInstance* self, CInstance* other, const GameVar& cleared)
{
    if (!Equals(Real(Global(cleared)), 1)) return;
    Call(instance_create, self, other, Real(Get(self, x)) - Real(Get(self, sprite_width)) * 0.5,
         Real(Get(self, y)) + Real(Get(self, sprite_height)) * 0.25, res::oCleared);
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

FLIGHT_MARKER(oFlightA2, clearedA)
FLIGHT_MARKER(oFlightB2, clearedB)
FLIGHT_MARKER(oFlightC2, clearedC)
FLIGHT_MARKER(oFlightX2, clearedX)
FLIGHT_MARKER(oFlightZ2, clearedZ)
