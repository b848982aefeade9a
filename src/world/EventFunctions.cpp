/*
 * Lets game code run events on demand and set or read an instance's alarms. The event built-ins
 * turn script arguments into an event kind and number and pass them on with the caller's self and
 * other, while event_inherited takes both from the running-event globals. The two tables are
 * registered by separate functions, so each block can be placed on its own.
 */
#include "world/EventFunctions.h"

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "world/Event.h"
#include "world/EventContext.h"
#include "world/Instance.h"
#include "world/Object.h"

void F_EventInherited(ScriptValue&, CInstance* self, CInstance* other, int, ScriptValue*)
{
    // The climb starts from the object that owns the running event, not from self's object, so a
    // call made inside an inherited event goes one parent further up instead of running the same
    // one again.
    const CObjectQB* object = Object_FindByIndex(g_CurrentEventObject);
    if (object == nullptr || !Object_Exists(object->parent)) return;
    Perform_Event_Object(self, other, object->parent, g_CurrentEventType, g_CurrentEventNumber);
}

void F_EventPerform(ScriptValue&, CInstance* self, CInstance* other, int, ScriptValue* args)
{
    Perform_Event(self, other, ZXGI32(args, 0), ZXGI32(args, 1));
}

void F_EventUser(ScriptValue&, CInstance* self, CInstance* other, int, ScriptValue* args)
{
    // User events are one run of numbers within the "other" kind: argument 3 performs OTHER_USER0
    // + 3.
    Perform_Event(self, other, EVENT_OTHER, ZXGI32(args, 0) + OTHER_USER0);
}

void F_EventPerformObject(ScriptValue&, CInstance* self, CInstance* other, int, ScriptValue* args)
{
    Perform_Event_Object(self, other, ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2));
}

void F_AlarmSet(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    if (self != nullptr) self->SetAlarm(ZXGI32(args, 0), ZXGI32(args, 1));
}

void F_AlarmGet(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    // Without a self the script gets -1.
    result.SetReal(self != nullptr ? self->GetAlarm(ZXGI32(args, 0)) : -1);
}

// The event rows of the "Misc.." family, in the family's fixed order: compiled
// game code calls built-ins by index.
const FunctionTableEntry kEventFunctions[] = {
    {"event_inherited", F_EventInherited, 0, 0},
    {"event_perform", F_EventPerform, 2, 0},
    {"event_user", F_EventUser, 1, 0},
    {"event_perform_object", F_EventPerformObject, 3, 0},
};

void InitFunctions_Events()
{
    Function_AddTable(kEventFunctions);
}

// The alarm rows of the "Misc.." family, in the family's fixed order: compiled
// game code calls built-ins by index.
const FunctionTableEntry kAlarmFunctions[] = {
    {"alarm_set", F_AlarmSet, 2, 0},
    {"alarm_get", F_AlarmGet, 1, 0},
};

void InitFunctions_Alarms()
{
    Function_AddTable(kAlarmFunctions);
}
