// A marker that keeps to the bottom centre of the view; nothing in the game
// creates it.

#include "game/lander/Numbers.h"

void qbl_Object_oStranded_Step_0(CInstance* self, CInstance*)
{
    Set(self, builtin::x,
        Real(Get(self, builtin::view_xview, 0)) + Real(Get(self, builtin::view_wview, 0)) * 0.5);
    Set(self, builtin::y, Real(Get(self, builtin::view_yview, 0)) + Real(Get(self, builtin::view_hview, 0)));
}
