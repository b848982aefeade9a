// Activation: deactivated instances keep their state but take no part in the
// game. Flags change at once; the move between the room's active and
// deactivated lists waits for the pending changes after the stage. Also the
// existence test, which must see pending activations, and the activation
// built-ins.
#pragma once

struct ScriptValue;
class CInstance;
template <typename T> struct PointerList;

struct ActivationRegion
{
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    bool inside = false;
};
extern ActivationRegion g_ActivationRegion;

using InstanceVisitor = void (*)(CInstance* instance);
// Every instance neither marked nor deactivated, along the active list and
// then the deactivated list (so instances waiting to become active count).
// Without a routine they are collected in the shared visit list, answered.
PointerList<CInstance>* Room_VisitActiveInstances(InstanceVisitor visit);
// The same for instances that are deactivated and not marked.
PointerList<CInstance>* Room_VisitDeactivatedInstances(InstanceVisitor visit);

void Instance_Deactivate(CInstance* instance);
void Instance_Activate(CInstance* instance);
void Activation_RegionDeactivateTest(CInstance* instance);
void Activation_RegionActivateTest(CInstance* instance);
// An instance waiting to become active belongs to the object or a descendant.
bool ActivationList_HasObject(int object);
// instance_exists as compiled code calls it.
bool Instance_Exists(CInstance* self, CInstance* other, int target);

void F_InstanceDeactivateAll(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_InstanceDeactivateObject(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_InstanceDeactivateRegion(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_InstanceActivateAll(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_InstanceActivateObject(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_InstanceActivateRegion(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);

// Registers the activation rows of the "Game.." family.
void InitFunctions_Activation();
