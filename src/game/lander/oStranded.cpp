// A marker that keeps to the bottom centre of the view; nothing in the game
// creates it.

#include "game/lander/Numbers.h"

namespace
{
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& view_xview = BuiltInVar("view_xview");
const VariableNameRecord& view_yview = BuiltInVar("view_yview");
const VariableNameRecord& view_wview = BuiltInVar("view_wview");
const VariableNameRecord& view_hview = BuiltInVar("view_hview");
} // namespace

void qbl_Object_oStranded_Step_0(CInstance* self, CInstance*)
{
    Set(self, xVar, Real(Get(self, view_xview, 0)) + Real(Get(self, view_wview, 0)) * 0.5);
    Set(self, yVar, Real(Get(self, view_yview, 0)) + Real(Get(self, view_hview, 0)));
}
