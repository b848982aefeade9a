// The chained hash table of the runner (instances by id, objects by index,
// data-structure maps, surfaces): a power-of-two array of buckets, each a
// doubly linked chain in insertion order. A key lives in bucket key AND mask.
// Insert never looks for the key, so callers that want one entry per key
// look first.
#pragma once

#include "core/MemoryManager.h"

#include <cstdint>
#include <type_traits>

// What happens to an entry's value when its node is removed.
enum HashFreeMode
{
    HASH_FREE_KEEP = 0,    // the value stays with its owner
    HASH_FREE_DELETE = 1,  // delete (through its virtual destructor)
    HASH_FREE_MEMORY = 2,  // MemoryManager::Free without destroying it
    HASH_FREE_DESTROY = 3, // destroyed, then MemoryManager::Free
};

template <typename T> struct HashNode
{
    HashNode* prev;
    HashNode* next;
    uint32_t key;
    T* value;
};

template <typename T> struct HashBucket
{
    HashNode<T>* first;
    HashNode<T>* last;
};

template <typename T> class Hash
{
  public:
    // bucketCount is a power of two (at least 1).
    explicit Hash(int bucketCount)
        : buckets(static_cast<HashBucket<T>*>(MemoryManager::Alloc(
              static_cast<uint32_t>(bucketCount) * sizeof(HashBucket<T>), __FILE__, __LINE__, true))),
          mask(bucketCount - 1), count(0)
    {
    }

    // Frees the nodes; the values stay with their owners.
    ~Hash()
    {
        Clear(HASH_FREE_KEEP);
        MemoryManager::Free(buckets);
    }

    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    HashBucket<T>& BucketOf(uint32_t key) const { return buckets[key & static_cast<uint32_t>(mask)]; }

    // Appends a node at the tail of the key's chain and answers it, so that a
    // value can later leave without a walk of the chain (DeleteNode).
    HashNode<T>* Insert(uint32_t key, T* value)
    {
        return Link(
            static_cast<HashNode<T>*>(MemoryManager::Alloc(sizeof(HashNode<T>), __FILE__, __LINE__, true)),
            key, value);
    }

    // Insert with a node the caller holds (a manager block of a node's size,
    // in no chain), which the table then owns.
    HashNode<T>* Link(HashNode<T>* node, uint32_t key, T* value)
    {
        node->next = nullptr;
        node->key = key;
        node->value = value;
        HashBucket<T>& bucket = BucketOf(key);
        node->prev = bucket.last;
        if (bucket.last != nullptr)
            bucket.last->next = node;
        else
            bucket.first = node;
        bucket.last = node;
        ++count;
        return node;
    }

    // The first node of the key's chain with that key, or null.
    HashNode<T>* FindNode(uint32_t key) const
    {
        for (HashNode<T>* node = BucketOf(key).first; node != nullptr; node = node->next)
            if (node->key == key) return node;
        return nullptr;
    }

    T* Find(uint32_t key) const
    {
        HashNode<T>* node = FindNode(key);
        return node != nullptr ? node->value : nullptr;
    }

    // Removes the first entry with the key; false when there is none.
    bool Delete(uint32_t key, HashFreeMode mode)
    {
        HashNode<T>* node = FindNode(key);
        if (node == nullptr) return false;
        DeleteNode(node, mode);
        return true;
    }

    // Unlinks and frees one node of this table, disposing of its value.
    void DeleteNode(HashNode<T>* node, HashFreeMode mode)
    {
        HashBucket<T>& bucket = BucketOf(node->key);
        if (node->prev != nullptr)
            node->prev->next = node->next;
        else
            bucket.first = node->next;
        if (node->next != nullptr)
            node->next->prev = node->prev;
        else
            bucket.last = node->prev;
        --count;
        T* value = node->value;
        MemoryManager::Free(node);
        DisposeValue(value, mode);
    }

    // Removes every entry, walking the buckets from the last.
    void Clear(HashFreeMode mode)
    {
        for (int index = mask; index >= 0; --index)
        {
            HashNode<T>* node = buckets[index].first;
            buckets[index] = {nullptr, nullptr};
            while (node != nullptr)
            {
                HashNode<T>* next = node->next;
                T* value = node->value;
                MemoryManager::Free(node);
                DisposeValue(value, mode);
                node = next;
            }
        }
        count = 0;
    }

    HashBucket<T>* buckets;
    int mask;
    int count;

  private:
    static void DisposeValue(T* value, HashFreeMode mode)
    {
        if (value == nullptr) return;
        if (mode == HASH_FREE_MEMORY)
        {
            MemoryManager::Free(value);
            return;
        }
        if constexpr (!std::is_void_v<T>)
        {
            if (mode == HASH_FREE_DELETE)
            {
                delete value;
            }
            else if (mode == HASH_FREE_DESTROY)
            {
                value->~T();
                MemoryManager::Free(value);
            }
        }
    }
};

// A walk over every entry: buckets in index order, each chain from its first
// node. index is -1 and node null once the walk has finished.
template <typename T> struct HashIterator
{
    int index;
    HashNode<T>* node;
    Hash<T>* hash;
};

// From the current bucket on, the first bucket with a node: answers that
// node's value, or finishes the walk and answers null.
template <typename T> T* HashIterator_SkipEmpty(HashIterator<T>* iterator)
{
    for (; iterator->index <= iterator->hash->mask; ++iterator->index)
    {
        HashNode<T>* first = iterator->hash->buckets[iterator->index].first;
        if (first != nullptr)
        {
            iterator->node = first;
            return first->value;
        }
    }
    iterator->index = -1;
    iterator->node = nullptr;
    return nullptr;
}

template <typename T> T* HashIterator_First(Hash<T>* hash, HashIterator<T>* iterator)
{
    iterator->hash = hash;
    iterator->index = 0;
    iterator->node = nullptr;
    return HashIterator_SkipEmpty(iterator);
}

// The next entry of the walk, or null when it has finished.
template <typename T> T* HashIterator_Step(HashIterator<T>* iterator)
{
    if (iterator->node == nullptr) return nullptr;
    if (iterator->node->next != nullptr)
    {
        iterator->node = iterator->node->next;
        return iterator->node->value;
    }
    ++iterator->index;
    return HashIterator_SkipEmpty(iterator);
}
