#pragma once
// The flight's controller for tests that watch other units: made as a flight
// room makes it (its creation starts the first flight and makes the lander
// at the flight's start), then paused, so that it moves no camera, calms no
// shake and puts nothing to sleep, and with its display hidden (the display
// has its own tests).

#include <gtest/gtest.h>

#include "game/GameUnit.h"
#include "tests/support/BuiltInCall.h"

namespace gametest
{

inline CInstance* AddPausedController()
{
    CallBuiltIn("variable_global_set", {"game", 1.0});
    const HeldValue made = CallBuiltIn("instance_create", {0.0, 0.0, res::oController});
    CInstance* controller = Instance_FindById(static_cast<int>(made.Real()));
    Var(controller, InstanceVar("paused")) = ScriptValue::Real(1);
    Var(controller, InstanceVar("uivisible")) = ScriptValue::Real(0);
    return controller;
}

// The lander the controller made.
inline CInstance* ControllersLander()
{
    EXPECT_EQ(CallBuiltIn("instance_number", {res::oLander}).Real(), 1);
    const HeldValue lander = CallBuiltIn("instance_find", {res::oLander, 0.0});
    return Instance_FindById(static_cast<int>(lander.Real()));
}

} // namespace gametest
