#include "data/DsMap.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstring>

#include "core/MemoryManager.h"
#include "core/SharedString.h"
#include "data/DsHandles.h"
#include "data/DsList.h"

namespace
{

// ---- the lookup index ----

size_t HomeSlot(const DsMapIndex& index, uint32_t hash)
{
    return static_cast<size_t>((uint64_t{hash} * 0x9E3779B97F4A7C15ull) >> index.shift);
}

size_t NextSlot(const DsMapIndex& index, size_t slot)
{
    return (slot + 1) & (index.slots.size() - 1);
}

// The slot holding the first node of the hash, or the free slot where it would go.
size_t FindSlot(const DsMapIndex& index, uint32_t hash)
{
    size_t slot = HomeSlot(index, hash);
    while (index.slots[slot].first != nullptr && index.slots[slot].hash != hash)
        slot = NextSlot(index, slot);
    return slot;
}

DsMapNode* IndexFirst(const DsMapIndex& index, uint32_t hash)
{
    return index.slots.empty() ? nullptr : index.slots[FindSlot(index, hash)].first;
}

void Resize(DsMapIndex& index, size_t size)
{
    std::vector<DsMapIndexSlot> old;
    old.swap(index.slots);
    index.slots.assign(size, DsMapIndexSlot{nullptr, 0});
    index.shift = 64 - __builtin_ctzll(size);
    for (const DsMapIndexSlot& slot : old)
    {
        if (slot.first != nullptr) index.slots[FindSlot(index, slot.hash)] = slot;
    }
}

// A node appended at its chain's tail comes last among the nodes of its hash.
void IndexAdd(DsMapIndex& index, DsMapNode* node)
{
    if ((size_t(index.used) + 1) * 4 > index.slots.size() * 3)
        Resize(index, index.slots.empty() ? 16 : index.slots.size() * 2);
    DsMapIndexSlot& slot = index.slots[FindSlot(index, node->hash)];
    if (slot.first == nullptr)
    {
        slot = {node, node->hash};
        ++index.used;
        return;
    }
    DsMapNode* last = slot.first;
    while (last->sameHash != nullptr)
        last = last->sameHash;
    last->sameHash = node;
}

// Frees a slot, moving later entries of the probe run back so that every
// entry stays reachable from its home slot.
void FreeSlot(DsMapIndex& index, size_t slot)
{
    size_t hole = slot;
    for (size_t next = NextSlot(index, hole); index.slots[next].first != nullptr;
         next = NextSlot(index, next))
    {
        const size_t home = HomeSlot(index, index.slots[next].hash);
        const bool reachable = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (reachable) continue;
        index.slots[hole] = index.slots[next];
        hole = next;
    }
    index.slots[hole] = {nullptr, 0};
    --index.used;
}

void IndexRemove(DsMapIndex& index, DsMapNode* node)
{
    const size_t slot = FindSlot(index, node->hash);
    DsMapNode* first = index.slots[slot].first;
    if (first == node)
    {
        if (node->sameHash != nullptr)
            index.slots[slot].first = node->sameHash;
        else
            FreeSlot(index, slot);
        return;
    }
    while (first->sameHash != node)
        first = first->sameHash;
    first->sameHash = node->sameHash;
}

void IndexClear(DsMapIndex& index)
{
    index.slots = {};
    index.used = 0;
    index.shift = 64;
}

// A map holds this many entries without an index.
constexpr int32_t kDsMapUnindexedEntries = 8;

// ---- the buckets ----

// A new map holds its chains in this many buckets (fewer when its count is
// smaller), and splits them when it holds more entries than buckets.
constexpr uint32_t kDsMapFirstHeldBuckets = 8;

// Empty buckets, at least wanted of them (all the bucket numbers at most),
// with the shift that spreads the bucket numbers over them.
DsMapBucket* NewDsMapBuckets(DsMapHash& hash, uint32_t wanted)
{
    const int wantedBits = int(std::bit_width(wanted - 1));
    hash.shift = std::max(0, int(std::bit_width(hash.mask)) - wantedBits);
    return static_cast<DsMapBucket*>(
        MemoryManager::Alloc(hash.HeldBuckets() * sizeof(DsMapBucket), __FILE__, __LINE__, true));
}

void LinkAtTail(DsMapBucket& bucket, DsMapNode* n)
{
    n->prev = bucket.last;
    n->next = nullptr;
    if (bucket.last)
        bucket.last->next = n;
    else
        bucket.first = n;
    bucket.last = n;
}

// Links a new node after the last node of its bucket number or below, so the
// chain stays in bucket-number order and, within a number, insertion order.
void LinkInOrder(const DsMapHash& hash, DsMapBucket& bucket, DsMapNode* n)
{
    // A bucket of one bucket number keeps insertion order alone: the node
    // goes last without reading the one before it.
    if (hash.shift == 0)
    {
        LinkAtTail(bucket, n);
        return;
    }
    const uint32_t number = hash.BucketNumber(n->hash);
    DsMapNode* before = bucket.last;
    while (before != nullptr && hash.BucketNumber(before->hash) > number)
        before = before->prev;
    if (before == bucket.last)
    {
        LinkAtTail(bucket, n);
        return;
    }
    DsMapNode* after = before != nullptr ? before->next : bucket.first;
    n->prev = before;
    n->next = after;
    after->prev = n;
    if (before != nullptr)
        before->next = n;
    else
        bucket.first = n;
}

} // namespace

CDS_Map::CDS_Map(int32_t bucketCount)
{
    static uint64_t madeSoFar = 0;
    serial_ = ++madeSoFar;
    if (bucketCount < 1) bucketCount = kDsMapDefaultBuckets;
    hash_ = &table_;
    hash_->mask = static_cast<uint32_t>(bucketCount - 1);
    hash_->count = 0;
    hash_->buckets = NewDsMapBuckets(*hash_, kDsMapFirstHeldBuckets);
}

void CDS_Map::SplitBuckets()
{
    DsMapBucket* old = hash_->buckets;
    const uint32_t oldCount = hash_->HeldBuckets();
    hash_->buckets = NewDsMapBuckets(*hash_, oldCount * 4);
    // Old chains in order, each appended to its new bucket: the order stays.
    for (uint32_t b = 0; b < oldCount; ++b)
    {
        for (DsMapNode* n = old[b].first; n != nullptr;)
        {
            DsMapNode* next = n->next;
            LinkAtTail(hash_->BucketOf(n->hash), n);
            n = next;
        }
    }
    MemoryManager::Free(old);
}

CDS_Map::~CDS_Map()
{
    Destroy();
}

namespace
{

// Two holders' texts equal as ScriptValue::Equals tells them.
[[gnu::noinline]] bool SameText(const SharedString* a, const SharedString* b)
{
    if (a == nullptr || b == nullptr) return false;
    return std::strcmp(a->text != nullptr ? a->text : "", b->text != nullptr ? b->text : "") == 0;
}

// ScriptValue::Equals of a stored key and a looked-up one, two texts told
// without its call: a text key mostly comes back in the very holder the map
// stored, and a key built anew (joined, converted, read) is compared by its
// text alone.
[[gnu::always_inline]] inline bool KeysEqual(const ScriptValue& stored, const ScriptValue& key)
{
    if (stored.Kind() == VALUE_KIND_STRING && key.Kind() == VALUE_KIND_STRING)
        return stored.str == key.str || SameText(stored.str, key.str);
    return ScriptValue::Equals(stored, key);
}

// Whether assigning `key` over the `stored` key it matched would leave the
// stored key as it is: the same kind word, payload and flags, the owned
// mark aside as a copy drops it. A present key mostly comes back in the
// very holder the map stored, and then its set takes and drops no
// reference. An array learns its owner on assignment, so it is assigned.
bool AssignsNothing(const ScriptValue& stored, const ScriptValue& key)
{
    return stored.kind == key.kind && stored.v64 == key.v64 &&
           stored.flags == (key.flags & ~uint32_t{VALUE_FLAG_OWNED}) && key.Kind() != VALUE_KIND_ARRAY;
}

} // namespace

// Inline in each access of this file, its only callers: the lookup is most
// of what an access costs.
[[gnu::always_inline]] inline DsMapNode* CDS_Map::FindNode(const ScriptValue& key, uint32_t hash) const
{
    if (hash_ == nullptr) return nullptr;
    if (hash_->index.slots.empty())
    {
        for (DsMapNode* n = hash_->BucketOf(hash).first; n != nullptr; n = n->next)
        {
            if (n->hash == hash && KeysEqual(n->entry.key, key)) return n;
        }
        return nullptr;
    }
    for (DsMapNode* n = IndexFirst(hash_->index, hash); n != nullptr; n = n->sameHash)
    {
        if (KeysEqual(n->entry.key, key)) return n;
    }
    return nullptr;
}

void CDS_Map::IndexEntries()
{
    DsMapIndex& index = hash_->index;
    for (uint32_t b = 0; b < hash_->HeldBuckets(); ++b)
    {
        for (DsMapNode* n = hash_->buckets[b].first; n != nullptr; n = n->next)
            IndexAdd(index, n);
    }
}

CDS_MapPair* CDS_Map::Find(const ScriptValue& key) const
{
    DsMapNode* n = FindNode(key, KeyHash(key));
    return n ? &n->entry : nullptr;
}

void CDS_Map::Append(const ScriptValue& key, const ScriptValue& value, uint32_t hash)
{
    DsMapNode* n = nodes_.Take();
    n->hash = hash;
    n->entry.key = key;
    n->entry.value = value;
    if (hash_->shift > 0 && uint32_t(hash_->count) >= hash_->HeldBuckets()) SplitBuckets();
    LinkInOrder(*hash_, hash_->BucketOf(hash), n);
    ++hash_->count;
    if (!hash_->index.slots.empty())
        IndexAdd(hash_->index, n);
    else if (hash_->count > kDsMapUnindexedEntries)
        IndexEntries();
}

bool CDS_Map::Add(const ScriptValue& key, const ScriptValue& value)
{
    if (hash_ == nullptr) return false;
    uint32_t hash = KeyHash(key);
    if (FindNode(key, hash) != nullptr) return false;
    Append(key, value, hash);
    return true;
}

bool CDS_Map::AddEntry(const char* key, double number, const char* text)
{
    ScriptValue k = ScriptValue::String(key);
    ScriptValue v = text ? ScriptValue::String(text) : ScriptValue::Real(number);
    bool added = Add(k, v);
    k.Clear();
    v.Clear();
    return added;
}

void CDS_Map::Set(const ScriptValue& key, const ScriptValue& value, ScriptValue* holder)
{
    if (hash_ == nullptr) return;
    uint32_t hash = KeyHash(key);
    DsMapNode* n = FindNode(key, hash);
    if (n != nullptr)
    {
        if (holder) *holder = n->entry.value;
        if (!AssignsNothing(n->entry.key, key)) n->entry.key = key;
        n->entry.value = value;
        return;
    }
    if (holder) *holder = value;
    Append(key, value, hash);
}

bool CDS_Map::Replace(const ScriptValue& key, const ScriptValue& value)
{
    if (hash_ == nullptr) return false;
    uint32_t hash = KeyHash(key);
    DsMapNode* n = FindNode(key, hash);
    if (n == nullptr)
    {
        Append(key, value, hash);
        return false;
    }
    n->entry.value = value;
    return true;
}

DsMapNode* DsMapNodePool::Take()
{
    constexpr size_t kFirstBlock = 8, kLargestBlock = 8192;
    DsMapNode* n = free_;
    if (n != nullptr)
        free_ = n->next;
    else
    {
        if (blocks_.empty() || lastUsed_ == blocks_.back().size)
        {
            const size_t size =
                blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
            blocks_.push_back({std::make_unique<DsMapNode[]>(size), size});
            lastUsed_ = 0;
        }
        n = &blocks_.back().nodes[lastUsed_++];
    }
    n->prev = n->next = n->sameHash = nullptr;
    return n;
}

void DsMapNodePool::Give(DsMapNode* node)
{
    node->next = free_;
    free_ = node;
}

void DsMapNodePool::Release()
{
    for (const Block& block : blocks_)
    {
        const size_t taken = &block == &blocks_.back() ? lastUsed_ : block.size;
        for (size_t i = 0; i < taken; ++i)
        {
            block.nodes[i].entry.key.Clear();
            block.nodes[i].entry.value.Clear();
        }
    }
    blocks_.clear();
    lastUsed_ = 0;
    free_ = nullptr;
}

void CDS_Map::FreeNode(DsMapNode* n)
{
    n->entry.key.Clear();
    n->entry.value.Clear();
    nodes_.Give(n);
}

bool CDS_Map::Delete(const ScriptValue& key)
{
    uint32_t hash = KeyHash(key);
    DsMapNode* n = FindNode(key, hash);
    if (n == nullptr) return false;
    if (!hash_->index.slots.empty()) IndexRemove(hash_->index, n);
    DsMapBucket& bucket = hash_->BucketOf(hash);
    if (n->prev)
        n->prev->next = n->next;
    else
        bucket.first = n->next;
    if (n->next)
        n->next->prev = n->prev;
    else
        bucket.last = n->prev;
    FreeNode(n);
    --hash_->count;
    return true;
}

CDS_MapPair* CDS_Map::FindFirst() const
{
    if (hash_ == nullptr) return nullptr;
    for (uint32_t b = 0; b < hash_->HeldBuckets(); ++b)
    {
        if (hash_->buckets[b].first) return &hash_->buckets[b].first->entry;
    }
    return nullptr;
}

CDS_MapPair* CDS_Map::FindLast() const
{
    if (hash_ == nullptr) return nullptr;
    for (uint32_t b = hash_->HeldBuckets(); b-- > 0;)
    {
        if (hash_->buckets[b].last) return &hash_->buckets[b].last->entry;
    }
    return nullptr;
}

namespace
{

// The exact match of iteration: same kind word; reals equal as numbers, 64-bit
// integers by value, strings by their bytes; other kinds never match.
bool ExactKeyMatch(const ScriptValue& entryKey, const ScriptValue& key)
{
    if (entryKey.kind != key.kind) return false;
    switch (key.kind)
    {
    case VALUE_KIND_REAL:
        return entryKey.real == key.real;
    case VALUE_KIND_INT64:
        return entryKey.v64 == key.v64;
    case VALUE_KIND_STRING:
    {
        const char* a = entryKey.GetText();
        const char* b = key.GetText();
        return entryKey.str && key.str && a && b && std::strcmp(a, b) == 0;
    }
    default:
        return false;
    }
}

} // namespace

CDS_MapPair* CDS_Map::FindNext(const ScriptValue& key) const
{
    bool matched = false;
    CDS_MapPair* answer = nullptr;
    ForEach(
        [&](CDS_MapPair& entry)
        {
            if (answer != nullptr) return;
            if (matched)
                answer = &entry;
            else
                matched = ExactKeyMatch(entry.key, key);
        });
    return answer;
}

CDS_MapPair* CDS_Map::FindPrevious(const ScriptValue& key) const
{
    CDS_MapPair* previous = nullptr;
    CDS_MapPair* answer = nullptr;
    bool done = false;
    ForEach(
        [&](CDS_MapPair& entry)
        {
            if (done) return;
            if (ExactKeyMatch(entry.key, key))
            {
                answer = previous;
                done = true;
            }
            previous = &entry;
        });
    return answer;
}

void CDS_Map::FreeNodes()
{
    nodes_.Release();
    hash_->count = 0;
    IndexClear(hash_->index);
}

void CDS_Map::RemoveAll()
{
    if (hash_ == nullptr) return;
    FreeNodes();
    // An emptied map costs what a new one does.
    MemoryManager::Free(hash_->buckets);
    hash_->buckets = NewDsMapBuckets(*hash_, kDsMapFirstHeldBuckets);
}

void CDS_Map::DestroyNestedValues()
{
    ForEach(
        [](CDS_MapPair& entry)
        {
            if (Ds_IsNestedMark(entry.value.kind)) Ds_DestroyNested(entry.value);
        });
}

void CDS_Map::Clear()
{
    if (clearing_ || hash_ == nullptr) return;
    clearing_ = true;
    DestroyNestedValues();
    RemoveAll();
    clearing_ = false;
}

void CDS_Map::Destroy()
{
    if (hash_ == nullptr || clearing_) return;
    clearing_ = true;
    DestroyNestedValues();
    FreeNodes(); // the table goes too: no fresh buckets
    clearing_ = false;
    MemoryManager::Free(hash_->buckets);
    hash_ = nullptr;
}

void CDS_Map::Assign(const CDS_Map* source)
{
    if (source == this || hash_ == nullptr) return;
    RemoveAll();
    if (source == nullptr) return;
    source->ForEach([this](CDS_MapPair& entry) { Append(entry.key, entry.value, KeyHash(entry.key)); });
}

int32_t DsMap_CreateFromPairList(int32_t count, va_list pairs)
{
    CDS_Map* map = new CDS_Map(kDsMapDefaultBuckets);
    for (int32_t i = 0; i < count; ++i)
    {
        const char* key = va_arg(pairs, const char*);
        double number = va_arg(pairs, double);
        const char* text = va_arg(pairs, const char*);
        if (key != nullptr) map->AddEntry(key, number, text);
    }
    int32_t handle = DsMap_NewIndex();
    g_Ds.maps.slots[handle] = map;
    return handle;
}

int32_t DsMap_CreateFromPairs(int32_t count, ...)
{
    va_list pairs;
    va_start(pairs, count);
    const int32_t handle = DsMap_CreateFromPairList(count, pairs);
    va_end(pairs);
    return handle;
}

CDS_Map* DsMap_Get(int32_t handle)
{
    if (handle < 0 || handle >= g_Ds.maps.capacity) return nullptr;
    return g_Ds.maps.slots[handle];
}
