#pragma once
// Objects: the kinds of instances. Each has default flags, sprite, depth and
// mask, a parent it inherits events from, physics settings, twelve event
// tables and the lists of its live active instances. Objects come from the
// OBJT chunk and are kept in one hash by index; indices never move.

#include <cstdint>
#include <vector>

#include "core/HashTable.h"

struct ChunkData;
class CEvent;
class CInstance;

constexpr int OBJECT_EVENT_KINDS = 12;
constexpr uint32_t OBJECT_FLAG_SOLID = 1;
constexpr uint32_t OBJECT_FLAG_VISIBLE = 2;
constexpr uint32_t OBJECT_FLAG_PERSISTENT = 4;

// A doubly linked list of instances, appended at the tail. Walks read the next
// node before the caller acts on the current one, and events may append.
class CInstanceList {
public:
    struct Node {
        Node* next;
        Node* previous;
        CInstance* instance;
    };
    CInstanceList() = default;
    ~CInstanceList() { Clear(); }
    CInstanceList(const CInstanceList&) = delete;
    CInstanceList& operator=(const CInstanceList&) = delete;

    void Append(CInstance* instance);
    // Unlinks the first node holding the instance; false when there is none.
    bool Remove(CInstance* instance);
    // Frees the nodes; the instances are untouched.
    void Clear();
    bool Contains(const CInstance* instance) const;

    class Iterator {
    public:
        explicit Iterator(Node* node) : node(node), following(node != nullptr ? node->next : nullptr) {}
        CInstance* operator*() const { return node->instance; }
        Iterator& operator++() {
            node = following;
            following = node != nullptr ? node->next : nullptr;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return node != other.node; }

    private:
        Node* node;
        Node* following;
    };
    Iterator begin() const { return Iterator(head); }
    Iterator end() const { return Iterator(nullptr); }

    Node* head = nullptr;
    Node* tail = nullptr;
    int count = 0;
};

class CObjectQB {
public:
    explicit CObjectQB(int index);
    ~CObjectQB();
    CObjectQB(const CObjectQB&) = delete;
    CObjectQB& operator=(const CObjectQB&) = delete;

    uint32_t flags = OBJECT_FLAG_VISIBLE;  // OBJECT_FLAG_*
    int sprite = -1;
    int depth = 0;
    int parent = -1;  // parent object index; any negative value means none
    int mask = -1;
    char* name = nullptr;  // owned; null when the object has no name
    int index;
    bool physicsOn = false;
    bool sensor = false;
    int shape = 0;  // 0 circle, 1 box, 2 polygon
    int group = 0;
    float density = 0.5f;
    float restitution = 0.1f;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
    float friction = 0.2f;
    bool awake = true;
    bool kinematic = false;
    int pointCount = 0;
    std::vector<float> points;  // pointCount (x, y) pairs
    CObjectQB* parentRecord = nullptr;
    std::vector<CEvent*> events[OBJECT_EVENT_KINDS];  // by event number; owned, null when empty
    CInstanceList instances;           // its own live active instances
    CInstanceList recursiveInstances;  // its own and its descendants'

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
