#pragma once
// The built-in instance variables the game tests read and set, looked up
// once for all of them; a test names the ones it uses (using gamevars::x).

#include "game/GameUnit.h"

namespace gamevars
{

inline const VariableNameRecord& xVar = BuiltInVar("x");
inline const VariableNameRecord& yVar = BuiltInVar("y");
inline const VariableNameRecord& alarm = BuiltInVar("alarm");
inline const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
inline const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
inline const VariableNameRecord& sprite_index = BuiltInVar("sprite_index");
inline const VariableNameRecord& image_angle = BuiltInVar("image_angle");
inline const VariableNameRecord& direction = BuiltInVar("direction");
inline const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
inline const VariableNameRecord& speed = BuiltInVar("speed");
inline const VariableNameRecord& image_speed = BuiltInVar("image_speed");
inline const VariableNameRecord& image_blend = BuiltInVar("image_blend");
inline const VariableNameRecord& bbox_right = BuiltInVar("bbox_right");
inline const VariableNameRecord& visible = BuiltInVar("visible");
inline const VariableNameRecord& bbox_top = BuiltInVar("bbox_top");
inline const VariableNameRecord& bbox_left = BuiltInVar("bbox_left");

} // namespace gamevars
