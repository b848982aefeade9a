// The signed difference of two angles in degrees, folded into [-180, 180).

#include <cmath>

#include "game/GameUnit.h"

ScriptValue* qbl_Script_AngleDifference(CInstance*, CInstance*, ScriptValue& result, int argc,
                                        ScriptValue** args)
{
    const ScriptValue& a = Argument(argc, args, 0);
    const ScriptValue& b = Argument(argc, args, 1);
    double difference = Real(a) - Real(b);
    if (!std::isfinite(difference)) difference = 0;
    // The inner fmod leaves a value between -360 and 360, so adding 540 keeps the outer one
    // positive: 350 - 10 = 340, then 880, 160, -20.
    result.SetReal(std::fmod(std::fmod(difference, 360) + 540, 360) - 180);
    return &result;
}
