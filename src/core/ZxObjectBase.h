// ZxObjectBase: the record behind every script object (the global object,
// every instance, the objects of the script object model). It holds value
// slots for variables with fixed slot numbers, a CVariableList of named
// properties for everything else, and an id in the process-wide object slot
// table. Plain objects are recycled through a pool instead of being deleted.
#pragma once

#include <cstdint>

#include "core/ScriptValue.h"
#include "core/VariableList.h"

class CInstance;

// Object classes of ZxObjectBase::objectClass.
constexpr int32_t kObjectClassOrdinary = 0;
constexpr int32_t kObjectClassInstance = 1;
constexpr int32_t kObjectClassAccessorPair = 2;

class CInstanceBase
{
  public:
    virtual ~CInstanceBase() = default;
};

class ZxObjectBase : public CInstanceBase
{
  public:
    // n slots of kind `initialKind` and payload 0 (usually VALUE_KIND_UNSET).
    ZxObjectBase(int32_t slotCount, uint32_t initialKind);
    // Releases every slot and every property and frees the slot block.
    ~ZxObjectBase() override;
    ZxObjectBase(const ZxObjectBase&) = delete;
    ZxObjectBase& operator=(const ZxObjectBase&) = delete;

    // The slot of a declared variable name, else the named property, made
    // (real 0) when missing.
    ScriptValue* FindOrAddProperty(const char* name);
    // False when "[[Extensible]]" is found (along the prototype chain, once
    // the object model is installed) with a payload equal to 0.
    bool IsExtensible();

    // Property setters: each stores into FindOrAddProperty(name) with the
    // given flags and answers what it stored, or false/null when the object
    // is not extensible.
    ZxObjectBase* AddObjectProperty(const char* name, ZxObjectBase* object, uint32_t flags);
    bool AddBoolProperty(const char* name, bool value, uint32_t flags);
    bool AddIntProperty(const char* name, int32_t value, uint32_t flags);
    bool AddRealProperty(const char* name, double value, uint32_t flags);
    const char* AddStringProperty(const char* name, const char* text, uint32_t flags);
    void* AddPointerProperty(const char* name, void* pointer, uint32_t flags);
    bool AddNullProperty(const char* name, uint32_t flags);
    ScriptValue* AddValueProperty(const char* name, const ScriptValue& value, uint32_t flags);

    // Marks the object and everything it references as reachable this pass.
    void Mark(uint8_t* marks, int32_t size);

    ScriptValue* slots = nullptr;  // slotCapacity values; null when there are none
    ZxObjectBase* next = nullptr;  // pool link while pooled
    ZxObjectBase* outer = nullptr; // enclosing scope object
    int32_t slotCount = 0;         // slots in use
    int32_t slotCapacity = 0;      // slots allocated
    // The object's own list, held in the object: an instance is made every
    // time a room starts or a game loads, and most never get a named variable.
    CVariableList ownProperties;
    CVariableList* properties = &ownProperties;
    uint32_t visitStamp = 0; // last collector pass that reached the object
    uint32_t textStamp = 0;  // last text-form pass that printed the object
    int32_t objectId = -1;   // index in the object slot table; -1 for none
    int32_t objectClass = 0; // 0 plain; other values set by the object model
    // The object model's cached marks of what the object is (its class,
    // whether its property routines are the defaults), so hot paths need not
    // look them up by name; 0 when nothing is known. Cleared when pooled.
    int32_t modelMarks = 0;
    // Set once a run is given the object as its locals: code other than the
    // call level that made it may then have written any of its slots.
    // Cleared when pooled.
    bool lentAsLocals = false;
    // For a call level's own locals: how many of the first slots its code
    // can write, as the level found when it took them; its release clears
    // no slot past these.
    int32_t levelWrittenSlots = INT32_MAX;
};

// Whether `self` is an instance. The object model runs code with its own
// script objects as self too (a function called on an object, a with-block
// over one), and those have none of an instance's fields. An instance's
// record starts with its object, so the same address serves both.
inline bool ZxObjectBase_IsInstance(const CInstance* self)
{
    return self != nullptr &&
           reinterpret_cast<const ZxObjectBase*>(self)->objectClass == kObjectClassInstance;
}

// The process-wide table of script objects by id.
struct ObjectSlotTable
{
    ZxObjectBase** items = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;  // live entries
    int32_t cursor = 0; // where the next search for a free entry starts
};
extern ObjectSlotTable g_ObjectSlotTable;

// The released plain objects, linked through `next`.
extern ZxObjectBase* g_ObjectPool;
// The collector's pass number.
extern uint32_t g_GCPass;

// An index for the object, or -1 when the table cannot hold it.
int32_t ObjectSlotTable_Add(ObjectSlotTable& table, ZxObjectBase* object);

ZxObjectBase* ObjectPool_Alloc(int32_t slotCount, uint32_t initialKind);
void ObjectPool_Release(ZxObjectBase* object);
// ObjectPool_TakeLocals past its common case, the pool's first object of
// another width or none.
ZxObjectBase* ObjectPool_TakeLocalsInGeneral(int32_t n);
// A call level's own locals: ObjectPool_Alloc's object of `n` unset slots
// and no outer scope, entered in no slot table. Nothing outside the level
// can name them, so neither the collector nor a look-up by address or id
// needs them there, until they escape the level (ZxObjectBase_Enter).
// Inline where the pooled object has just the width, mostly that of the
// last level of the same code: its slots are unset already, and none lies
// past the count. Always inlined: the dispatch loop, which takes a level's
// locals as it opens the level, is past the size at which the compiler
// inlines on its own.
[[gnu::always_inline]] inline ZxObjectBase* ObjectPool_TakeLocals(int32_t n)
{
    ZxObjectBase* const object = g_ObjectPool;
    if (object == nullptr || n != object->slotCapacity) [[unlikely]]
        return ObjectPool_TakeLocalsInGeneral(n);
    g_ObjectPool = object->next;
    object->next = nullptr;
    object->slotCount = n;
    return object;
}
// Enters the object in the slot table when it is in none: locals that
// outlive their level, which the collector then keeps or releases.
void ZxObjectBase_Enter(ZxObjectBase* object);
// ObjectPool_Release of a call level's own locals, taken for the level's
// slot count, of which only the first `written` slots can have been written
// (a bound past the count is the count): the rest are as the take left them,
// and are not looked at again.
void ObjectPool_ReleaseLocals(ZxObjectBase* object, int32_t written);
// Deletes every pooled object.
void ObjectPool_Clear();
// Empties the pool and the slot table and sets the table back to its start
// size (process exit, tests).
void ObjectPool_Reset();
ZxObjectBase* ZxObjectBase_NewUnlinked(int32_t slotCount);
// The live script object at `address`: the global object or an object of the
// slot table; null for any other address. A pointer value holds whatever
// address a script gave it, so it stands for an object only when the runner
// made one there.
ZxObjectBase* ZxObjectBase_AtAddress(const void* address);

// Releases every script object that nothing reaches; only while the object
// model is active. With an object: answers whether it is unreachable and
// releases nothing.
bool GC_Collect(ZxObjectBase* object);
// Marks what a subsystem holds on its own, beyond the global object and the
// instances (the debugger link's arrays), on every collection. Adding a
// marker again changes nothing.
using GC_RootMarker = void (*)(uint8_t* marks, int32_t size);
void GC_AddRootMarker(GC_RootMarker marker);
