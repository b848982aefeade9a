/*
 * Declares built-ins that share one signature, so that a single function table can hold them. The
 * call's values arrive in args, with the object index first wherever an object is named, and
 * answers leave through result. The definitions don't look at self, other or argc, so args must
 * hold each value that the function reads. InitFunctions_Objects has to run before scripts can
 * reach them through the table.
 */
#pragma once
// The object built-ins: reading and editing object records at run time. The
// setters change only the record; existing instances keep their copies.

struct ScriptValue;
// A declaration is enough, since the prototypes use the type only through pointers.
class CInstance;

void F_ObjectExists(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ObjectName(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                  ScriptValue* args); // also object_get_name
void F_ObjectAdd(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Answers 1 when the object was deleted, else 0.
void F_ObjectDelete(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ObjectEventAdd(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ObjectEventClear(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ObjectGetSprite(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ObjectGetSolid(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ObjectGetVisible(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ObjectGetDepth(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ObjectGetPersistent(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_ObjectGetMask(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ObjectGetParent(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ObjectGetPhysics(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// The possible descendant comes first in args and the possible ancestor second.
void F_ObjectIsAncestor(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// The setters leave result untouched and do nothing for a missing object.
void F_ObjectSetSprite(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ObjectSetSolid(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ObjectSetVisible(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ObjectSetDepth(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ObjectSetPersistent(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_ObjectSetMask(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// A negative parent removes the link. A missing parent, or one that would close a cycle, is
// reported and the old link stays.
void F_ObjectSetParent(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the object rows of the "Resource.." family.
void InitFunctions_Objects();
