#include "lib/RandomFunctions.h"

#include <algorithm>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "lib/Random.h"
#include "platform/Clock.h"

void F_Random(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Math_Random(ZXGR(args, 0)));
}

void F_RandomRange(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const double a = ZXGR(args, 0);
    const double b = ZXGR(args, 1);
    result.SetReal(Random_Range(a, b));
}

void F_IRandom(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(static_cast<double>(Random_IRandom64(Arg_GetInt64(args, 0))));
}

void F_IRandomRange(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int64_t a = Arg_GetInt64(args, 0);
    const int64_t b = Arg_GetInt64(args, 1);
    result.SetReal(static_cast<double>(Random_IRandomRange(a, b)));
}

void F_RandomUseOldVersion(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Random_UseOldVersion(ZXGI32(args, 0) > 0);
    result.SetReal(0.0);
}

void F_RandomSetSeed(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Random_SetSeed(static_cast<uint32_t>(ZXGI32(args, 0)));
    result.SetReal(0.0);
}

void F_RandomGetSeed(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(static_cast<double>(g_Random.seed));
}

// The clock reading stands for the start-up counter plus the time since
// start-up: both only serve to make each run's seed differ from run to run.
void F_Randomize(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    const uint64_t t = static_cast<uint64_t>(Platform_ClockMicroseconds());
    const uint32_t seed = Random_SetSeed(Random_SeedFromClock(t));
    result.SetReal(static_cast<double>(static_cast<int32_t>(seed)));
}

// The random rows of the "Math.." family, in the family's fixed order: compiled
// game code calls built-ins by index.
const FunctionTableEntry kRandomFunctions[] = {
    {"random", F_Random, 1, 0},
    {"random_range", F_RandomRange, 2, 0},
    {"irandom", F_IRandom, 1, 0},
    {"irandom_range", F_IRandomRange, 2, 0},
    {"random_use_old_version", F_RandomUseOldVersion, 1, 0},
    {"random_set_seed", F_RandomSetSeed, 1, 0},
    {"random_get_seed", F_RandomGetSeed, 0, 0},
    {"randomize", F_Randomize, 0, 0},
};

void InitFunctions_Random()
{
    Function_AddTable(kRandomFunctions);
}
