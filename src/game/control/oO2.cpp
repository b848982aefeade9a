// A placeholder object that removes itself as soon as it is created.

#include "game/GameUnit.h"

namespace
{
}

void qbl_Object_oO2_Create_0(CInstance* self, CInstance* other)
{
    Call(fn::instance_destroy, self, other);
}
