#include "world/EventFunctions.h"

void F_EventInherited(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_EventPerform(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_EventUser(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_EventPerformObject(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_AlarmSet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_AlarmGet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
