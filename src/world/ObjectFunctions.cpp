/*
 * Implements the object built-ins on top of the object list. Each lookup starts from the index in
 * argument 0: getters go through GetField, which supplies a fallback for a missing object, and
 * simple setters go through SetField or SetFlag, which then do nothing. Deleting and re-parenting
 * check their input first and report what they refuse. Changing a parent also rebuilds the event
 * lists, as does clearing an event that exists. The table at the end binds script names to these
 * functions, and InitFunctions_Objects hands it over.
 */
#include "world/ObjectFunctions.h"

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "world/Event.h"
#include "world/EventLists.h"
#include "world/Object.h"

namespace
{

// Null when the index names no object, so callers test the result before using it.
CObjectQB* ObjectArg(const ScriptValue* args)
{
    return Object_FindByIndex(ZXGI32(args, 0));
}

// Reads one field of the record named by argument 0, `absent` when there is none.
template <typename Read> void GetField(ScriptValue& result, const ScriptValue* args, double absent, Read read)
{
    const CObjectQB* object = ObjectArg(args);
    // Both arms end up as a double, so integer fields and the 1/0 answers of the flag getters
    // share this one path.
    result.SetReal(object != nullptr ? read(*object) : absent);
}

// The write callback runs only when the object was found. A setter that reads argument 1 inside
// its callback therefore never reads it for a missing object.
template <typename Write> void SetField(const ScriptValue* args, Write write)
{
    if (CObjectQB* object = ObjectArg(args)) write(*object);
}

// Changes only the bits in the given mask and keeps the others. With flags 0b101 and mask 0b100, a
// false argument leaves 0b001 and a true one leaves 0b101.
void SetFlag(const ScriptValue* args, uint32_t flag)
{
    SetField(args,
             [&](CObjectQB& object)
             {
                 if (ZXGB(args, 1))
                     object.flags |= flag;
                 else
                     object.flags &= ~flag;
             });
}

} // namespace

void F_ObjectExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(ObjectArg(args) != nullptr ? 1 : 0);
}

// The index goes straight to Object_Name without a lookup here, so that function decides the
// answer for a missing object.
void F_ObjectName(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString(Object_Name(ZXGI32(args, 0)));
}

void F_ObjectAdd(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Object_Add());
}

void F_ObjectDelete(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int index = ZXGI32(args, 0);
    // Checked up front so that a missing object gives an error message as well as the answer 0. A
    // failed Object_Delete also answers 0, but nothing is reported here.
    if (!Object_Exists(index))
    {
        Error_Report("Trying to delete non-existing object.", false);
        result.SetReal(0);
        return;
    }
    result.SetReal(Object_Delete(index) ? 1 : 0);
}

// Only logs the notice: the arguments are ignored and the result is not set.
void F_ObjectEventAdd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    g_RunnerLog->Output("object_event_add :: deprecated function\n");
}

// Does nothing, and reports nothing, when the object is missing or has no event for this kind and
// number.
void F_ObjectEventClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const CObjectQB* object = ObjectArg(args);
    const int kind = ZXGI32(args, 1), number = ZXGI32(args, 2);
    // Clearing an event leaves it in place; only the lists are rebuilt.
    if (object != nullptr && object->GetEvent(kind, number) != nullptr) Object_BuildEventLists();
}

// The index getters (sprite, mask, parent) answer -1 for a missing object, while the yes/no
// getters answer 0.
void F_ObjectGetSprite(ScriptValue& r, CInstance*, CInstance*, int, ScriptValue* a)
{
    GetField(r, a, -1, [](const CObjectQB& o) { return o.sprite; });
}
void F_ObjectGetSolid(ScriptValue& r, CInstance*, CInstance*, int, ScriptValue* a)
{
    GetField(r, a, 0, [](const CObjectQB& o) { return o.Solid() ? 1 : 0; });
}
void F_ObjectGetVisible(ScriptValue& r, CInstance*, CInstance*, int, ScriptValue* a)
{
    GetField(r, a, 0, [](const CObjectQB& o) { return o.Visible() ? 1 : 0; });
}
// A missing object also answers -1, which a real object may have as its depth; object_exists tells
// the two cases apart.
void F_ObjectGetDepth(ScriptValue& r, CInstance*, CInstance*, int, ScriptValue* a)
{
    GetField(r, a, -1, [](const CObjectQB& o) { return o.depth; });
}
void F_ObjectGetPersistent(ScriptValue& r, CInstance*, CInstance*, int, ScriptValue* a)
{
    GetField(r, a, 0, [](const CObjectQB& o) { return o.Persistent() ? 1 : 0; });
}
void F_ObjectGetMask(ScriptValue& r, CInstance*, CInstance*, int, ScriptValue* a)
{
    GetField(r, a, -1, [](const CObjectQB& o) { return o.mask; });
}
void F_ObjectGetParent(ScriptValue& r, CInstance*, CInstance*, int, ScriptValue* a)
{
    GetField(r, a, -1, [](const CObjectQB& o) { return o.parent; });
}
// Reads the separate physicsOn member, not a bit of flags, so SetFlag has no effect on this
// answer.
void F_ObjectGetPhysics(ScriptValue& r, CInstance*, CInstance*, int, ScriptValue* a)
{
    GetField(r, a, 0, [](const CObjectQB& o) { return o.physicsOn ? 1 : 0; });
}

void F_ObjectIsAncestor(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const CObjectQB* object = ObjectArg(args);
    result.SetReal(object != nullptr && object->IsDescendantOf(ZXGI32(args, 1)) ? 1 : 0);
}

// The index is stored as given, negative values included. The same holds for the mask and depth
// setters.
void F_ObjectSetSprite(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* a)
{
    SetField(a, [&](CObjectQB& o) { o.sprite = ZXGI32(a, 1); });
}
void F_ObjectSetSolid(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* a)
{
    SetFlag(a, OBJECT_FLAG_SOLID);
}
void F_ObjectSetVisible(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* a)
{
    SetFlag(a, OBJECT_FLAG_VISIBLE);
}
void F_ObjectSetDepth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* a)
{
    SetField(a, [&](CObjectQB& o) { o.depth = ZXGI32(a, 1); });
}
void F_ObjectSetPersistent(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* a)
{
    SetFlag(a, OBJECT_FLAG_PERSISTENT);
}
void F_ObjectSetMask(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* a)
{
    SetField(a, [&](CObjectQB& o) { o.mask = ZXGI32(a, 1); });
}

void F_ObjectSetParent(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int index = ZXGI32(args, 0), parent = ZXGI32(args, 1);
    CObjectQB* object = Object_FindByIndex(index);
    // An object named as its own parent is ignored without a message, and so is a missing object.
    if (index == parent || object == nullptr) return;
    // Any negative parent means "no parent" and is stored as -1, so -5 and -1 give the same
    // record. This has to come before the lookup below, which would report a negative index as a
    // missing parent.
    if (parent < 0)
    {
        object->SetParent(-1);
        return;
    }
    const CObjectQB* parentRecord = Object_FindByIndex(parent);
    if (parentRecord == nullptr)
    {
        Error_Report("Setting a non-existing parent.", false);
        return;
    }
    // Refuses a link that would close a loop. If object 1 already descends from object 2, setting
    // 1 as the parent of 2 stops here, because record 1 is a descendant of index 2. The old parent
    // stays in place.
    if (parentRecord->IsDescendantOf(index))
    {
        Error_Report("Creating a cycle in the parent relation.", false);
        return;
    }
    object->SetParent(parent);
    // Must follow SetParent, so that the lists are built from the new parent relation.
    Object_BuildEventLists();
}

// The object rows of the "Resource.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kObjectFunctions[] = {
    {"object_name", F_ObjectName, 1, 0},
    {"object_exists", F_ObjectExists, 1, 0},
    {"object_get_name", F_ObjectName, 1, 0},
    {"object_get_sprite", F_ObjectGetSprite, 1, 0},
    {"object_get_solid", F_ObjectGetSolid, 1, 0},
    {"object_get_visible", F_ObjectGetVisible, 1, 0},
    {"object_get_depth", F_ObjectGetDepth, 1, 0},
    {"object_get_persistent", F_ObjectGetPersistent, 1, 0},
    {"object_get_mask", F_ObjectGetMask, 1, 0},
    {"object_get_parent", F_ObjectGetParent, 1, 0},
    {"object_get_physics", F_ObjectGetPhysics, 1, 0},
    {"object_is_ancestor", F_ObjectIsAncestor, 2, 0},
    {"object_set_sprite", F_ObjectSetSprite, 2, 0},
    {"object_set_solid", F_ObjectSetSolid, 2, 0},
    {"object_set_visible", F_ObjectSetVisible, 2, 0},
    {"object_set_depth", F_ObjectSetDepth, 2, 0},
    {"object_set_persistent", F_ObjectSetPersistent, 2, 0},
    {"object_set_mask", F_ObjectSetMask, 2, 0},
    {"object_set_parent", F_ObjectSetParent, 2, 0},
    {"object_add", F_ObjectAdd, 0, 0},
    {"object_delete", F_ObjectDelete, 1, 0},
    {"object_event_clear", F_ObjectEventClear, 3, 0},
    {"object_event_add", F_ObjectEventAdd, 4, 0},
};

// The whole table goes over in one call, so a new built-in needs a row in it, not a registration
// of its own.
void InitFunctions_Objects()
{
    Function_AddTable(kObjectFunctions);
}
