// The game's title at the top of the menu: a picture only; a click on it
// does nothing.

#include "game/GameUnit.h"

void qbl_Object_oTitle_Mouse_4(CInstance*, CInstance*) {}
