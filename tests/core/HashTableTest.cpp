/*
 * Checks the order in which the table walks its buckets and chains, how it finds and removes
 * entries with equal or colliding keys, and what each free mode does to a value. Most tables have
 * four buckets, so small keys collide by their two low bits and chains form at once.
 */
#include "core/HashTable.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace
{
std::vector<int> g_Destroyed;

// The virtual destructor lets a table of Base pointers destroy a Tracked properly, which then logs
// its id.
struct Base
{
    virtual ~Base() = default;
};

struct Tracked : Base
{
    explicit Tracked(int id) : id(id) {}
    ~Tracked() override { g_Destroyed.push_back(id); }
    int id;
};

template <typename T> std::vector<uint32_t> WalkKeys(Hash<T>& hash)
{
    std::vector<uint32_t> keys;
    HashIterator<T> iterator;
    for (T* value = HashIterator_First(&hash, &iterator); value != nullptr;
         value = HashIterator_Step(&iterator))
        keys.push_back(iterator.node->key);
    // A finished walk must leave the iterator in this end state, from which a further step gives
    // null again.
    EXPECT_EQ(iterator.index, -1);
    EXPECT_EQ(iterator.node, nullptr);
    return keys;
}
} // namespace

TEST(HashTable, EmptyTableFinishesAtOnce)
{
    Hash<int> hash(8);
    HashIterator<int> iterator;
    EXPECT_EQ(HashIterator_First(&hash, &iterator), nullptr);
    EXPECT_EQ(iterator.index, -1);
    EXPECT_EQ(iterator.node, nullptr);
    EXPECT_EQ(HashIterator_Step(&iterator), nullptr);
}

TEST(HashTable, WalkVisitsBucketsInOrderAndChainsInInsertionOrder)
{
    Hash<int> hash(4);
    int values[5] = {};
    // With mask 3, keys 4 and 0 fall in bucket 0, 1 and 5 in bucket 1, and 6 in bucket 2. Five
    // entries do not make the table grow.
    const uint32_t keys[] = {6, 1, 5, 4, 0};
    for (int i = 0; i < 5; ++i)
        hash.Insert(keys[i], &values[i]);
    EXPECT_EQ(hash.count, 5);
    EXPECT_EQ(hash.mask, 3);
    EXPECT_EQ(WalkKeys(hash), (std::vector<uint32_t>{4, 0, 1, 5, 6}));
}

TEST(HashTable, FindAndDeleteWithinOneChain)
{
    Hash<int> hash(4);
    int a = 1, b = 2, c = 3, again = 4;
    hash.Insert(1, &a);
    hash.Insert(5, &b);
    hash.Insert(9, &c);
    hash.Insert(5, &again); // Insert does not look for the key

    // Of two entries with the same key the older is found first, and Delete removes one at a time.
    // Key 13 shares this bucket, so its search must pass the whole chain.
    EXPECT_EQ(hash.Find(5), &b);
    EXPECT_EQ(hash.Find(13), nullptr);
    EXPECT_EQ(hash.count, 4);

    EXPECT_TRUE(hash.Delete(5, HASH_FREE_KEEP));
    EXPECT_EQ(hash.Find(5), &again);
    EXPECT_TRUE(hash.Delete(1, HASH_FREE_KEEP)); // head of the chain
    EXPECT_TRUE(hash.Delete(5, HASH_FREE_KEEP)); // tail of the chain
    EXPECT_FALSE(hash.Delete(5, HASH_FREE_KEEP));
    EXPECT_EQ(hash.count, 1);
    EXPECT_EQ(WalkKeys(hash), (std::vector<uint32_t>{9}));
    // With one node left, both ends must point at it, or the next insertion would link onto a
    // removed node.
    EXPECT_EQ(hash.buckets[1].first, hash.buckets[1].last);

    hash.Insert(17, &a); // the chain still links correctly after removals
    EXPECT_EQ(WalkKeys(hash), (std::vector<uint32_t>{9, 17}));
}

TEST(HashTable, FreeModesDisposeOfValues)
{
    g_Destroyed.clear();
    uint32_t blocks = MemoryManager::BlocksInUse();
    {
        Hash<Base> hash(4);
        hash.Insert(1, new Tracked(1));
        void* memory = MemoryManager::Alloc(sizeof(Tracked), __FILE__, __LINE__, true);
        hash.Insert(2, new (memory) Tracked(2));
        // No object is constructed in this block, so only a mode that skips the destructor suits
        // it.
        auto* raw = static_cast<Base*>(MemoryManager::Alloc(sizeof(Tracked), __FILE__, __LINE__, true));
        hash.Insert(3, raw);
        Tracked kept(4);
        hash.Insert(4, &kept);

        EXPECT_TRUE(hash.Delete(1, HASH_FREE_DELETE));
        EXPECT_TRUE(hash.Delete(2, HASH_FREE_DESTROY));
        EXPECT_TRUE(hash.Delete(3, HASH_FREE_MEMORY)); // freed without running a destructor
        EXPECT_TRUE(hash.Delete(4, HASH_FREE_KEEP));
        // Checked while kept is still alive, since its own destructor adds 4 when the scope ends.
        EXPECT_EQ(g_Destroyed, (std::vector<int>{1, 2}));
        EXPECT_EQ(hash.count, 0);
    }
    EXPECT_EQ(MemoryManager::BlocksInUse(), blocks);
}

TEST(HashTable, ClearWalksTheBucketsFromTheLast)
{
    g_Destroyed.clear();
    Hash<Base> hash(4);
    for (int key : {0, 4, 1, 2})
        hash.Insert(key, new Tracked(key));
    hash.Clear(HASH_FREE_DELETE);
    // Buckets go 2, 1, 0, but within bucket 0 the chain is still freed in insertion order, 0
    // before 4.
    EXPECT_EQ(g_Destroyed, (std::vector<int>{2, 1, 0, 4}));
    EXPECT_EQ(hash.count, 0);
    HashIterator<Base> iterator;
    EXPECT_EQ(HashIterator_First(&hash, &iterator), nullptr);
}
