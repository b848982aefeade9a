#pragma once
// The generated flights' rooms as a plain arena: tests that only want a room
// of their size take the generation controller away as the room starts,
// before its first alarm makes Planet X, the in-flight controller with its
// lander, and the node walk.

#include "game/GameUnit.h"
#include "tests/support/BuiltInCall.h"
#include "world/Instance.h"

namespace gametest
{

inline void StopGeneration()
{
    while (CallBuiltIn("instance_exists", {res::oGenerationController}).Real() > 0.5)
    {
        const HeldValue found = CallBuiltIn("instance_find", {res::oGenerationController, 0.0});
        CInstance* generation = Instance_FindById(static_cast<int>(found.Real()));
        CallBuiltIn("instance_destroy", {}, generation, generation);
    }
}

} // namespace gametest
