#include "core/ZxObjectBase.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/InstanceHooks.h"
#include "core/MemoryManager.h"
#include "core/ObjectModelHooks.h"
#include "core/ScriptArray.h"
#include "core/UserVariable.h"
#include "core/VariableList.h"

ObjectSlotTable g_ObjectSlotTable{nullptr, 128, 0, 0};
ZxObjectBase* g_ObjectPool = nullptr;
ZxObjectBase* g_LocalsPools[kLocalsPoolWidths + 1] = {};
uint32_t g_GCPass = 0;

namespace
{

ObjectModelHooks s_objectModelHooks;

constexpr int32_t kInitialTableCapacity = 128;
const char* const kExtensibleName = "[[Extensible]]";

// A zero-filled slot reads as real 0.0.
ScriptValue* AllocSlots(int32_t n)
{
    if (n <= 0) return nullptr;
    return static_cast<ScriptValue*>(
        MemoryManager::Alloc(static_cast<uint32_t>(n) * sizeof(ScriptValue), __FILE__, __LINE__, true));
}

void GrowSlots(ZxObjectBase& object, int32_t n)
{
    SharedArray_ResizeValues(object.slots, object.slotCapacity,
                             static_cast<uint32_t>(n) * sizeof(ScriptValue), __FILE__, __LINE__);
    std::memset(static_cast<void*>(object.slots + object.slotCapacity), 0,
                static_cast<size_t>(n - object.slotCapacity) * sizeof(ScriptValue));
    object.slotCapacity = n;
}

// Slots [from, to) take the kind; their payload and flags are 0 already.
// The block is read once, since a store into a slot could otherwise be the
// object's own fields for all the compiler knows.
void SetSlotKinds(ScriptValue* slots, int32_t from, int32_t to, uint32_t kind)
{
#pragma GCC unroll 4
    for (int32_t i = from; i < to; ++i)
        slots[i].kind = kind;
}

// A pooled object's slots all hold nothing, with payload and flags 0 and
// the unset kind: the state a new object's slots start in, so that the
// common take, a call level's locals after a level of the same code, writes
// no slot. A pooled object is in no table and nothing reads it; a take
// gives every slot past its count the undefined kind, so what a taken
// object shows is as if each released slot had been left undefined.
ScriptValue PooledSlot()
{
    ScriptValue slot;
    slot.v64 = 0;
    slot.flags = 0;
    slot.kind = VALUE_KIND_UNSET;
    return slot;
}

// The slots [slot, end) released and left as PooledSlot, from the first
// that may hold something on.
void ClearHeldSlots(ScriptValue* slot, const ScriptValue* end)
{
    const ScriptValue cleared = PooledSlot();
    for (; slot != end; ++slot)
    {
        if (ScriptValue_MayHold(slot->kind) && slot->NeedsRelease()) slot->Free();
        std::memcpy(static_cast<void*>(slot), &cleared, sizeof cleared);
    }
}

ScriptValue* SlotsEnd(const ZxObjectBase& object)
{
    return object.slots + (object.slotCapacity > 0 ? object.slotCapacity : 0);
}

[[gnu::always_inline]] inline void ClearTableEntry(ZxObjectBase& object)
{
    ObjectSlotTable& table = g_ObjectSlotTable;
    if (object.objectId < 0 || object.objectId >= table.capacity || table.items == nullptr) return;
    if (table.items[object.objectId] == &object)
    {
        table.items[object.objectId] = nullptr;
        --table.count;
        table.cursor = object.objectId;
    }
    object.objectId = -1;
}

// The property store of a setter: the slot or property, with its old content
// released; null when the object is not extensible.
ScriptValue* PrepareProperty(ZxObjectBase& object, const char* name)
{
    if (!object.IsExtensible()) return nullptr;
    ScriptValue* value = object.FindOrAddProperty(name);
    value->Free();
    return value;
}

// A prepared property with its new kind and flags; the caller writes the payload.
ScriptValue* StoreProperty(ZxObjectBase& object, const char* name, uint32_t kind, uint32_t flags)
{
    ScriptValue* value = PrepareProperty(object, name);
    if (value == nullptr) return nullptr;
    value->kind = kind;
    value->flags = flags;
    return value;
}

void MarkValue(const ScriptValue& value, uint8_t* marks, int32_t size)
{
    const uint32_t kind = value.kind & VALUE_KIND_MASK;
    if ((kind == VALUE_KIND_OBJECT || kind == VALUE_KIND_ACCESSOR) && value.ptr != nullptr)
    {
        static_cast<ZxObjectBase*>(value.ptr)->Mark(marks, size);
    }
}

} // namespace

ZxObjectBase::ZxObjectBase(int32_t n, uint32_t initialKind)
    : slots(AllocSlots(n)), slotCount(n > 0 ? n : 0), slotCapacity(n > 0 ? n : 0)
{
    SetSlotKinds(slots, 0, slotCount, initialKind);
}

ZxObjectBase::~ZxObjectBase()
{
    // A deleted object must not stay reachable through the table.
    ClearTableEntry(*this);
    for (int32_t i = 0; i < slotCapacity; ++i)
        slots[i].Clear();
    MemoryManager::Free(slots);
}

ScriptValue* ZxObjectBase::FindOrAddProperty(const char* name)
{
    const int slot = Variable_SlotByName(this, name);
    if (slot >= 0 && slot < slotCount && slots != nullptr) return &slots[slot];
    if (CVariableNode* node = properties->FindByName(name)) return &node->value;
    CVariableNode* node = CVariableList_NewNamedNode(name);
    PropertiesToWrite().Insert(node);
    return &node->value;
}

void ObjectModel_SetHooks(const ObjectModelHooks& hooks)
{
    s_objectModelHooks = hooks;
}

const ObjectModelHooks& ObjectModel_Hooks()
{
    return s_objectModelHooks;
}

bool ZxObjectBase::IsExtensible()
{
    if (s_objectModelHooks.findExtensible != nullptr)
    {
        ScriptValue found = ScriptValue::Unset();
        s_objectModelHooks.findExtensible(this, &found);
        const bool extensible = found.Kind() == VALUE_KIND_UNSET || !(found.real == 0.0);
        if (found.NeedsRelease()) found.Free();
        return extensible;
    }
    // Without the object model's prototype chains only the object's own
    // property can say so.
    const CVariableNode* node = properties->FindByName(kExtensibleName);
    if (node == nullptr || (node->value.kind & VALUE_KIND_MASK) == VALUE_KIND_UNSET) return true;
    return !(node->value.real == 0.0);
}

ZxObjectBase* ZxObjectBase::AddObjectProperty(const char* name, ZxObjectBase* object, uint32_t flags)
{
    ScriptValue* value = StoreProperty(*this, name, VALUE_KIND_OBJECT, flags);
    if (value == nullptr) return nullptr;
    value->obj = object;
    return object;
}

bool ZxObjectBase::AddBoolProperty(const char* name, bool b, uint32_t flags)
{
    return AddRealProperty(name, b ? 1.0 : 0.0, flags) && b;
}

bool ZxObjectBase::AddIntProperty(const char* name, int32_t number, uint32_t flags)
{
    return AddRealProperty(name, number, flags);
}

bool ZxObjectBase::AddRealProperty(const char* name, double number, uint32_t flags)
{
    ScriptValue* value = StoreProperty(*this, name, VALUE_KIND_REAL, flags);
    if (value == nullptr) return false;
    value->real = number;
    return true;
}

const char* ZxObjectBase::AddStringProperty(const char* name, const char* text, uint32_t flags)
{
    ScriptValue* value = PrepareProperty(*this, name);
    if (value == nullptr) return nullptr;
    value->MakeString(text);
    value->flags = flags;
    return value->GetText();
}

void* ZxObjectBase::AddPointerProperty(const char* name, void* pointer, uint32_t flags)
{
    ScriptValue* value = StoreProperty(*this, name, VALUE_KIND_POINTER, flags);
    if (value == nullptr) return nullptr;
    value->ptr = pointer;
    return pointer;
}

bool ZxObjectBase::AddNullProperty(const char* name, uint32_t flags)
{
    ScriptValue* value = StoreProperty(*this, name, VALUE_KIND_NULL, flags);
    if (value == nullptr) return false;
    value->v64 = 0;
    return true;
}

ScriptValue* ZxObjectBase::AddValueProperty(const char* name, const ScriptValue& source, uint32_t flags)
{
    if (!IsExtensible()) return nullptr;
    ScriptValue* value = FindOrAddProperty(name);
    *value = source;
    value->flags = flags;
    return value;
}

void ZxObjectBase::Mark(uint8_t* marks, int32_t size)
{
    if (visitStamp >= g_GCPass) return;
    visitStamp = g_GCPass;
    if (objectId >= 0 && objectId < size) marks[objectId] = 1;
    for (int32_t i = 0; i < slotCount; ++i)
        MarkValue(slots[i], marks, size);
    for (auto it = properties->Begin(); it.node != nullptr; it.Next())
    {
        if ((it.node->value.kind & VALUE_KIND_MASK) == VALUE_KIND_OBJECT)
            MarkValue(it.node->value, marks, size);
    }
}

namespace
{

// Enters the object at the free entry `index`; the cursor goes just past
// it, where the next take looks first.
[[gnu::always_inline]] inline int32_t EnterAt(ObjectSlotTable& table, int32_t index, ZxObjectBase* object)
{
    table.items[index] = object;
    ++table.count;
    table.cursor = index + 1;
    return index;
}

// ObjectSlotTable_Add past its common case: the table made or grown when it
// must be, then searched from the cursor round to just before it.
[[gnu::noinline]] int32_t AddBySearch(ObjectSlotTable& table, ZxObjectBase* object)
{
    if (table.count >= table.capacity)
    {
        const int32_t old = table.capacity;
        table.capacity = table.capacity * 3 / 2;
        if (table.capacity > old || table.items == nullptr)
        {
            MemoryManager::Resize(&table.items, static_cast<uint32_t>(table.capacity) * sizeof(ZxObjectBase*),
                                  __FILE__, __LINE__);
            const int32_t kept = table.items != nullptr && old > 0 ? old : 0;
            for (int32_t i = kept; i < table.capacity; ++i)
                table.items[i] = nullptr;
        }
    }
    else if (table.items == nullptr)
    {
        table.items = static_cast<ZxObjectBase**>(MemoryManager::Alloc(
            static_cast<uint32_t>(table.capacity) * sizeof(ZxObjectBase*), __FILE__, __LINE__, true));
    }
    if (table.capacity <= 0 || table.items == nullptr) return -1;
    if (table.cursor < 0 || table.cursor >= table.capacity) table.cursor = 0;
    // From the cursor round to just before it; stepped, not divided.
    int32_t index = table.cursor;
    for (int32_t n = 0; n < table.capacity; ++n)
    {
        if (table.items[index] == nullptr) return EnterAt(table, index, object);
        if (++index == table.capacity) index = 0;
    }
    return -1;
}

// A pooled object taken in any other way than the common one: its slots
// first given back the undefined kind every released slot had before the
// pool kept them unset, then grown and set as a take always did, and
// released the general way. Out of line, so that the common take calls
// nothing.
[[gnu::noinline]] void TakePooledInGeneral(ZxObjectBase& object, int32_t n, uint32_t initialKind)
{
    object.levelWrittenSlots = ZxObjectBase::kReleasedWhole;
    SetSlotKinds(object.slots, 0, object.slotCapacity, VALUE_KIND_UNDEFINED);
    if (n > object.slotCapacity) GrowSlots(object, n);
    object.slotCount = n > 0 ? n : 0;
    if ((initialKind & VALUE_KIND_MASK) != VALUE_KIND_UNDEFINED)
        SetSlotKinds(object.slots, 0, object.slotCount, initialKind);
}

// A released object leaves the cursor at its entry, and a taken one just
// past it, so the object taken next, mostly one made and let go in turn,
// finds the entry there free: it is tried first, and
// anything else goes on to ObjectSlotTable_Add.
[[gnu::always_inline]] inline bool CursorEntryFree(const ObjectSlotTable& table)
{
    return table.items != nullptr && table.count < table.capacity &&
           static_cast<uint32_t>(table.cursor) < static_cast<uint32_t>(table.capacity) &&
           table.items[table.cursor] == nullptr;
}

// Takes the pool's first object for `n` unset slots, within its capacity:
// the slots in use are unset already (PooledSlot), and those past the count
// take the undefined kind. It is released the general way, whatever it was
// last taken as.
[[gnu::always_inline]] inline ZxObjectBase* TakeUnset(int32_t n)
{
    ZxObjectBase* const object = g_ObjectPool;
    g_ObjectPool = object->next;
    object->next = nullptr;
    object->levelWrittenSlots = ZxObjectBase::kReleasedWhole;
    object->slotCount = n > 0 ? n : 0;
    SetSlotKinds(object->slots, object->slotCount, object->slotCapacity, VALUE_KIND_UNDEFINED);
    return object;
}

// A take past its common case: a pooled object taken for another kind or
// grown, or a new one; entered in no table. Out of line, so that the common
// take calls nothing.
[[gnu::noinline]] ZxObjectBase* TakeInGeneral(int32_t n, uint32_t initialKind)
{
    ZxObjectBase* object = g_ObjectPool;
    if (object == nullptr)
    {
        object = new ZxObjectBase(n, initialKind);
    }
    else if (initialKind == VALUE_KIND_UNSET && n <= object->slotCapacity)
    {
        TakeUnset(n);
    }
    else
    {
        g_ObjectPool = object->next;
        object->next = nullptr;
        TakePooledInGeneral(*object, n, initialKind);
    }
    return object;
}

// Takes the pool's first object for a call level's locals of `n` slots,
// its slot block made just that wide when it is not: every slot unset, as
// the list of the width keeps its objects.
void TakePooledOfWidth(ZxObjectBase& object, int32_t n)
{
    g_ObjectPool = object.next;
    if (object.slotCapacity == n) return;
    MemoryManager::Free(object.slots);
    object.slots = AllocSlots(n);
    object.slotCapacity = n;
    SetSlotKinds(object.slots, 0, n, VALUE_KIND_UNSET);
}

} // namespace

// The first free entry from the cursor up to the table's end is found
// here, where nothing is called.
int32_t ObjectSlotTable_Add(ObjectSlotTable& table, ZxObjectBase* object)
{
    ZxObjectBase** const items = table.items;
    const int32_t capacity = table.capacity;
    if (items != nullptr && table.count < capacity && table.cursor >= 0) [[likely]]
    {
        for (int32_t index = table.cursor; index < capacity; ++index)
        {
            if (items[index] == nullptr) return EnterAt(table, index, object);
        }
    }
    return AddBySearch(table, object);
}

// The common take: a pooled object of slots enough for unset slots, entered
// at the table's cursor.
ZxObjectBase* ObjectPool_Alloc(int32_t n, uint32_t initialKind)
{
    const ZxObjectBase* const pooled = g_ObjectPool;
    ObjectSlotTable& table = g_ObjectSlotTable;
    if (pooled == nullptr || initialKind != VALUE_KIND_UNSET || n > pooled->slotCapacity ||
        !CursorEntryFree(table)) [[unlikely]]
    {
        ZxObjectBase* const object = TakeInGeneral(n, initialKind);
        object->objectId = ObjectSlotTable_Add(table, object);
        return object;
    }
    ZxObjectBase* const object = TakeUnset(n);
    object->objectId = EnterAt(table, table.cursor, object);
    return object;
}

ZxObjectBase* ObjectPool_TakeLocalsInGeneral(int32_t n, int32_t written)
{
    if (static_cast<uint32_t>(n) > static_cast<uint32_t>(kLocalsPoolWidths))
        return TakeInGeneral(n, VALUE_KIND_UNSET);
    ZxObjectBase* object = g_ObjectPool;
    // The list of the width is empty: an object of just the width holds
    // what the common take finds, its slots unset, and goes back into the
    // list. The other pool's first object is made one, whatever its width,
    // and a new one only when that pool is empty: that pool gains the
    // locals a run or the collector gives back, and a take leaving them
    // there for new objects would add one to it at every such call.
    if (object == nullptr)
        object = new ZxObjectBase(n, VALUE_KIND_UNSET);
    else
        TakePooledOfWidth(*object, n);
    object->slotCount = n;
    object->levelWrittenSlots = written < n ? written : n;
    return object;
}

void ZxObjectBase_Enter(ZxObjectBase* object)
{
    if (object->objectId < 0) object->objectId = ObjectSlotTable_Add(g_ObjectSlotTable, object);
    object->levelWrittenSlots = ZxObjectBase::kReleasedWhole;
}

namespace
{

// Pools a plain object whose slots are cleared into `pool`.
[[gnu::always_inline]] inline void Pool(ZxObjectBase& object, ZxObjectBase*& pool)
{
    object.outer = nullptr;
    object.modelMarks = 0;
    object.next = pool;
    pool = &object;
}

// ObjectPool_Release past its common case, a plain object with no
// properties whose slots hold nothing to release: the object deleted when it
// is not plain, else its slots released from `held` up to `end`, past which
// none holds anything, and its properties emptied before it is pooled into
// `pool`. Out of line, so that the common release calls nothing.
[[gnu::noinline]] void ReleaseInGeneral(ZxObjectBase& object, ScriptValue* held, const ScriptValue* end,
                                        ZxObjectBase*& pool)
{
    if (object.objectClass != 0)
    {
        delete &object;
        return;
    }
    ClearHeldSlots(held, end);
    if (object.properties->count > 0) object.properties->Clear();
    Pool(object, pool);
}

// Clears the slots of a plain object up to `end`, where nothing is called
// while they hold plain values: answers whether they did, and the object is
// left to be pooled; else it was released the general way from the first
// slot that holds something on, into `pool`.
[[gnu::always_inline]] inline bool ClearedPlainSlots(ZxObjectBase& object, const ScriptValue* end,
                                                     ZxObjectBase*& pool)
{
    ScriptValue* const held = ObjectPool_ClearPlainSlots(object.slots, end);
    if (held == end && object.properties->count == 0) [[likely]]
        return true;
    ReleaseInGeneral(object, held, end, pool);
    return false;
}

// ObjectPool_Release into `pool`.
[[gnu::always_inline]] inline void ReleaseInto(ZxObjectBase& object, ZxObjectBase*& pool)
{
    ClearTableEntry(object);
    if (object.objectClass != 0) [[unlikely]]
        return ReleaseInGeneral(object, object.slots, SlotsEnd(object), pool);
    if (ClearedPlainSlots(object, SlotsEnd(object), pool)) Pool(object, pool);
}

} // namespace

void ObjectPool_Release(ZxObjectBase* object)
{
    if (object != nullptr) ReleaseInto(*object, g_ObjectPool);
}

void ObjectPool_ReleaseLocalsInGeneral(ZxObjectBase* object, ScriptValue* held)
{
    ReleaseInGeneral(*object, held, object->slots + object->levelWrittenSlots,
                     ObjectPool_LocalsPool(object->slotCapacity));
}

// Every slot is cleared, so the object has what the list of its width
// keeps, whatever it held or was lent to.
void ObjectPool_ReleaseLocalsWhole(ZxObjectBase* object)
{
    ReleaseInto(*object, ObjectPool_LocalsPool(object->slotCapacity));
}

void ObjectPool_Clear()
{
    ObjectPool_ForEachPooled([](ZxObjectBase* object) { delete object; });
    g_ObjectPool = nullptr;
    for (ZxObjectBase*& head : g_LocalsPools)
        head = nullptr;
}

void ObjectPool_Reset()
{
    ObjectPool_Clear();
    MemoryManager::Free(g_ObjectSlotTable.items);
    g_ObjectSlotTable = ObjectSlotTable{nullptr, kInitialTableCapacity, 0, 0};
    g_GCPass = 0;
}

ZxObjectBase* ZxObjectBase_NewUnlinked(int32_t n)
{
    ZxObjectBase* object = ObjectPool_Alloc(n, VALUE_KIND_UNSET);
    object->outer = nullptr;
    return object;
}

// Only the table's entries are compared: the address itself is never read,
// since nothing may lie behind it.
ZxObjectBase* ZxObjectBase_AtAddress(const void* address)
{
    if (address == nullptr) return nullptr;
    if (address == g_GlobalObject) return g_GlobalObject;
    const ObjectSlotTable& table = g_ObjectSlotTable;
    if (table.items == nullptr) return nullptr;
    for (int32_t i = 0, seen = 0; i < table.capacity && seen < table.count; ++i)
    {
        ZxObjectBase* object = table.items[i];
        if (object == nullptr) continue;
        if (object == address) return object;
        ++seen;
    }
    return nullptr;
}

namespace
{

std::vector<GC_RootMarker>& RootMarkers()
{
    static std::vector<GC_RootMarker> markers;
    return markers;
}

} // namespace

void GC_AddRootMarker(GC_RootMarker marker)
{
    std::vector<GC_RootMarker>& markers = RootMarkers();
    if (std::find(markers.begin(), markers.end(), marker) == markers.end()) markers.push_back(marker);
}

bool GC_Collect(ZxObjectBase* object)
{
    if (!g_UserVariables.objectModelActive) return false;
    ++g_GCPass;
    const int32_t size = g_ObjectSlotTable.capacity;
    auto* marks =
        static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<uint32_t>(size), __FILE__, __LINE__, true));
    if (g_GlobalObject != nullptr) g_GlobalObject->Mark(marks, size);
    Instances_Hooks().markInstances(marks, size);
    for (GC_RootMarker marker : RootMarkers())
        marker(marks, size);
    bool answer = false;
    if (object == nullptr)
    {
        for (int32_t i = 0; i < size && g_ObjectSlotTable.items != nullptr; ++i)
        {
            if (marks[i] == 0 && g_ObjectSlotTable.items[i] != nullptr)
                ObjectPool_Release(g_ObjectSlotTable.items[i]);
        }
    }
    else
    {
        answer = object->objectId < 0 || object->objectId >= size || marks[object->objectId] == 0;
    }
    MemoryManager::Free(marks);
    return answer;
}
