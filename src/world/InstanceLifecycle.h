#pragma once
// Making, destroying and transforming instances in the middle of events. None
// of these unlinks an instance at once: destruction marks it, a change of
// object waits in the pending lists (PendingInstances.h) until the stage ends.
// Also their built-ins of the Game family, with the two position tests that
// stand among them in the family's order.

struct ScriptValue;
class CInstance;

// A new instance of the object at (x, y) in the run room with its Create event
// run; null, after a report, when the object does not exist.
CInstance* Command_Create(int object, float x, float y);
// As Command_Create, with the new instance's speed and then direction set
// before its Create event.
CInstance* Command_CreateMoving(int object, float x, float y, float speed, float direction);
// instance_create as compiled code calls it: the new id, or -1.
int Instance_CreateId(float x, float y, int object);
// Performs the Destroy event once and marks the instance.
void Command_Destroy(CInstance* instance);
// Changes the instance's object, with the Destroy and Create events when asked.
void Command_Change(CInstance* instance, int object, bool performEvents);
void Command_SetSprite(CInstance* instance, int sprite);
// Destroys every active instance whose precise shape covers the point.
void Command_PositionDestroy(float x, float y);

void F_InstanceCreate(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_InstanceCopy(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_InstanceChange(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_InstanceDestroy(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_InstanceSprite(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_PositionDestroy(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_PositionChange(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_PositionEmpty(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_PositionMeeting(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the creation and change rows of the "Game.." family.
void InitFunctions_InstanceLifecycle();
