// A marker that lasts two seconds; nothing in the game creates it.

#include "game/lander/Numbers.h"

void qbl_Object_oRetrieved_Create_0(CInstance* self, CInstance*)
{
    Set(self, builtin::alarm, 120.0, 0);
}
