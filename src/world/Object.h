#pragma once
// Objects: the kinds of instances. Each has default flags, sprite, depth and
// mask, a parent it inherits events from, physics settings, twelve event
// tables and the lists of its live active instances. Objects come from the
// OBJT chunk and are kept in one hash by index; indices never move.

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/HashTable.h"

struct ChunkData;
class CEvent;
class CInstance;

constexpr int OBJECT_EVENT_KINDS = 12;
constexpr uint32_t OBJECT_FLAG_SOLID = 1;
constexpr uint32_t OBJECT_FLAG_VISIBLE = 2;
constexpr uint32_t OBJECT_FLAG_PERSISTENT = 4;

// The instances of an object in the order they joined it, as one array of
// pointers that walks read front to back. Events run during a walk may append
// (the walk visits what joins before it reaches the end, as a walk of linked
// nodes that reads the next node before acting on the current one would) and
// may remove: a removal leaves a hole that walks step over, and the holes are
// closed once no walk is on the list and they outnumber the instances.
// A removal finds its entry at the front, as when instances go in the order
// they came; once one had to look far, the list keeps every entry's place, so
// that a room destroying many instances in another order (by depth, say)
// does not walk the list for each.
class CInstanceList
{
  public:
    CInstanceList() = default;
    CInstanceList(const CInstanceList&) = delete;
    CInstanceList& operator=(const CInstanceList&) = delete;

    void Append(CInstance* instance);
    // Takes out the first entry holding the instance; false when there is none.
    bool Remove(CInstance* instance);
    // Empties the list; the instances are untouched.
    void Clear();
    bool Contains(const CInstance* instance) const;

    // A walk in list order; while one lives the array keeps its places.
    class Iterator
    {
      public:
        Iterator() = default; // the end
        explicit Iterator(const CInstanceList* walked);
        ~Iterator()
        {
            if (list_ != nullptr) list_->EndWalk();
        }
        Iterator(const Iterator&) = delete;
        Iterator& operator=(const Iterator&) = delete;

        CInstance* operator*() const { return list_->items_[position_]; }
        Iterator& operator++()
        {
            // The entry decided on may have been taken out meanwhile.
            position_ = following_ == kEnd ? kEnd : list_->NextLive(following_);
            following_ = Following();
            return *this;
        }
        bool operator!=(const Iterator&) const
        {
            return list_ != nullptr && position_ < list_->items_.size();
        }
        // The entry `distance` places ahead (a hole or past the end: null), for
        // fetching what the walk reads next before it gets there.
        CInstance* Ahead(size_t distance) const
        {
            const size_t at = position_ + distance;
            return at < list_->items_.size() ? list_->items_[at] : nullptr;
        }

      private:
        static constexpr size_t kEnd = SIZE_MAX;
        size_t Following() const
        {
            if (position_ >= list_->items_.size()) return kEnd;
            const size_t next = list_->NextLive(position_ + 1);
            return next < list_->items_.size() ? next : kEnd;
        }

        const CInstanceList* list_ = nullptr;
        size_t position_ = 0;
        // Decided on arriving at an entry, before it is acted on: the next
        // entry then in the list, or the end.
        size_t following_ = 0;
    };
    Iterator begin() const { return Iterator(this); }
    Iterator end() const { return Iterator(); }
    // The entries in list order, a hole as null, for a walk that changes no
    // list while it reads them: valid until the list next changes.
    std::span<CInstance* const> Entries() const
    {
        return {items_.data() + firstLive_, items_.size() - firstLive_};
    }

    int count = 0; // instances in the list

  private:
    // The first entry at or after `from` that is no hole (items_.size() when none).
    size_t NextLive(size_t from) const
    {
        while (from < items_.size() && items_[from] == nullptr)
            ++from;
        return from;
    }
    void CloseHoles() const;
    void EndWalk() const;
    // The first entry holding the instance (items_.size() when none).
    size_t PlaceOf(const CInstance* instance) const;
    void KeepPlaces() const;
    void ForgetPlaces() const;
    void NotePlace(const CInstance* instance, size_t at) const;
    // The entry at `at`, the first of the instance's, has gone.
    void DropPlace(const CInstance* instance, size_t at) const;

    mutable std::vector<CInstance*> items_; // null: a hole
    mutable size_t holes_ = 0;
    mutable size_t firstLive_ = 0; // every entry before it is a hole
    mutable int walks_ = 0;
    struct Place
    {
        size_t first;   // the instance's first entry
        size_t entries; // how many entries hold it
    };
    mutable std::unordered_map<const CInstance*, Place> places_;
    mutable bool placesKept_ = false;
};

class CObjectQB
{
  public:
    explicit CObjectQB(int index);
    ~CObjectQB();
    CObjectQB(const CObjectQB&) = delete;
    CObjectQB& operator=(const CObjectQB&) = delete;

    uint32_t flags = OBJECT_FLAG_VISIBLE; // OBJECT_FLAG_*
    int sprite = -1;
    int depth = 0;
    int parent = -1; // parent object index; any negative value means none
    int mask = -1;
    char* name = nullptr; // owned; null when the object has no name
    int index;
    bool physicsOn = false;
    bool sensor = false;
    int shape = 0; // 0 circle, 1 box, 2 polygon
    int group = 0;
    float density = 0.5f;
    float restitution = 0.1f;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
    float friction = 0.2f;
    bool awake = true;
    bool kinematic = false;
    int pointCount = 0;
    std::vector<float> points; // pointCount (x, y) pairs
    CObjectQB* parentRecord = nullptr;
    std::vector<CEvent*> events[OBJECT_EVENT_KINDS]; // by event number; owned, null when empty
    CInstanceList instances;                         // its own live active instances
    CInstanceList recursiveInstances;                // its own and its descendants'

    bool Solid() const { return (flags & OBJECT_FLAG_SOLID) != 0; }
    bool Visible() const { return (flags & OBJECT_FLAG_VISIBLE) != 0; }
    bool Persistent() const { return (flags & OBJECT_FLAG_PERSISTENT) != 0; }

    // Reads one OBJT record at container offset `offset`; false when any part
    // of it lies outside the container.
    bool LoadFromChunk(const ChunkData& data, uint32_t offset, int formatVersion);
    // Back to an empty visible object without name, parent, events or lists.
    void Clear();
    // Keeps a copy of the text; an empty text leaves the object without a name.
    void SetName(const char* text);
    // Takes the text (allocated with new[]) over.
    void SetNameOwned(char* text);
    // Stores the parent index and finds its record when the index is valid.
    void SetParent(int parentIndex);
    bool PrepareEvents();
    // The object's own present event, null when none. A kind outside 0..11 or a
    // negative number is a fatal "Invalid event argument".
    CEvent* GetEvent(int kind, int number) const;
    // The event found through this object's ancestors (and, for collisions, the
    // other object's ancestors); `owner` receives the object that has it.
    CEvent* GetEventRecursive(int kind, int number, CObjectQB** owner = nullptr) const;
    bool HasEventRecursive(int kind, int number) const;
    // True when `ancestor` lies on this object's parent chain (never itself).
    bool IsDescendantOf(int ancestor) const;
    // Appends to the own list, then to the recursive list of this object and every ancestor.
    void AddInstance(CInstance* instance);
    // Unlinks from the own list and every recursive list; false when it was not there.
    bool RemoveInstance(CInstance* instance);
    void ClearInstanceLists();
    // Stores an event under (kind, number), taking it over (tests, loaders).
    void SetEvent(int kind, int number, CEvent* event);
};

// Objects by index: 512 buckets.
extern Hash<CObjectQB> g_ObjectHash;
// Indices handed out so far; the next index object_add uses.
extern int g_ObjectCount;
// Raised whenever what an event lookup through the ancestors answers may
// change: an object's events or parent, or the set of objects. Lookups made
// under one value may be reused while it stands.
extern uint64_t g_ObjectEventsGeneration;

// A parent index is taken as a link only within 0..OBJECT_MAX_INDEX.
constexpr int OBJECT_MAX_INDEX = 99999;

void Object_Init();
// Reads the OBJT chunk (the format version comes from the game header);
// false, keeping what was read so far, when a length or offset does not fit.
bool Object_Load(ChunkData& data);
bool Object_Prepare();
// Finds every parent record, cutting (with a log line) a link that would close a cycle.
void Object_LinkParents();
// The record of an object index, null when there is none.
CObjectQB* Object_FindByIndex(int index);
bool Object_Exists(int index);
// The first live instance (neither destroyed nor deactivated) of the
// object's own and its children's, in their list's order; null when none
// is. Those changing to the object or waiting to be activated as it are
// not looked at.
CInstance* Object_FirstLiveInstance(int index);
// The index of the first object in hash order whose name equals the text byte for byte, else -1.
int Object_Find(const char* name);
// The name of object index, "<undefined>" when there is no such object.
const char* Object_Name(int index);
int Object_Add();
// Deletes the record; its instances and children forget it.
bool Object_Delete(int index);
void Object_ClearInstanceLists();
// Enters an object under its index, taking it over (a record already there is deleted).
void Object_Insert(CObjectQB* object);
// Count 0 and every record deleted (never their instances).
void Object_Free();
void Object_Finalise();

// The event of (kind, number) for an object index through its ancestors, and
// for collisions through the other object's ancestors; null when none.
CEvent* FindEventRecursive(int objectIndex, int kind, int number, CObjectQB** owner);
