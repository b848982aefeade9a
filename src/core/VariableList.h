// CVariableList: the small hash table every script object carries beside its
// slot array. It holds the variables that have no slot, keyed by variable id,
// by name or by any value. Nodes come from one process-wide pool and are never
// given back to the system, so making and dropping objects stops allocating
// once the pool is warm.
#pragma once

#include <cstdint>

#include "core/ScriptValue.h"
#include "core/UserVariable.h"

struct CVariableNode
{
    CVariableNode* next = nullptr;     // next node of the same chain
    CVariableNode* poolNext = nullptr; // next free node while in the pool
    ScriptValue key;                   // an id (int32), a name (string) or any value
    ScriptValue value;                 // real 0 when the node is made
    uint32_t hash = 0;                 // id: the id; name: CRC32_String; value: ScriptValue::Hash

    CVariableNode() = default;
    // Copies take references to key and value; links are cleared and the hash
    // is not copied.
    CVariableNode(const CVariableNode& source);
    CVariableNode& operator=(const CVariableNode& source);
    ~CVariableNode();

    // Re-initialises the node with copies of key and value.
    void SetKey(const ScriptValue& newKey, const ScriptValue& newValue);
};

class CVariableList
{
  public:
    static constexpr int kBucketCount = 64;
    static constexpr uint32_t kBucketMask = kBucketCount - 1;
    // What a read of a never-set variable answers while the game option for
    // unset variables is on.
    static constexpr double kUnsetVariableValue = 12345678.9;

    CVariableList() = default;
    CVariableList(const CVariableList&) = delete;
    CVariableList& operator=(const CVariableList&) = delete;
    virtual ~CVariableList();

    // Puts the node at the head of its chain. Does not look for the key:
    // callers look a key up before they insert.
    void Insert(CVariableNode* node);
    // Puts the node at the tail of its chain: nodes appended in the order the
    // list walks them come back in that order.
    void Append(CVariableNode* node);

    CVariableNode* FindById(VariableId id) const;
    bool Contains(VariableId id) const { return FindById(id) != nullptr; }
    CVariableNode* FindByName(const char* name) const;
    // The same with the name's CRC32_String worked out by the caller.
    CVariableNode* FindByName(const char* name, uint32_t hash) const;
    CVariableNode* FindByValue(const ScriptValue& key) const;

    // Reads variable id (or its element). A missing variable reads as real 0
    // and answers true, or, with the unset-variable game option on, as
    // 12345678.9 and answers false.
    bool GetValue(VariableId id, int32_t arrayIndex, ScriptValue* out);
    // Writes variable id (or its element), adding the variable when missing.
    void SetValue(VariableId id, int32_t arrayIndex, const ScriptValue* in);

    // Unlinks the node and releases it to the pool; a node that is not in the
    // list leaves it unchanged and is not released.
    void Remove(CVariableNode* node);
    // Releases every node to the pool; the chains and count are left as they are.
    void ReleaseAll();
    // Releases every node and empties the list.
    void Clear();
    // Becomes a copy of other (within a chain the order is reversed).
    void CopyFrom(const CVariableList& other);

    // Steps over every node, chain by chain:
    //   for (auto it = list.Begin(); it.node != nullptr; it.Next()) ...
    struct Iterator
    {
        const CVariableList* list = nullptr;
        CVariableNode* node = nullptr; // null at the end
        int bucket = 0;
        int end = kBucketCount;
        // Moves to the next node; answers false at the end.
        bool Next();
    };
    Iterator Begin() const;

    // The 64 chain heads, made when the first node comes: most objects never
    // get a named variable, and an instance is made and deleted often.
    CVariableNode** buckets = nullptr;
    int32_t count = 0;

  private:
    CVariableNode* Chain(uint32_t hash) const
    {
        return buckets != nullptr ? buckets[hash & kBucketMask] : nullptr;
    }
    CVariableNode*& ChainFor(uint32_t hash);
};

// Making and releasing nodes; none of these inserts the node.
CVariableNode* CVariableList_NewIdNode(VariableId id);
CVariableNode* CVariableList_NewNamedNode(const char* name);
CVariableNode* CVariableList_NewValueNode(const ScriptValue& key);
CVariableNode* CVariableList_CloneNode(const CVariableNode* source);
void CVariableList_ReleaseNode(CVariableNode* node);

// The pool of released nodes: how many nodes were ever made, and how many wait
// in the pool now.
struct VariableNodePoolStats
{
    int64_t made;
    int64_t pooled;
};
VariableNodePoolStats VariableNodePool_Stats();
