#pragma once
// The object built-ins: reading and editing object records at run time. The
// setters change only the record; existing instances keep their copies.

struct ScriptValue;
class CInstance;

#define QB_OBJECT_FUNCTION(name) \
    void name(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args)

QB_OBJECT_FUNCTION(F_ObjectExists);
QB_OBJECT_FUNCTION(F_ObjectName);  // also object_get_name
QB_OBJECT_FUNCTION(F_ObjectAdd);
QB_OBJECT_FUNCTION(F_ObjectDelete);
QB_OBJECT_FUNCTION(F_ObjectEventAdd);
QB_OBJECT_FUNCTION(F_ObjectEventClear);
QB_OBJECT_FUNCTION(F_ObjectGetSprite);
QB_OBJECT_FUNCTION(F_ObjectGetSolid);
QB_OBJECT_FUNCTION(F_ObjectGetVisible);
QB_OBJECT_FUNCTION(F_ObjectGetDepth);
QB_OBJECT_FUNCTION(F_ObjectGetPersistent);
QB_OBJECT_FUNCTION(F_ObjectGetMask);
QB_OBJECT_FUNCTION(F_ObjectGetParent);
QB_OBJECT_FUNCTION(F_ObjectGetPhysics);
QB_OBJECT_FUNCTION(F_ObjectIsAncestor);
QB_OBJECT_FUNCTION(F_ObjectSetSprite);
QB_OBJECT_FUNCTION(F_ObjectSetSolid);
QB_OBJECT_FUNCTION(F_ObjectSetVisible);
QB_OBJECT_FUNCTION(F_ObjectSetDepth);
QB_OBJECT_FUNCTION(F_ObjectSetPersistent);
QB_OBJECT_FUNCTION(F_ObjectSetMask);
QB_OBJECT_FUNCTION(F_ObjectSetParent);

#undef QB_OBJECT_FUNCTION
