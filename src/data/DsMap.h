// CDS_Map: the storage behind one ds_map handle, a chained hash table of
// key/value entries. Strings hash by their text, every other key by the bytes
// of its payload; iteration runs bucket by bucket, each chain in insertion
// order. A value may carry a nested mark: the map then owns that list or map.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Crc32.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"

struct CDS_MapPair
{
    ScriptValue key;
    ScriptValue value;
};

// One entry of a bucket's chain.
struct DsMapNode
{
    DsMapNode* prev;
    DsMapNode* next;
    uint32_t hash;
    CDS_MapPair entry;
    DsMapNode* sameHash = nullptr; // the next node of equal hash, in chain order
};

// The nodes of one map, taken from blocks that grow with it: a large map's
// nodes lie side by side instead of scattered over the heap, and go all at
// once. A node given back waits in a free list for the next one taken.
class DsMapNodePool
{
  public:
    DsMapNodePool() = default;
    ~DsMapNodePool() { Release(); }
    DsMapNodePool(const DsMapNodePool&) = delete;
    DsMapNodePool& operator=(const DsMapNodePool&) = delete;

    // A node whose key and value are undefined; its links are to be set.
    DsMapNode* Take();
    // Takes back a node whose key and value have been cleared.
    void Give(DsMapNode* node);
    // Clears the key and value of every node taken, then frees the blocks.
    void Release();

  private:
    struct Block
    {
        std::unique_ptr<DsMapNode[]> nodes;
        size_t size;
    };
    std::vector<Block> blocks_;
    size_t lastUsed_ = 0; // nodes taken from the last block
    DsMapNode* free_ = nullptr;
};

struct DsMapBucket
{
    DsMapNode* first;
    DsMapNode* last;
};

// The map's lookup index. The fixed bucket count decides the iteration order,
// so chains grow long in a large map; lookups go through this open-addressed
// table instead, which holds the first node (in chain order) of each hash and
// grows with the map. A lookup walks only the nodes of its own hash, in the
// order its chain has them, and so finds what the chain walk would. A map of
// few entries has no index (its chains are short) until it grows past them.
// A slot keeps its hash beside the node, so that a probe and a growth of the
// index read no node: in a large map each node read is a cache miss.
struct DsMapIndexSlot
{
    DsMapNode* first; // null: free
    uint32_t hash;
};

struct DsMapIndex
{
    std::vector<DsMapIndexSlot> slots; // a power of two in size, or empty
    int32_t used = 0;
    int shift = 64; // 64 - log2(slots.size())
};

// The chained table under a map. Its bucket count (mask + 1) fixes the
// iteration order: by hash AND mask, then by insertion. So that a small map
// costs what it holds, the chains live in fewer buckets, each taking a run of
// neighbouring bucket numbers (the number shifted right), and keep their
// nodes in that order; the buckets split as the map grows, which keeps the
// order, until there is one per bucket number.
struct DsMapHash
{
    DsMapBucket* buckets;
    uint32_t mask; // bucket count - 1
    int shift;     // bucket number >> shift: the bucket holding its chain
    int32_t count;
    DsMapIndex index;

    uint32_t BucketNumber(uint32_t hash) const { return hash & mask; }
    uint32_t HeldBuckets() const { return (mask >> shift) + 1; }
    DsMapBucket& BucketOf(uint32_t hash) { return buckets[BucketNumber(hash) >> shift]; }
};

constexpr int32_t kDsMapDefaultBuckets = 4096;

class CDS_Map
{
  public:
    // bucketCount below 1 takes the default.
    explicit CDS_Map(int32_t bucketCount = kDsMapDefaultBuckets);
    ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    int Size() const { return hash_ ? hash_->count : 0; }
    bool Empty() const { return Size() == 0; }
    int32_t BucketCount() const { return hash_ ? static_cast<int32_t>(hash_->mask) + 1 : 0; }

    CDS_MapPair* Find(const ScriptValue& key) const;
    bool Exists(const ScriptValue& key) const { return Find(key) != nullptr; }
    // Adds when the key is absent (true); a present key changes nothing (false).
    bool Add(const ScriptValue& key, const ScriptValue& value);
    // A string key with a string value when text is given, else the real number.
    bool AddEntry(const char* key, double number, const char* text);
    // Replaces a present key's key and value, else adds; a holder receives the
    // old value (present) or the new one (absent).
    void Set(const ScriptValue& key, const ScriptValue& value, ScriptValue* holder = nullptr);
    // Present key: value replaced, true. Absent key: entry added, false.
    bool Replace(const ScriptValue& key, const ScriptValue& value);
    bool Delete(const ScriptValue& key);

    CDS_MapPair* FindFirst() const;
    CDS_MapPair* FindLast() const;
    CDS_MapPair* FindNext(const ScriptValue& key) const;
    CDS_MapPair* FindPrevious(const ScriptValue& key) const;

    // Destroys the structures that marked values own, then removes every entry.
    void Clear();
    // Clear, then frees the table; the map is then empty for good.
    void Destroy();
    // Becomes a copy of source, marks included (no nested destruction).
    void Assign(const CDS_Map* source);
    // The map's text form: a new manager text that the caller owns.
    char* WriteText() const;
    // Replaces the entries by those of a text form; always true.
    bool ReadText(const char* text, bool flag);

    // Walks the entries in iteration order.
    template <typename Visit> void ForEach(Visit visit) const
    {
        if (hash_ == nullptr) return;
        for (uint32_t b = 0; b < hash_->HeldBuckets(); ++b)
        {
            for (DsMapNode* n = hash_->buckets[b].first; n != nullptr; n = n->next)
                visit(n->entry);
        }
    }

    bool IsClearing() const { return clearing_; }
    // Distinct for every map made in this process: a handle's slot is reused
    // by the next map, so a holder of a handle that must not touch a later
    // map in the same slot remembers the serial beside the handle.
    uint64_t Serial() const { return serial_; }

    // The bucket-selecting hash of a key. Inline: every access hashes its
    // key, and a text key's hash is a load from its holder.
    static uint32_t KeyHash(const ScriptValue& key)
    {
        if (key.kind == VALUE_KIND_STRING)
            return key.str != nullptr ? key.str->TextCrc() : CRC32_String(nullptr);
        return CRC32_Buffer(&key.v64, 8);
    }

  private:
    // Inline, and defined in DsMap.cpp, where every lookup is made: a
    // function inline in one file must be declared inline wherever it is.
    inline DsMapNode* FindNode(const ScriptValue& key, uint32_t hash) const;
    void Append(const ScriptValue& key, const ScriptValue& value, uint32_t hash);
    // Frees every entry, leaving the buckets' links stale.
    void FreeNodes();
    void FreeNode(DsMapNode* n);
    // Frees every entry and starts again with a new map's buckets.
    void RemoveAll();
    // Destroys the structures that marked values own.
    void DestroyNestedValues();
    void SplitBuckets();
    // Builds the lookup index of every entry, in iteration order.
    void IndexEntries();

    DsMapHash table_;
    DsMapHash* hash_ = nullptr; // table_; null once destroyed
    DsMapNodePool nodes_;
    bool clearing_ = false;
    uint64_t serial_;
};

// Builds a new map from count triples (key text, real, text or null): the
// value is the text when it is given, else the real; a repeated key keeps its
// first value and a null key is skipped. Answers the new map's handle. Every
// asynchronous result and the extension callbacks use this shape.
int32_t DsMap_CreateFromPairs(int32_t count, ...);
// The same over triples already taken from a variable argument list.
int32_t DsMap_CreateFromPairList(int32_t count, va_list pairs);

// The map of a handle, or null.
CDS_Map* DsMap_Get(int32_t handle);
// Destroys a map through ds_map_destroy, with its report of a bad handle.
void DsMap_Destroy(int32_t handle);
