// A marker that lasts two seconds; nothing in the game creates it.

#include "game/lander/Numbers.h"

namespace
{
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const VariableNameRecord& alarm = BuiltInVar("alarm");
} // namespace

void qbl_Object_oRetrieved_Create_0(CInstance* self, CInstance*)
{
    Set(self, alarm, 120.0, 0);
}

void qbl_Object_oRetrieved_Alarm_0(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}
