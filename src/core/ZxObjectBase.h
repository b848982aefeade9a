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
    // The property list for a write that may add a property. The object is
    // released the general way from then on, so a level's own locals with a
    // written bound never hold a property and their release skips the list.
    CVariableList& PropertiesToWrite()
    {
        levelWrittenSlots = kReleasedWhole;
        return *properties;
    }

    ScriptValue* slots = nullptr;  // slotCapacity values; null when there are none
    ZxObjectBase* next = nullptr;  // pool link while pooled; read only then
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
    // For a call level's own locals taken for their whole block: how many
    // of the first slots its code can write, as the level found when it
    // took them, never past the count. Their release clears these slots and
    // no other, with nothing called. kReleasedWhole for every other object,
    // and for such locals once a run is given them as its locals (its code
    // may write any slot), they enter the slot table or they are given a
    // property (PropertiesToWrite): the release is then the general one. So
    // the one word says at once that the object is a level's own, plain (the
    // object model gives a class only to objects it makes), lent to no run,
    // named by no table and without properties.
    static constexpr int32_t kReleasedWhole = -1;
    int32_t levelWrittenSlots = kReleasedWhole;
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
// The released call levels' own locals of each width up to
// kLocalsPoolWidths, kept apart from the other objects in a list per width
// (g_LocalsPools[width]): a program that calls scripts of several widths in
// turn then finds locals of just the width it takes, where one pool would
// mostly offer it the width the last return gave back. Every object of a
// list has a capacity of just its width, and every slot as a pooled object
// holds it. Wider locals share g_ObjectPool with every other object.
constexpr int32_t kLocalsPoolWidths = 64;
extern ZxObjectBase* g_LocalsPools[kLocalsPoolWidths + 1];
// The collector's pass number.
extern uint32_t g_GCPass;

// The list that keeps released locals of `width` slots.
[[gnu::always_inline]] inline ZxObjectBase*& ObjectPool_LocalsPool(int32_t width)
{
    return static_cast<uint32_t>(width) <= static_cast<uint32_t>(kLocalsPoolWidths) ? g_LocalsPools[width]
                                                                                    : g_ObjectPool;
}
// Calls `visit` on every pooled object of every list; `visit` may delete it.
template <typename Visit> void ObjectPool_ForEachPooled(Visit visit)
{
    auto walk = [&](ZxObjectBase* object)
    {
        while (object != nullptr)
        {
            ZxObjectBase* const next = object->next;
            visit(object);
            object = next;
        }
    };
    walk(g_ObjectPool);
    for (ZxObjectBase* head : g_LocalsPools)
        walk(head);
}

// An index for the object, or -1 when the table cannot hold it.
int32_t ObjectSlotTable_Add(ObjectSlotTable& table, ZxObjectBase* object);

ZxObjectBase* ObjectPool_Alloc(int32_t slotCount, uint32_t initialKind);
void ObjectPool_Release(ZxObjectBase* object);
// ObjectPool_TakeLocals past its common case: when the list of the width is
// empty, g_ObjectPool's first object made just the width, or a new one when
// that pool is empty, that goes the common way from then on; past the
// lists' widths g_ObjectPool's first object as ObjectPool_Alloc takes it,
// released the general way.
[[gnu::returns_nonnull]] ZxObjectBase* ObjectPool_TakeLocalsInGeneral(int32_t n, int32_t written);
// A call level's own locals: ObjectPool_Alloc's object of `n` unset slots
// and no outer scope, entered in no slot table, of which the level's code
// can write only the first `written` slots. Nothing outside the level can
// name them, so neither the collector nor a look-up by address or id needs
// them there, until they escape the level (ZxObjectBase_Enter).
// Inline where the list of the width holds an object, mostly one a level of
// the same code gave back: its slots are unset already, and none lies past
// the count. Always inlined: the dispatch loop, which takes a level's locals
// as it opens the level, is past the size at which the compiler inlines on
// its own.
[[gnu::always_inline]] inline ZxObjectBase* ObjectPool_TakeLocals(int32_t n, int32_t written)
{
    if (static_cast<uint32_t>(n) > static_cast<uint32_t>(kLocalsPoolWidths)) [[unlikely]]
        return ObjectPool_TakeLocalsInGeneral(n, written);
    ZxObjectBase* const object = g_LocalsPools[n];
    if (object == nullptr) [[unlikely]]
        return ObjectPool_TakeLocalsInGeneral(n, written);
    // Its pool link is left as it is: nothing reads it while it is taken.
    g_LocalsPools[n] = object->next;
    object->slotCount = n;
    object->levelWrittenSlots = written < n ? written : n;
    return object;
}
// Enters the object in the slot table when it is in none: locals that
// outlive their level, which the collector then keeps or releases.
void ZxObjectBase_Enter(ZxObjectBase* object);
// Marks an object given to a run as its locals: whatever level took it
// clears every slot as it lets it go.
inline void ZxObjectBase_LendAsLocals(ZxObjectBase* object)
{
    object->levelWrittenSlots = ZxObjectBase::kReleasedWhole;
}
// ObjectPool_ReleaseLocals of locals with a written bound past its common
// case: from `held` on, the first written slot that may hold something to
// release, the written slots released (the others hold nothing).
void ObjectPool_ReleaseLocalsInGeneral(ZxObjectBase* object, ScriptValue* held);
// ObjectPool_ReleaseLocals of locals without a written bound: released as
// ObjectPool_Release does, into the list of their width.
void ObjectPool_ReleaseLocalsWhole(ZxObjectBase* object);

// The kinds whose value may hold something to release (a string, an array,
// a pointer) as bits, so that one test of a slot's kind passes every other
// slot by; a kind past these bits that the test lets through is asked again.
constexpr uint32_t kMayHoldKinds =
    (1u << VALUE_KIND_STRING) | (1u << VALUE_KIND_ARRAY) | (1u << VALUE_KIND_POINTER);
inline bool ScriptValue_MayHold(uint32_t kind)
{
    return ((kMayHoldKinds >> (kind & 31u)) & 1u) != 0;
}

// The slots of the block left as a pooled object holds them (payload and
// flags 0, the unset kind) up to a slot whose kind may hold something, where
// it stops: answers that slot (any slot before it is cleared), or `end` when
// every slot is cleared. A call level's locals come here at each return, so
// the loop calls nothing, keeps the cleared slot in a register and tests
// four kinds before it clears their four slots.
[[gnu::always_inline]] inline ScriptValue* ObjectPool_ClearPlainSlots(ScriptValue* slot,
                                                                      const ScriptValue* end)
{
    using SlotBits = uint32_t __attribute__((vector_size(16)));
    const SlotBits cleared{0, 0, 0, VALUE_KIND_UNSET}; // payload, flags, kind
    static_assert(sizeof(SlotBits) == sizeof(ScriptValue));
    constexpr size_t kGroup = 4;
    // The count taken unsigned (the end never lies before the first slot),
    // so that the whole groups are a mask and not a signed division.
    const size_t count = static_cast<size_t>(end - slot);
    const ScriptValue* const groupsEnd = slot + (count & ~(kGroup - 1));
    for (; slot != groupsEnd; slot += kGroup)
    {
        if (ScriptValue_MayHold(slot[0].kind) || ScriptValue_MayHold(slot[1].kind) ||
            ScriptValue_MayHold(slot[2].kind) || ScriptValue_MayHold(slot[3].kind)) [[unlikely]]
            return slot;
        for (size_t i = 0; i < kGroup; ++i)
            __builtin_memcpy(static_cast<void*>(slot + i), &cleared, sizeof cleared);
    }
    for (; slot != end; ++slot)
    {
        if (ScriptValue_MayHold(slot->kind)) [[unlikely]]
            return slot;
        __builtin_memcpy(static_cast<void*>(slot), &cleared, sizeof cleared);
    }
    return slot;
}

// ObjectPool_Release of a call level's own locals. Taken whole by
// ObjectPool_TakeLocals and neither lent, entered nor given a property since,
// only their written slots can hold anything, and the rest are as the take
// left them: those are cleared and the object pooled, with nothing called
// while they hold plain values. Any other object is released the general
// way.
[[gnu::always_inline]] inline void ObjectPool_ReleaseLocals(ZxObjectBase* object)
{
    const int32_t written = object->levelWrittenSlots;
    if (written < 0) [[unlikely]]
        return ObjectPool_ReleaseLocalsWhole(object);
    const ScriptValue* const end = object->slots + written;
    ScriptValue* const held = ObjectPool_ClearPlainSlots(object->slots, end);
    if (held != end) [[unlikely]]
        return ObjectPool_ReleaseLocalsInGeneral(object, held);
    // Nothing outside the level could give them an outer scope or the
    // object model's marks, which are as they were when they were pooled.
    // Only locals of a list's width are taken with a bound, and nothing
    // outside the level could grow them.
    ZxObjectBase*& pool = g_LocalsPools[object->slotCapacity];
    object->next = pool;
    pool = object;
}
// Deletes every pooled object of every list.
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
