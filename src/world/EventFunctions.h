#pragma once
// The event and alarm built-ins: inherited events, performing events on demand, and an
// instance's alarms.

struct ScriptValue;
class CInstance;

void F_EventInherited(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_EventPerform(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_EventUser(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_EventPerformObject(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_AlarmSet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_AlarmGet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register the event rows and the alarm rows of the "Misc.." family.
void InitFunctions_Events();
void InitFunctions_Alarms();
