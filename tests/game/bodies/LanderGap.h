#pragma once
// For the tests of bodies that act by their distance to the lander: the
// lander kept still in the middle of the small room (leaving the room would
// end its flight) and a body moved so that its bounding box ends a given
// number of pixels to the left of the lander's.

#include <gtest/gtest.h>

#include "game/GameUnit.h"
#include "tests/support/BuiltInCall.h"

namespace bodytest
{

struct GapVars
{
    const VariableNameRecord& x = BuiltInVar("x");
    const VariableNameRecord& y = BuiltInVar("y");
    const VariableNameRecord& speed = BuiltInVar("speed");
    const VariableNameRecord& bboxLeft = BuiltInVar("bbox_left");
    const VariableNameRecord& bboxRight = BuiltInVar("bbox_right");
};
// Named before the game starts, so that the game links them.
inline const GapVars kGapVars;

inline void PlaceLeftOfLander(CInstance* lander, CInstance* body, double gap)
{
    Set(lander, kGapVars.x, 370);
    Set(lander, kGapVars.y, 310);
    Set(lander, kGapVars.speed, 0);
    Set(body, kGapVars.y, 310);
    Set(body, kGapVars.x, 0);
    Set(body, kGapVars.x, Real(Get(lander, kGapVars.bboxLeft)) - gap - Real(Get(body, kGapVars.bboxRight)));
    ASSERT_EQ(CallBuiltIn("distance_to_object", {res::oLander}, body).Real(), gap);
}

} // namespace bodytest
