#pragma once
// The one-step easing the Ease scripts share: the caller's variable moves by
// (to - from) / steps, with no clamp and no end of its own.

#include "game/GameUnit.h"

inline void EaseVariable(CInstance* self, GameVar variable, int argc, ScriptValue** args)
{
    const double from = Real(Argument(argc, args, 0)), to = Real(Argument(argc, args, 1));
    Var(self, variable) += (to - from) / Real(Argument(argc, args, 2));
}
