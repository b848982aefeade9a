/*
 * Keeps the object records in one hash by index, reads them from a chunk, answers event lookups
 * along the parent chain and maintains the lists of instances per object. Loading stores only
 * parent indices; Object_LinkParents then turns them into parentRecord pointers, so it runs once
 * the records are in the hash. Event lookups and ancestor tests follow the index through the hash,
 * while adding and removing instances follows parentRecord. The instance lists may change during a
 * walk, because removals leave holes that are closed later. Object_Delete and Object_Free detach
 * the instances from a record before it is deleted.
 */
#include "world/Object.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/ChunkData.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/GameHeader.h"
#include "world/Collision.h"
#include "world/Event.h"
#include "world/EventContext.h"
#include "world/Instance.h"
#include "world/PendingInstances.h"
#include "world/Room.h"
#include "world/RoomChange.h"

Hash<CObjectQB> g_ObjectHash(512);
int g_ObjectCount = 0;
uint64_t g_ObjectEventsGeneration = 0;

namespace
{

// A walk up the parents visits at most this many objects: no chain without a
// cycle is longer than the number of objects. Bounding by the object count
// rather than the index range keeps a walk nested in another walk cheap when
// a loop was made behind the checks.
int MaxParentSteps()
{
    return g_ObjectCount + 1;
}

bool ValidParentIndex(int index)
{
    return index >= 0 && index <= OBJECT_MAX_INDEX;
}

// The parent of an object looked up by index, as the event and ancestor walks do.
CObjectQB* ParentByIndex(const CObjectQB* object)
{
    // Goes by the index and not by parentRecord, so the answer is right even before the links are
    // made. An index without a record ends the walk.
    return ValidParentIndex(object->parent) ? Object_FindByIndex(object->parent) : nullptr;
}

// Reads consecutive words from a container offset; stays failed after the
// first word that does not fit.
class WordReader
{
  public:
    WordReader(const ChunkData& data, size_t offset) : data(data), offset(offset) {}
    uint32_t U32()
    {
        // After a failure nothing more is read and 0 comes back, so a caller may read several
        // words and test ok once. The offset still moves on, so it means nothing until ok has been
        // tested.
        std::optional<uint32_t> word = ok ? data.U32At(offset) : std::nullopt;
        offset += 4;
        if (!word)
        {
            ok = false;
            return 0;
        }
        return *word;
    }
    int32_t S32() { return static_cast<int32_t>(U32()); }
    float F32()
    {
        uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    bool Bool() { return U32() != 0; }

    const ChunkData& data;
    size_t offset;
    bool ok = true;
};

// The sprite word: with bits 28-30 clear bit 31 is dropped, else the word stands whole.
int SpriteFromWord(uint32_t word)
{
    // 0x80000005 has bits 28-30 clear and gives 5; 0xFFFFFFFF has them set and stands as -1, the
    // same value an object without a sprite starts with.
    if ((word & 0x70000000u) == 0) return static_cast<int>(word & 0x7FFFFFFFu);
    return static_cast<int32_t>(word);
}

// Reads the event table of one kind: u32 count, then offsets of
// {s32 number, action list} entries.
bool LoadEventTable(CObjectQB& object, int kind, const ChunkData& data, uint32_t tableOffset)
{
    WordReader table(data, tableOffset);
    const uint32_t count = table.U32();
    // Tests the whole offset table before the loop, so a damaged count fails here instead of
    // running through the loop. The count is widened first so that the product is not cut to 32
    // bits where size_t is wider.
    if (!table.ok || !data.InContainer(table.offset, size_t{count} * 4)) return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t entryOffset = table.U32();
        WordReader entry(data, entryOffset);
        const int32_t number = entry.S32();
        // The number becomes a position in a table that SetEvent grows to number + 1 slots, so
        // this limit also bounds the memory one entry can claim.
        if (!entry.ok || number < 0 || number > OBJECT_MAX_INDEX) return false;
        auto* event = new CEvent;
        if (!event->LoadFromChunk(data, static_cast<uint32_t>(entry.offset)))
        {
            // The object does not own the event until SetEvent takes it, so a failed one is
            // deleted here. Events stored earlier stay with the object and go when it does.
            delete event;
            return false;
        }
        object.SetEvent(kind, number, event);
    }
    return true;
}

// True when `parent` as this object's parent would close a loop.
bool ClosesCycle(const CObjectQB* object, int parent)
{
    // The object itself needs its own test because IsDescendantOf starts at the parent. If 2 has
    // parent 1, giving 1 the parent 2 is caught below: 2 already descends from 1.
    if (parent == object->index) return true;
    CObjectQB* ancestor = Object_FindByIndex(parent);
    return ancestor != nullptr && ancestor->IsDescendantOf(object->index);
}

} // namespace

// ---- instance lists ----

CInstanceList::Iterator::Iterator(const CInstanceList* walked) : list_(walked)
{
    // Counted before anything else, so that no removal closes the holes and shifts the positions
    // this walk holds. The next entry is chosen on arrival: in a list A, B, an instance appended
    // while A is handled is visited after B, but one appended while B is handled is not.
    ++list_->walks_;
    position_ = list_->NextLive(list_->firstLive_);
    following_ = Following();
}

// Does the closing that Remove and Clear put off during walks, once the last of the nested walks
// ends. With 2 instances left, 2 holes stay and 3 are closed, so the cost of moving entries is
// spread over many removals.
void CInstanceList::EndWalk() const
{
    if (--walks_ == 0 && holes_ > static_cast<size_t>(count)) CloseHoles();
}

// Moves the entries down in place; the write position never passes the read position, so the order
// is kept and nothing unread is overwritten. Places change, so no walk may be on the list and the
// kept places are dropped until a far search builds them again.
void CInstanceList::CloseHoles() const
{
    size_t kept = 0;
    for (CInstance* instance : items_)
        if (instance != nullptr) items_[kept++] = instance;
    items_.resize(kept);
    holes_ = 0;
    firstLive_ = 0;
    ForgetPlaces();
}

// The array may move in memory here. Iterators hold positions and survive that, but a span from
// Entries() does not.
void CInstanceList::Append(CInstance* instance)
{
    items_.push_back(instance);
    ++count;
    if (placesKept_) NotePlace(instance, items_.size() - 1);
}

bool CInstanceList::Remove(CInstance* instance)
{
    const size_t at = PlaceOf(instance);
    if (at >= items_.size()) return false;
    items_[at] = nullptr;
    // PlaceOf may itself have just switched the places on, so the flag is read after the search.
    // The map then still counts the entry being removed.
    if (placesKept_) DropPlace(instance, at);
    ++holes_;
    --count;
    // Keeps firstLive_ on a live entry or at the end of the array, so removals from the front do
    // not step over the same holes again.
    if (at == firstLive_) firstLive_ = NextLive(at);
    if (walks_ == 0 && holes_ > static_cast<size_t>(count)) CloseHoles();
    return true;
}

// Tries the front entry, then the kept places, and only then searches along the array. Each way
// gives the first entry of the instance, which DropPlace relies on.
size_t CInstanceList::PlaceOf(const CInstance* instance) const
{
    // How far a search may walk before the list starts keeping places.
    constexpr size_t kNearEntries = 64;
    const size_t front = NextLive(firstLive_);
    if (front < items_.size() && items_[front] == instance) return front;
    if (placesKept_)
    {
        const auto place = places_.find(instance);
        return place != places_.end() ? place->second.first : items_.size();
    }
    size_t at = front;
    while (at < items_.size() && items_[at] != instance)
        ++at;
    // A match 64 entries past the front leaves the list as it is, one at 65 starts the places. A
    // search that finds nothing counts too when it had to go that far. The array itself is
    // unchanged, so the place found still holds.
    if (at - front > kNearEntries) KeepPlaces();
    return at;
}

// Notes the entries front to back, so that the first place recorded for an instance is its lowest.
void CInstanceList::KeepPlaces() const
{
    places_.clear();
    for (size_t at = firstLive_; at < items_.size(); ++at)
        if (items_[at] != nullptr) NotePlace(items_[at], at);
    placesKept_ = true;
}

void CInstanceList::ForgetPlaces() const
{
    places_.clear();
    placesKept_ = false;
}

void CInstanceList::NotePlace(const CInstance* instance, size_t at) const
{
    // try_emplace leaves an existing record alone, so `first` keeps the earlier place while the
    // count goes up either way: an instance at 3 and then at 7 is held as first 3, entries 2.
    ++places_.try_emplace(instance, Place{at, 0}).first->second.entries;
}

// The count tells whether another entry is left before anything is searched. With entries at 3 and
// 7, dropping 3 leaves a count of 1 and the search from 4 sets first to 7.
void CInstanceList::DropPlace(const CInstance* instance, size_t at) const
{
    const auto place = places_.find(instance);
    if (place == places_.end()) return;
    if (--place->second.entries == 0)
    {
        places_.erase(place);
        return;
    }
    size_t next = at + 1;
    while (next < items_.size() && items_[next] != instance)
        ++next;
    place->second.first = next;
}

// During a walk the array keeps its length and every slot becomes a hole, so positions stay within
// it and the walk finds nothing more. The holes then outnumber the count of 0 and are closed when
// the last walk ends.
void CInstanceList::Clear()
{
    ForgetPlaces();
    if (walks_ > 0)
    {
        for (CInstance*& instance : items_)
            instance = nullptr;
        holes_ = items_.size();
        firstLive_ = items_.size();
    }
    else
    {
        items_ = {};
        holes_ = 0;
        firstLive_ = 0;
    }
    count = 0;
}

bool CInstanceList::Contains(const CInstance* instance) const
{
    for (size_t at = NextLive(firstLive_); at < items_.size(); ++at)
        if (items_[at] == instance) return true;
    return false;
}

// ---- CObjectQB ----

CObjectQB::CObjectQB(int objectIndex) : index(objectIndex)
{
    Clear();
}

CObjectQB::~CObjectQB()
{
    Clear();
}

// Runs from the constructor and the destructor as well, so creating or deleting a record also
// raises the generation. The index and the physics settings are left as they are.
void CObjectQB::Clear()
{
    ++g_ObjectEventsGeneration;
    flags = OBJECT_FLAG_VISIBLE;
    sprite = -1;
    parent = -1;
    mask = -1;
    depth = 0;
    parentRecord = nullptr;
    SetNameOwned(nullptr);
    for (auto& table : events)
    {
        for (CEvent* event : table)
            delete event;
        table.clear();
    }
    ClearInstanceLists();
}

// The words have no tags, so the order of the reads is the format itself; moving one shifts the
// meaning of all that follow. On false the record is partly filled, and Object_Load deletes it.
bool CObjectQB::LoadFromChunk(const ChunkData& data, uint32_t offset, int formatVersion)
{
    WordReader record(data, offset);
    const char* text = data.StringAt(record.U32());
    sprite = SpriteFromWord(record.U32());
    // Two statements: the visible word comes before the solid word.
    flags = record.Bool() ? OBJECT_FLAG_VISIBLE : 0;
    if (record.Bool()) flags |= OBJECT_FLAG_SOLID;
    depth = record.S32();
    if (record.Bool()) flags |= OBJECT_FLAG_PERSISTENT;
    // Stored directly rather than through SetParent, because the parent may come later in the
    // chunk. Object_LinkParents finds the record afterwards.
    parent = record.S32();
    ++g_ObjectEventsGeneration;
    mask = record.S32();
    // One test covers the eight words above, since the reader stays failed after the first that
    // does not fit.
    if (!record.ok || text == nullptr) return false;
    SetName(text);
    physicsOn = false;
    pointCount = 0;
    points.clear();
    if (formatVersion >= 6)
    {
        physicsOn = record.Bool();
        sensor = record.Bool();
        shape = record.S32();
        density = record.F32();
        restitution = record.F32();
        group = record.S32();
        linearDamping = record.F32();
        angularDamping = record.F32();
        // The point count comes before the words added in version 9, but the points themselves
        // come after them, so the count is held back until those are read. Versions 6 to 8 leave
        // friction, awake and kinematic unchanged.
        const int32_t storedPoints = record.S32();
        if (formatVersion >= 9)
        {
            friction = record.F32();
            awake = record.Bool();
            kinematic = record.Bool();
        }
        // A point is two floats, 8 bytes: 3 points need 24 bytes and fill 6 coordinates. The test
        // stands before the resize so that a damaged count cannot ask for a huge array.
        if (!record.ok || storedPoints < 0 || !data.InContainer(record.offset, size_t(storedPoints) * 8))
            return false;
        pointCount = storedPoints;
        points.resize(size_t(storedPoints) * 2);
        for (float& coordinate : points)
            coordinate = record.F32();
    }
    const uint32_t kindCount = record.U32();
    if (!record.ok || !data.InContainer(record.offset, size_t{kindCount} * 4)) return false;
    // Kinds past the twelve known ones are passed over without being read; when the record has
    // fewer, the remaining tables stay empty.
    for (uint32_t kind = 0; kind < kindCount && kind < OBJECT_EVENT_KINDS; ++kind)
    {
        if (!LoadEventTable(*this, static_cast<int>(kind), data, record.U32())) return false;
    }
    return record.ok;
}

// The copy is made before the old name is freed, so the text may be the object's own current name.
void CObjectQB::SetName(const char* text)
{
    if (text == nullptr || text[0] == '\0')
    {
        SetNameOwned(nullptr);
        return;
    }
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    SetNameOwned(copy);
}

// The old name is freed first, so the text passed in must not be the one the object already holds.
void CObjectQB::SetNameOwned(char* text)
{
    delete[] name;
    name = text;
}

// The index is kept even when no such record exists yet; lookups by index find the parent as soon
// as it is inserted, while parentRecord waits for the next link pass. Loops are not tested here.
void CObjectQB::SetParent(int parentIndex)
{
    ++g_ObjectEventsGeneration;
    parent = parentIndex;
    parentRecord = ValidParentIndex(parentIndex) ? Object_FindByIndex(parentIndex) : nullptr;
}

// Sets the current event type and number before each Prepare, and stops at the first failure with
// both still naming the event that failed. Object_Prepare sets the object to go with them.
bool CObjectQB::PrepareEvents()
{
    for (int kind = 0; kind < OBJECT_EVENT_KINDS; ++kind)
    {
        const auto& table = events[kind];
        for (size_t number = 0; number < table.size(); ++number)
        {
            if (table[number] == nullptr) continue;
            g_CurrentEventType = kind;
            g_CurrentEventNumber = static_cast<int>(number);
            if (!table[number]->Prepare()) return false;
        }
    }
    return true;
}

CEvent* CObjectQB::GetEvent(int kind, int number) const
{
    if (kind < 0 || kind >= OBJECT_EVENT_KINDS || number < 0)
    {
        Error_Report("Invalid event argument", true);
        return nullptr;
    }
    const auto& table = events[kind];
    if (static_cast<size_t>(number) >= table.size()) return nullptr;
    CEvent* event = table[static_cast<size_t>(number)];
    // An event that is stored but not defined counts as absent, so a lookup goes on to the parent
    // instead of stopping at it.
    return event != nullptr && event->Defined() ? event : nullptr;
}

namespace
{

// Asks the object and its ancestors, nearest first, for their own event.
CEvent* FindInChain(const CObjectQB* start, int kind, int number, CObjectQB** owner)
{
    const CObjectQB* object = start;
    for (int steps = 0; object != nullptr && steps < MaxParentSteps(); ++steps)
    {
        if (CEvent* event = object->GetEvent(kind, number))
        {
            // Written only on a match; without one the caller's variable keeps its old value.
            if (owner != nullptr) *owner = const_cast<CObjectQB*>(object);
            return event;
        }
        object = ParentByIndex(object);
    }
    return nullptr;
}

} // namespace

// For a collision, `number` is the index of the other object. If object 5 with parent 4 meets
// object 9 with parent 8, the order is 5 for 9, 4 for 9, 5 for 8, 4 for 8: an inherited event for
// the exact object comes before an own event for its parent.
CEvent* CObjectQB::GetEventRecursive(int kind, int number, CObjectQB** owner) const
{
    if (CEvent* event = FindInChain(this, kind, number, owner)) return event;
    if (kind != EVENT_COLLISION) return nullptr;
    // A collision event naming an ancestor of the other object matches too,
    // nearer ancestors of the other object first.
    const CObjectQB* other = Object_FindByIndex(number);
    // Starts at the other object's parent, because its own index was already tried along the whole
    // chain above.
    const CObjectQB* ancestor = other != nullptr ? ParentByIndex(other) : nullptr;
    for (int steps = 0; ancestor != nullptr && steps < MaxParentSteps(); ++steps)
    {
        if (CEvent* event = FindInChain(this, kind, ancestor->index, owner)) return event;
        ancestor = ParentByIndex(ancestor);
    }
    return nullptr;
}

// Looks only for the exact number: collisions are not widened to the other object's ancestors as
// in GetEventRecursive. Bad arguments answer false without the error GetEvent reports.
bool CObjectQB::HasEventRecursive(int kind, int number) const
{
    if (kind < 0 || kind >= OBJECT_EVENT_KINDS || number < 0) return false;
    const CObjectQB* object = this;
    for (int steps = 0; object != nullptr && steps < MaxParentSteps(); ++steps)
    {
        const auto& table = object->events[kind];
        if (static_cast<size_t>(number) < table.size() && table[static_cast<size_t>(number)] != nullptr &&
            table[static_cast<size_t>(number)]->Defined())
            return true;
        object = ParentByIndex(object);
    }
    return false;
}

// Walks by index, so Object_LinkParents can use it before the records are linked. A missing parent
// ends the walk with false, and the step limit ends it if the chain loops without meeting the
// ancestor.
bool CObjectQB::IsDescendantOf(int ancestor) const
{
    int walk = parent;
    for (int steps = 0; walk >= 0 && steps < MaxParentSteps(); ++steps)
    {
        if (walk == ancestor) return true;
        const CObjectQB* object = Object_FindByIndex(walk);
        if (object == nullptr) return false;
        walk = object->parent;
    }
    return false;
}

// Climbs by parentRecord, so an instance added before the links are made reaches only this
// object's lists. RemoveInstance climbs the same way and needs the same chain to find the entries
// again.
void CObjectQB::AddInstance(CInstance* instance)
{
    instances.Append(instance);
    const CObjectQB* object = this;
    for (int steps = 0; object != nullptr && steps < MaxParentSteps(); ++steps)
    {
        const_cast<CObjectQB*>(object)->recursiveInstances.Append(instance);
        object = object->parentRecord;
    }
}

bool CObjectQB::RemoveInstance(CInstance* instance)
{
    // Only the own list decides the answer; the recursive lists are gone through even when the
    // instance was not found here.
    const bool found = instances.Remove(instance);
    CObjectQB* object = this;
    for (int steps = 0; object != nullptr && steps < MaxParentSteps(); ++steps)
    {
        object->recursiveInstances.Remove(instance);
        object = object->parentRecord;
    }
    return found;
}

void CObjectQB::ClearInstanceLists()
{
    instances.Clear();
    recursiveInstances.Clear();
}

// Owns the event from the call on, even when the arguments are refused, so the caller must not
// delete it. A null event empties the slot.
void CObjectQB::SetEvent(int kind, int number, CEvent* event)
{
    if (kind < 0 || kind >= OBJECT_EVENT_KINDS || number < 0)
    {
        delete event;
        return;
    }
    ++g_ObjectEventsGeneration;
    auto& table = events[kind];
    // Tables grow to the highest number used and the gaps are null, so every reader has to test a
    // slot before using it.
    if (static_cast<size_t>(number) >= table.size()) table.resize(static_cast<size_t>(number) + 1, nullptr);
    delete table[static_cast<size_t>(number)];
    table[static_cast<size_t>(number)] = event;
}

// ---- the object registry ----

void Object_Init()
{
    g_ObjectHash.Clear(HASH_FREE_DELETE);
    g_ObjectCount = 0;
}

// A count above OBJECT_MAX_INDEX + 1, or one whose offset table does not fit the chunk, is refused
// before any record changes.
bool Object_Load(ChunkData& data)
{
    const int formatVersion = g_GameHeader.formatVersion;
    const std::optional<uint32_t> stored = data.ChunkU32(0);
    if (!stored || *stored > static_cast<uint32_t>(OBJECT_MAX_INDEX) + 1 ||
        !data.InChunk(4, size_t{*stored} * 4))
        return false;
    const int count = static_cast<int>(*stored);
    ++g_ObjectEventsGeneration;
    // Taken from the chunk and not from the records read, so empty slots keep their indices: with
    // 5 stored and the last one empty, Object_Add still hands out 5.
    g_ObjectCount = count;
    for (int i = 0; i < count; ++i)
    {
        // The InChunk test above covers this word, so the optional is read without another test.
        const uint32_t offset = *data.ChunkU32(4 + size_t(i) * 4);
        if (offset == 0) continue;
        auto* object = new CObjectQB(i);
        if (!object->LoadFromChunk(data, offset, formatVersion))
        {
            delete object;
            // The failed record never entered the hash, so deleting it is enough. Those read
            // before it stay and still need their links.
            Object_LinkParents();
            return false;
        }
        Object_Insert(object);
    }
    Object_LinkParents();
    return true;
}

bool Object_Prepare()
{
    g_RunnerLog->Output("Preparing %d objects:\n", g_ObjectCount);
    HashIterator<CObjectQB> walk{};
    for (CObjectQB* object = HashIterator_First(&g_ObjectHash, &walk); object != nullptr;
         object = HashIterator_Step(&walk))
    {
        g_RunnerLog->Output("\tObjects %d: %s\n", object->index, object->name != nullptr ? object->name : "");
        // Together with the type and number set by PrepareEvents, this names the event being
        // prepared. A failure returns at once and leaves out the link pass below.
        g_CurrentEventObject = object->index;
        if (!object->PrepareEvents()) return false;
    }
    Object_LinkParents();
    return true;
}

// Cuts one link per loop: with 1 and 2 as each other's parent, whichever the hash gives first
// loses its link, and the other then passes because the chain ends. A parent that does not exist
// is no loop; its index stays, so a later pass can link it.
void Object_LinkParents()
{
    ++g_ObjectEventsGeneration;
    HashIterator<CObjectQB> walk{};
    for (CObjectQB* object = HashIterator_First(&g_ObjectHash, &walk); object != nullptr;
         object = HashIterator_Step(&walk))
    {
        if (!ValidParentIndex(object->parent)) continue;
        if (ClosesCycle(object, object->parent))
        {
            g_RunnerLog->Output("Object %d: parent %d would make a cycle, link cut\n", object->index,
                                object->parent);
            object->parent = -1;
            object->parentRecord = nullptr;
            continue;
        }
        if (CObjectQB* parent = Object_FindByIndex(object->parent)) object->parentRecord = parent;
    }
}

CObjectQB* Object_FindByIndex(int index)
{
    // The cast below would turn -1 into the key 4294967295, so negative indices, which mean no
    // object, stop here.
    if (index < 0) return nullptr;
    return g_ObjectHash.Find(static_cast<uint32_t>(index));
}

bool Object_Exists(int index)
{
    return Object_FindByIndex(index) != nullptr;
}

CInstance* Object_FirstLiveInstance(int index)
{
    const CObjectQB* object = Object_FindByIndex(index);
    if (object == nullptr) return nullptr;
    // Entries() shows holes as null and does not register a walk, which is enough because nothing
    // in this loop changes the list.
    for (CInstance* entry : object->recursiveInstances.Entries())
        if (entry != nullptr && Instance_IsLive(entry)) return entry;
    return nullptr;
}

const char* Object_Name(int index)
{
    const CObjectQB* object = Object_FindByIndex(index);
    if (object == nullptr) return "<undefined>";
    return object->name != nullptr ? object->name : "";
}

// An object without a name is compared as an empty text, so searching for an empty text finds the
// first such object. The text itself must not be null.
int Object_Find(const char* name)
{
    HashIterator<CObjectQB> walk{};
    for (CObjectQB* object = HashIterator_First(&g_ObjectHash, &walk); object != nullptr;
         object = HashIterator_Step(&walk))
    {
        const char* own = object->name != nullptr ? object->name : "";
        if (std::strcmp(own, name) == 0) return object->index;
    }
    return -1;
}

// Indices are not reused: Object_Delete leaves the count alone, so a new object cannot take the
// index of a deleted one. With a count of 7 the new object gets index 7 and the name
// "__newobject7".
int Object_Add()
{
    const int index = g_ObjectCount;
    auto* object = new CObjectQB(index);
    object->SetName(("__newobject" + std::to_string(index)).c_str());
    Object_Insert(object); // raises the count past the new index
    return index;
}

namespace
{

// `doomed` null: every record goes.
void DetachInstance(CInstance* instance, const CObjectQB* doomed)
{
    if (doomed == nullptr || instance->object == doomed) instance->object = nullptr;
    if (doomed == nullptr || instance->previousObject == doomed) instance->previousObject = nullptr;
}

void DetachRoom(const CRoom* room, const CObjectQB* doomed)
{
    if (room == nullptr) return;
    for (const InstanceList* list : {&room->active, &room->deactivated})
        for (CInstance* instance = list->head; instance != nullptr; instance = instance->next)
            DetachInstance(instance, doomed);
}

// No instance may keep pointing at a record once it is gone, wherever it is
// held: an instance leaving later follows the pointer into its object's lists.
// Besides the object's own lists that means the pending lists, the run room,
// the kept copies of persistent rooms, the instances carried into the next
// room and the instance hash (which also knows instances in no list).
void DetachInstances(CObjectQB* doomed)
{
    if (doomed != nullptr)
    {
        // The own list is enough here, since the instances of descendants point at their own
        // object's record. Meeting an instance again in the places below does no harm, as its
        // pointers are just compared or cleared once more.
        for (CInstance* instance : doomed->instances)
            DetachInstance(instance, doomed);
    }
    else
    {
        HashIterator<CObjectQB> walk{};
        for (CObjectQB* object = HashIterator_First(&g_ObjectHash, &walk); object != nullptr;
             object = HashIterator_Step(&walk))
            for (CInstance* instance : object->instances)
                DetachInstance(instance, nullptr);
    }
    for (const PointerList<CInstance>* pending : {&g_ObjectChangeList, &g_DepthChangeList, &g_ActivationList})
        for (int i = 0; i < pending->count; ++i)
            DetachInstance(pending->items[i], doomed);
    DetachRoom(g_RunRoom, doomed);
    for (const CRoom* kept : g_RunRooms)
        DetachRoom(kept, doomed);
    for (CInstance* carried : g_PersistentCarry)
        DetachInstance(carried, doomed);
    HashIterator<CInstance> walk{};
    for (CInstance* instance = HashIterator_First(&g_InstanceHash, &walk); instance != nullptr;
         instance = HashIterator_Step(&walk))
        DetachInstance(instance, doomed);
}

} // namespace

// Instances and children are detached while the record still exists, since its list is walked and
// its address compared. Children lose parentRecord but keep the parent index, so an object later
// inserted under that index becomes their parent again. A missing index also answers true.
bool Object_Delete(int index)
{
    CObjectQB* doomed = Object_FindByIndex(index);
    if (doomed == nullptr) return true;
    ++g_ObjectEventsGeneration;
    DetachInstances(doomed);
    HashIterator<CObjectQB> walk{};
    for (CObjectQB* object = HashIterator_First(&g_ObjectHash, &walk); object != nullptr;
         object = HashIterator_Step(&walk))
        if (object->parentRecord == doomed) object->parentRecord = nullptr;
    g_ObjectHash.Delete(static_cast<uint32_t>(index), HASH_FREE_DELETE);
    return true;
}

void Object_ClearInstanceLists()
{
    HashIterator<CObjectQB> walk{};
    for (CObjectQB* object = HashIterator_First(&g_ObjectHash, &walk); object != nullptr;
         object = HashIterator_Step(&walk))
        object->ClearInstanceLists();
}

void Object_Insert(CObjectQB* object)
{
    ++g_ObjectEventsGeneration;
    // Deletes the record that held the index first, so the object passed in must not already be in
    // the hash. The count only rises: with a count of 5, index 7 makes it 8 and index 3 leaves it
    // at 5.
    g_ObjectHash.Delete(static_cast<uint32_t>(object->index), HASH_FREE_DELETE);
    g_ObjectHash.Insert(static_cast<uint32_t>(object->index), object);
    if (object->index >= g_ObjectCount) g_ObjectCount = object->index + 1;
}

void Object_Free()
{
    ++g_ObjectEventsGeneration;
    // Has to come before the hash is cleared, because it reaches the instances through the
    // records' own lists.
    DetachInstances(nullptr);
    g_ObjectCount = 0;
    g_ObjectHash.Clear(HASH_FREE_DELETE);
}

void Object_Finalise() {}

// An unknown object answers null before the kind and number are looked at; with a known one, bad
// arguments reach the error in GetEvent.
CEvent* FindEventRecursive(int objectIndex, int kind, int number, CObjectQB** owner)
{
    const CObjectQB* object = Object_FindByIndex(objectIndex);
    return object != nullptr ? object->GetEventRecursive(kind, number, owner) : nullptr;
}
