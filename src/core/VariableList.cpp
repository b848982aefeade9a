/*
 * Stores values in a hash table of chained nodes, keyed by variable id, by name or by any script
 * value. Nodes come from a process-wide pool through the CVariableList_New functions or
 * CVariableList_CloneNode, are linked in by Insert or Append, and go back to the pool through
 * Remove or Clear. The hash stored in a node picks its bucket, so it must be set before linking
 * and stay unchanged while the node is in a list.
 */
#include "core/VariableList.h"

#include <cstring>

#include "core/Crc32.h"
#include "core/RunnerOptions.h"
#include "core/ScriptArray.h"
#include "core/SharedString.h"
#include "core/Variable.h"

namespace
{

// The free nodes, linked through poolNext; only ever grows.
CVariableNode* g_VariableNodePool = nullptr;
// Counts only nodes allocated with new, not reuses. With 10 made and 4 pooled, 6 are in use.
int64_t s_nodesMade = 0;
int64_t s_nodesPooled = 0;

// A reused node still carries its old hash, so each caller must set the hash along with the key
// and value.
CVariableNode* TakeNode()
{
    CVariableNode* node = g_VariableNodePool;
    if (node == nullptr)
    {
        ++s_nodesMade;
        return new CVariableNode();
    }
    g_VariableNodePool = node->poolNext;
    --s_nodesPooled;
    node->next = nullptr;
    node->poolNext = nullptr;
    return node;
}

} // namespace

CVariableNode::CVariableNode(const CVariableNode& source) : key(source.key), value(source.value) {}

CVariableNode& CVariableNode::operator=(const CVariableNode& source)
{
    if (this != &source)
    {
        // The links are not taken from the source: sharing its next would make the copy run into
        // the source's chain.
        next = nullptr;
        poolNext = nullptr;
        key = source.key;
        value = source.value;
    }
    return *this;
}

CVariableNode::~CVariableNode()
{
    key.Free();
    value.Free();
}

// Meant for a node that is in no chain, since it drops the link to the next node and may change
// the bucket.
void CVariableNode::SetKey(const ScriptValue& newKey, const ScriptValue& newValue)
{
    next = nullptr;
    poolNext = nullptr;
    hash = newKey.Hash();
    key = newKey;
    value = newValue;
}

CVariableNode* CVariableList_NewIdNode(VariableId id)
{
    CVariableNode* node = TakeNode();
    node->key = ScriptValue::Int32(id);
    node->value = ScriptValue::Real(0.0);
    // The id serves as its own hash, which is how FindById picks the chain.
    node->hash = static_cast<uint32_t>(id);
    return node;
}

CVariableNode* CVariableList_NewNamedNode(const char* name)
{
    CVariableNode* node = TakeNode();
    node->key.MakeString(name);
    node->value = ScriptValue::Real(0.0);
    node->hash = CRC32_String(name);
    return node;
}

CVariableNode* CVariableList_NewValueNode(const ScriptValue& key)
{
    CVariableNode* node = TakeNode();
    node->key = key;
    node->value = ScriptValue::Real(0.0);
    // Must be the same hash that FindByValue computes, or the node would be missed.
    node->hash = key.Hash();
    return node;
}

CVariableNode* CVariableList_CloneNode(const CVariableNode* source)
{
    CVariableNode* node = TakeNode();
    node->key = source->key;
    node->value = source->value;
    // Copying the stored hash suits id, name and value nodes alike, though each kind derives it
    // differently.
    node->hash = source->hash;
    return node;
}

// The node must already be out of its chain, or its next must have been saved, because next is
// overwritten here.
void CVariableList_ReleaseNode(CVariableNode* node)
{
    node->next = nullptr;
    node->poolNext = g_VariableNodePool;
    g_VariableNodePool = node;
    ++s_nodesPooled;
    node->key.Clear();
    node->value.Clear();
}

VariableNodePoolStats VariableNodePool_Stats()
{
    return {s_nodesMade, s_nodesPooled};
}

CVariableList::~CVariableList()
{
    Clear();
}

CVariableNode*& CVariableList::ChainFor(uint32_t hash)
{
    // The bucket array is made on first insertion, with the heads zeroed, so a list that stays
    // empty has none.
    if (buckets == nullptr) buckets = new CVariableNode*[kBucketCount]();
    return buckets[hash & kBucketMask];
}

// Does not look for an equal key; the newest node comes first in its chain and hides an older one
// with the same key.
void CVariableList::Insert(CVariableNode* node)
{
    CVariableNode*& head = ChainFor(node->hash);
    node->next = head;
    head = node;
    ++count;
}

// Walks to the end of the chain, so nodes sharing a bucket keep the order in which they were
// appended.
void CVariableList::Append(CVariableNode* node)
{
    CVariableNode** link = &ChainFor(node->hash);
    while (*link != nullptr)
        link = &(*link)->next;
    node->next = nullptr;
    *link = node;
    ++count;
}

CVariableNode* CVariableList::FindById(VariableId id) const
{
    for (CVariableNode* node = Chain(static_cast<uint32_t>(id)); node != nullptr; node = node->next)
    {
        if (node->key.v32 == id) return node;
    }
    return nullptr;
}

CVariableNode* CVariableList::FindByName(const char* name) const
{
    return FindByName(name, CRC32_String(name));
}

// The hash must be CRC32_String of the name, as stored by CVariableList_NewNamedNode. Comparing
// hashes first spares most string comparisons, and a null name is compared as empty text.
CVariableNode* CVariableList::FindByName(const char* name, uint32_t hash) const
{
    for (CVariableNode* node = Chain(hash); node != nullptr; node = node->next)
    {
        if (node->hash != hash || node->key.Kind() != VALUE_KIND_STRING) continue;
        // The key is a string: its text is read in place rather than through
        // a call, as every property and internal-name lookup comes here.
        const SharedString* held = node->key.str;
        const char* text = held != nullptr ? held->text : nullptr;
        if (text != nullptr && std::strcmp(text, name != nullptr ? name : "") == 0) return node;
    }
    return nullptr;
}

CVariableNode* CVariableList::FindByValue(const ScriptValue& key) const
{
    const uint32_t hash = key.Hash();
    for (CVariableNode* node = Chain(hash); node != nullptr; node = node->next)
    {
        if (node->hash == hash && ScriptValue::Equals(node->key, key)) return node;
    }
    return nullptr;
}

bool CVariableList::GetValue(VariableId id, int32_t arrayIndex, ScriptValue* out)
{
    // Both flags are cleared so that a failure left by an earlier access is not taken for one of
    // this read.
    g_ArrayIndexError.failed = false;
    g_NoInstanceFound = false;
    if (CVariableNode* node = FindById(id)) return ScriptValue::GetIndexed(*out, node->value, arrayIndex);
    if (!g_RunnerOptions.unsetVariableValue)
    {
        out->SetReal(0.0);
        return true;
    }
    out->SetReal(kUnsetVariableValue);
    return false;
}

void CVariableList::SetValue(VariableId id, int32_t arrayIndex, const ScriptValue* in)
{
    g_ArrayIndexError.failed = false;
    CVariableNode* node = FindById(id);
    if (node == nullptr)
    {
        // A new node starts as the real 0.0, and an indexed write is then applied to that value.
        node = CVariableList_NewIdNode(id);
        Insert(node);
    }
    ScriptValue::SetIndexed(node->value, *in, arrayIndex);
}

void CVariableList::Remove(CVariableNode* node)
{
    if (buckets == nullptr) return;
    // Following the address of each link lets the head and inner nodes be unlinked the same way. A
    // node that is not in this list is left alone and not released.
    CVariableNode** link = &buckets[node->hash & kBucketMask];
    while (*link != nullptr && *link != node)
        link = &(*link)->next;
    if (*link == nullptr) return;
    *link = node->next;
    --count;
    CVariableList_ReleaseNode(node);
}

// Leaves the bucket heads pointing at pooled nodes and the count unchanged, so the list must not
// be used until Clear has dropped both.
void CVariableList::ReleaseAll()
{
    if (buckets == nullptr) return;
    for (int b = 0; b < kBucketCount; ++b)
    {
        CVariableNode* head = buckets[b];
        while (head != nullptr)
        {
            // Read before the release, which resets next.
            CVariableNode* next = head->next;
            CVariableList_ReleaseNode(head);
            head = next;
        }
    }
}

void CVariableList::Clear()
{
    ReleaseAll();
    delete[] buckets;
    buckets = nullptr;
    count = 0;
}

void CVariableList::CopyFrom(const CVariableList& other)
{
    // Without this test, Clear would empty the very list being copied.
    if (&other == this) return;
    Clear();
    // Insert puts each clone at the head, so a chain A, B is copied as B, A.
    for (auto it = other.Begin(); it.node != nullptr; it.Next())
        Insert(CVariableList_CloneNode(it.node));
}

CVariableList::Iterator CVariableList::Begin() const
{
    // Without a bucket array end is 0, so the scan below does not run and node stays null.
    Iterator iterator{this, nullptr, 0, buckets != nullptr ? kBucketCount : 0};
    while (iterator.bucket < iterator.end && buckets[iterator.bucket] == nullptr)
        ++iterator.bucket;
    if (iterator.bucket < iterator.end) iterator.node = buckets[iterator.bucket];
    return iterator;
}

// Follows the current chain, then scans for the next bucket in use. Call it before removing the
// current node, since a released node has lost its next.
bool CVariableList::Iterator::Next()
{
    if (node == nullptr) return false;
    if (node->next != nullptr)
    {
        node = node->next;
        return true;
    }
    node = nullptr;
    for (++bucket; bucket < end; ++bucket)
    {
        if (list->buckets[bucket] != nullptr)
        {
            node = list->buckets[bucket];
            return true;
        }
    }
    return false;
}
