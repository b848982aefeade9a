#include "world/EventFunctions.h"

#include "core/ScriptValue.h"
#include "world/Event.h"
#include "world/EventContext.h"
#include "world/Instance.h"
#include "world/Object.h"

void F_EventInherited(ScriptValue&, CInstance* self, CInstance* other, int, ScriptValue*) {
    const CObjectQB* object = Object_FindByIndex(g_CurrentEventObject);
    if (object == nullptr || !Object_Exists(object->parent)) return;
    Perform_Event_Object(self, other, object->parent, g_CurrentEventType, g_CurrentEventNumber);
}

void F_EventPerform(ScriptValue&, CInstance* self, CInstance* other, int, ScriptValue* args) {
    Perform_Event(self, other, ZXGI32(args, 0), ZXGI32(args, 1));
}

void F_EventUser(ScriptValue&, CInstance* self, CInstance* other, int, ScriptValue* args) {
    Perform_Event(self, other, EVENT_OTHER, ZXGI32(args, 0) + OTHER_USER0);
}

void F_EventPerformObject(ScriptValue&, CInstance* self, CInstance* other, int, ScriptValue* args) {
    Perform_Event_Object(self, other, ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2));
}

void F_AlarmSet(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args) {
    if (self != nullptr) self->SetAlarm(ZXGI32(args, 0), ZXGI32(args, 1));
}

void F_AlarmGet(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args) {
    result.SetReal(self != nullptr ? self->GetAlarm(ZXGI32(args, 0)) : -1);
}
