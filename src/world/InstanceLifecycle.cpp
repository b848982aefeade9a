/*
 * Creates, copies, changes and destroys instances of the run room while events run, and offers
 * these actions to scripts as built-ins. The F_ functions unpack script arguments and pass most of
 * the work to the plain functions above them. Creation adds the instance to the room first and
 * then performs its Create event, so the event finds a complete instance. Destruction performs the
 * Destroy event and then marks the instance, which stays linked in the room. An object or sprite
 * number that does not exist is reported and the action dropped.
 */
#include "world/InstanceLifecycle.h"

#include <string>

#include "assets/Sprite.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "world/Collision.h"
#include "world/Event.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/PendingInstances.h"
#include "world/Room.h"

namespace
{

// A message followed by a number in decimal, as a non-fatal report.
void ReportWithNumber(const char* message, int number)
{
    // The joined string is a temporary that lives until the call returns, so Error_Report may read
    // its characters only during the call.
    Error_Report((std::string(message) + std::to_string(number)).c_str(), false);
}

void DestroyOnce(CInstance* instance)
{
    if (instance->destroyDone) return;
    // Set before the event, so that a Destroy event which destroys its own instance returns at the
    // check above instead of recursing.
    instance->destroyDone = true;
    Perform_Event(instance, instance, EVENT_DESTROY, 0);
    // Marked only after the event, so the instance still counts as present while its own Destroy
    // event runs.
    instance->marked = true;
}

// Calls `act` on every instance of the run room's active list whose precise
// point test hits (x, y), reading the next link first.
template <typename Act> void ForEachAtPosition(float x, float y, Act act)
{
    if (g_RunRoom == nullptr) return;
    for (CInstance* instance = g_RunRoom->active.head; instance != nullptr;)
    {
        CInstance* next = instance->next;
        if (instance->Collision_Point(x, y, true)) act(instance);
        instance = next;
    }
}

// Optional starting motion; CreateInstance takes a null pointer to mean that the instance keeps
// the motion it was built with.
struct StartMotion
{
    float speed;
    float direction;
};

CInstance* CreateInstance(int object, float x, float y, const StartMotion* motion)
{
    if (!Object_Exists(object))
    {
        ReportWithNumber("Creating instance for non-existing object: ", object);
        return nullptr;
    }
    if (g_RunRoom == nullptr) return nullptr;
    CInstance* instance = g_RunRoom->AddInstance(x, y, object);
    // Set ahead of the Create event, so the event can read this motion and its own changes to it
    // are the ones that last.
    if (motion != nullptr)
    {
        instance->SetSpeed(motion->speed);
        instance->SetDirection(motion->direction);
    }
    Perform_Event(instance, instance, EVENT_CREATE, 0);
    instance->created = true;
    return instance;
}

} // namespace

CInstance* Command_Create(int object, float x, float y)
{
    return CreateInstance(object, x, y, nullptr);
}

CInstance* Command_CreateMoving(int object, float x, float y, float speed, float direction)
{
    const StartMotion motion{speed, direction};
    return CreateInstance(object, x, y, &motion);
}

int Instance_CreateId(float x, float y, int object)
{
    CInstance* instance = Command_Create(object, x, y);
    return instance != nullptr ? instance->id : -1;
}

void Command_Destroy(CInstance* instance)
{
    if (instance != nullptr) DestroyOnce(instance);
}

void Command_Change(CInstance* instance, int object, bool performEvents)
{
    if (!Object_Exists(object))
    {
        ReportWithNumber("Asking to change into non-existing object: ", object);
        return;
    }
    // Changing into the object it already has does nothing at all: neither event is performed,
    // even when asked for.
    if (instance == nullptr || object == instance->object_index) return;
    // Runs under the old object, before ChangeObject, while the Create event below runs under the
    // new one. destroyDone is not set here, so a later destruction still performs the new object's
    // Destroy event.
    if (performEvents && !instance->destroyDone) Perform_Event(instance, instance, EVENT_DESTROY, 0);
    instance->ChangeObject(object);
    if (performEvents) Perform_Event(instance, instance, EVENT_CREATE, 0);
}

void Command_SetSprite(CInstance* instance, int sprite)
{
    if (!Sprite_Exists(sprite))
    {
        ReportWithNumber("Setting instance to non-existing sprite: ", sprite);
        return;
    }
    instance->SetSpriteIndex(sprite);
}

void F_InstanceCreate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Instance_CreateId(ZXGF(args, 0), ZXGF(args, 1), ZXGI32(args, 2)));
}

void F_InstanceCopy(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    // The answer for the early return; a successful copy overwrites it at the end.
    result.SetReal(-1);
    if (self == nullptr || g_RunRoom == nullptr) return;
    CInstance* copy = g_RunRoom->AddInstance(self->x, self->y, self->object_index);
    // Saved before Assign and written back after it, so the copy keeps the id AddInstance gave it
    // rather than sharing self's.
    const int newId = copy->id;
    copy->Assign(*self, true);
    copy->id = newId;
    // AddInstance placed the copy before Assign gave it self's state, so its depth is listed for a
    // later check of its place.
    Instance_ListDepthChange(copy);
    if (ZXGB(args, 0))
    {
        Perform_Event(copy, copy, EVENT_CREATE, 0);
        copy->created = true;
    }
    result.SetReal(newId);
}

void F_InstanceChange(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    Command_Change(self, ZXGI32(args, 0), ZXGB(args, 1));
}

void F_InstanceDestroy(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue*)
{
    Command_Destroy(self);
}

void F_InstanceSprite(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    if (self != nullptr) Command_SetSprite(self, ZXGI32(args, 0));
}

void Command_PositionDestroy(float x, float y)
{
    ForEachAtPosition(x, y, DestroyOnce);
}

void F_PositionDestroy(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Command_PositionDestroy(ZXGF(args, 0), ZXGF(args, 1));
}

void F_PositionChange(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Checked once before the walk, so a bad object gives one report however many instances lie at
    // the point, and also when none does.
    const int object = ZXGI32(args, 2);
    if (!Object_Exists(object))
    {
        ReportWithNumber("Asking to change into non-existing object: ", object);
        return;
    }
    const bool performEvents = ZXGB(args, 3);
    ForEachAtPosition(ZXGF(args, 0), ZXGF(args, 1),
                      [&](CInstance* instance) { Command_Change(instance, object, performEvents); });
}

void F_PositionEmpty(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The inverse of a position test against everything: a hit gives 0, and no hit, or no run
    // room, gives 1.
    result.SetReal(Command_PositionMeeting(ZXGF(args, 0), ZXGF(args, 1), INSTANCE_ALL) ? 0.0 : 1.0);
}

void F_PositionMeeting(ScriptValue& result, CInstance* self, CInstance* other, int, ScriptValue* args)
{
    // Turns self or other into that instance's id, because the position test itself is given
    // neither instance.
    int target = Instance_ResolveSelfOther(ZXGI32(args, 2), self, other);
    result.SetReal(Command_PositionMeeting(ZXGF(args, 0), ZXGF(args, 1), target) ? 1.0 : 0.0);
}

// The creation and change rows of the "Game.." family, in the family's fixed
// order: compiled game code calls built-ins by index.
const FunctionTableEntry kInstanceLifecycleFunctions[] = {
    {"instance_create", F_InstanceCreate, 3, 0},   {"instance_copy", F_InstanceCopy, 1, 0},
    {"instance_change", F_InstanceChange, 2, 0},   {"instance_destroy", F_InstanceDestroy, 0, 0},
    {"instance_sprite", F_InstanceSprite, 1, 0},   {"position_empty", F_PositionEmpty, 2, 0},
    {"position_meeting", F_PositionMeeting, 3, 0}, {"position_destroy", F_PositionDestroy, 2, 0},
    {"position_change", F_PositionChange, 4, 0},
};

void InitFunctions_InstanceLifecycle()
{
    Function_AddTable(kInstanceLifecycleFunctions);
}
