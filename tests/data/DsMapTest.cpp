#include "data/DsMap.h"

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "DsTestSupport.h"
#include "core/SharedString.h"
#include "data/DsList.h"

namespace
{

class DsMapTest : public DsTest
{
};

std::string Order(const CDS_Map& map)
{
    std::string out;
    map.ForEach(
        [&](CDS_MapPair& e)
        {
            if (!out.empty()) out += ",";
            if (e.key.kind == VALUE_KIND_STRING)
                out += e.key.GetText();
            else
                out += std::to_string(static_cast<int>(e.key.real));
        });
    return out;
}

TEST_F(DsMapTest, IterationRunsByBucketThenInsertionOrder)
{
    CDS_Map strings;
    for (const char* k : {"a", "b", "c"})
        strings.Add(S(k), R(1));
    EXPECT_EQ(Order(strings), "b,c,a");
    CDS_Map reals;
    for (int k : {0, 1, 2})
        reals.Add(R(k), R(1));
    EXPECT_EQ(Order(reals), "0,2,1");

    // One bucket: the chain keeps insertion order, and replacing keeps places.
    CDS_Map one(1);
    for (const char* k : {"z", "y", "x"})
        one.Add(S(k), R(1));
    one.Set(S("z"), R(5));
    EXPECT_EQ(Order(one), "z,y,x");
    EXPECT_STREQ(one.FindFirst()->key.GetText(), "z");
    EXPECT_STREQ(one.FindLast()->key.GetText(), "x");
    EXPECT_STREQ(one.FindNext(S("z"))->key.GetText(), "y");
    EXPECT_STREQ(one.FindPrevious(S("x"))->key.GetText(), "y");
    EXPECT_EQ(one.FindNext(S("x")), nullptr);
    EXPECT_EQ(one.FindPrevious(S("z")), nullptr);
    EXPECT_EQ(one.FindNext(S("w")), nullptr);
    EXPECT_EQ(one.FindPrevious(S("w")), nullptr);
}

// The order a map of bucketCount buckets iterates in: by the key's bucket
// (hash AND count - 1), then by insertion.
std::vector<std::string> BucketOrder(const std::vector<std::string>& inserted, int32_t bucketCount)
{
    std::vector<std::string> order = inserted;
    const auto bucket = [&](const std::string& key)
    { return CDS_Map::KeyHash(S(key.c_str())) & uint32_t(bucketCount - 1); };
    std::stable_sort(order.begin(), order.end(),
                     [&](const std::string& a, const std::string& b) { return bucket(a) < bucket(b); });
    return order;
}

std::vector<std::string> Keys(const CDS_Map& map)
{
    std::vector<std::string> keys;
    map.ForEach([&](CDS_MapPair& e) { keys.push_back(e.key.GetText()); });
    return keys;
}

// Small maps and maps far past their bucket count, of power-of-two and other
// counts, through adds and deletes: the order is always the buckets' order.
TEST_F(DsMapTest, IterationOrderIsTheBucketOrderAtEverySize)
{
    struct Case
    {
        int32_t bucketCount, keys;
    } cases[] = {{4096, 3}, {4096, 40}, {4096, 5000}, {4096, 20000}, {100, 250}, {64, 9}, {1, 30}, {2, 17}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bucketCount << " buckets, " << c.keys << " keys");
        CDS_Map map(c.bucketCount);
        std::vector<std::string> live;
        for (int i = 0; i < c.keys; ++i)
        {
            live.push_back("k" + std::to_string(i));
            map.Add(S(live.back().c_str()), R(i));
            if (i % 7 == 3)
            {
                map.Delete(S(live[live.size() / 2].c_str()));
                live.erase(live.begin() + std::ptrdiff_t(live.size() / 2));
            }
        }
        const std::vector<std::string> expected = BucketOrder(live, c.bucketCount);
        ASSERT_EQ(Keys(map), expected);
        EXPECT_EQ(map.FindFirst()->key.GetText(), expected.front());
        EXPECT_EQ(map.FindLast()->key.GetText(), expected.back());
        EXPECT_EQ(map.FindNext(S(expected.front().c_str()))->key.GetText(), expected[1]);
        CDS_Map copy(c.bucketCount);
        copy.Assign(&map);
        EXPECT_EQ(Keys(copy), expected);
        map.Clear();
        EXPECT_EQ(map.FindFirst(), nullptr);
        map.Add(S("again"), R(1));
        EXPECT_EQ(Keys(map), std::vector<std::string>{"again"});
    }
}

TEST_F(DsMapTest, KeysAreTheExactBitsAndKind)
{
    CDS_Map map;
    EXPECT_TRUE(map.Add(R(0.0), R(1)));
    EXPECT_TRUE(map.Add(R(-0.0), R(2)));
    EXPECT_TRUE(map.Add(S("1"), R(3)));
    EXPECT_TRUE(map.Add(R(1), R(4)));
    EXPECT_TRUE(map.Add(ScriptValue::Bool(true), R(5)));
    EXPECT_FALSE(map.Add(R(1), R(6)));
    EXPECT_EQ(map.Size(), 5);
    EXPECT_EQ(map.Find(R(1))->value.real, 4.0);
    EXPECT_EQ(map.Find(S("1"))->value.real, 3.0);
}

TEST_F(DsMapTest, SetReplaceAndDeleteAnswerAsSpecified)
{
    CDS_Map map;
    ScriptValue holder;
    map.Set(S("k"), R(7), &holder); // absent: the holder gets the new value
    EXPECT_EQ(holder.real, 7.0);
    map.Set(S("k"), R(8), &holder);
    EXPECT_EQ(holder.real, 7.0);
    EXPECT_FALSE(map.Replace(S("r"), R(1)));
    EXPECT_TRUE(map.Replace(S("r"), R(2)));
    EXPECT_EQ(map.Find(S("r"))->value.real, 2.0);
    EXPECT_TRUE(map.Delete(S("r")));
    EXPECT_FALSE(map.Delete(S("r")));
    EXPECT_EQ(map.Size(), 1);
    EXPECT_TRUE(map.AddEntry("t", 0, "text"));
    EXPECT_STREQ(map.Find(S("t"))->value.GetText(), "text");
}

// A text key is hashed once per holder and kept: a holder grown after a
// lookup finds the grown text's entry, and another holder of the same text
// finds the same entry.
TEST_F(DsMapTest, ATextKeyFindsItsEntryInAnyHolderAndAfterItsHolderGrows)
{
    CDS_Map map;
    EXPECT_TRUE(map.Add(S("sword"), R(1)));
    EXPECT_TRUE(map.Add(S("swordfish"), R(2)));
    HeldValue key = S("sword");
    EXPECT_EQ(map.Find(key)->value.real, 1.0);
    EXPECT_EQ(map.Find(key)->value.real, 1.0);
    SharedString_Append(key.str, "fish", 4);
    EXPECT_EQ(map.Find(key)->value.real, 2.0);
    map.Set(key, R(3), nullptr);
    EXPECT_EQ(map.Find(S("swordfish"))->value.real, 3.0);
    EXPECT_EQ(map.Find(S("sword"))->value.real, 1.0);
    EXPECT_EQ(map.Size(), 2);
}

// A set of a present key stores the key it is given: in the holder the map
// stored, the entry keeps its one reference; in another holder of the text,
// the entry takes that holder and lets the first go.
TEST_F(DsMapTest, ASetOfAPresentKeyKeepsTheKeyItIsGiven)
{
    CDS_Map map;
    HeldValue first = S("gem");
    map.Set(first, R(1));
    ASSERT_EQ(first.str->refCount, 2);
    map.Set(first, R(2));
    EXPECT_EQ(first.str->refCount, 2);
    EXPECT_EQ(map.Find(first)->key.str, first.str);

    HeldValue second = S("gem");
    map.Set(second, R(3));
    EXPECT_EQ(first.str->refCount, 1);
    EXPECT_EQ(second.str->refCount, 2);
    EXPECT_EQ(map.Find(first)->key.str, second.str);
    EXPECT_EQ(map.Find(first)->value.real, 3.0);
    EXPECT_EQ(map.Size(), 1);
}

// Texts in other holders than the stored key's are told by their text: a
// holder of no text is the empty text's key, and a string value of no
// holder at all, of the same hash, is no text's key.
TEST_F(DsMapTest, TextKeysInOtherHoldersMatchByTheirText)
{
    CDS_Map map;
    EXPECT_TRUE(map.Add(S(""), R(1)));
    EXPECT_TRUE(map.Add(S("ab"), R(2)));
    HeldValue noText = ScriptValue::String(nullptr);
    ASSERT_NE(noText.str, nullptr);
    EXPECT_EQ(map.Find(noText)->value.real, 1.0);
    EXPECT_EQ(map.Find(S("ab"))->value.real, 2.0);
    EXPECT_EQ(map.Find(S("a")), nullptr);
    ScriptValue noHolder = ScriptValue::Undefined();
    noHolder.kind = VALUE_KIND_STRING;
    noHolder.str = nullptr;
    EXPECT_EQ(map.Find(noHolder), nullptr);
    EXPECT_FALSE(map.Add(noText, R(3)));
    EXPECT_EQ(map.Size(), 2);
}

TEST_F(DsMapTest, CreateFromPairsKeepsTheFirstOfARepeatedKey)
{
    int32_t handle = DsMap_CreateFromPairs(3, "x", 1.0, nullptr, "x", 2.0, nullptr, "y", 0.0, "why");
    CDS_Map* map = DsMap_Get(handle);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Size(), 2);
    EXPECT_EQ(map->Find(S("x"))->value.real, 1.0);
    EXPECT_STREQ(map->Find(S("y"))->value.GetText(), "why");
    EXPECT_EQ(map->BucketCount(), 4096);
    EXPECT_EQ(DsMap_Get(DsMap_CreateFromPairs(0))->Size(), 0);
    EXPECT_EQ(DsMap_Get(-1), nullptr);
    EXPECT_EQ(DsMap_Get(1000), nullptr);
}

TEST_F(DsMapTest, ClearDestroysNestedValuesAndAssignSharesThem)
{
    int32_t list = DsList_Create();
    int32_t inner = DsMap_Create();
    int32_t handle = DsMap_Create();
    CDS_Map* map = DsMap_Get(handle);
    ScriptValue v = R(list);
    v.kind = KIND_FLAG_DS_LIST;
    map->Add(S("l"), v);
    v = R(inner);
    v.kind = KIND_FLAG_DS_MAP;
    map->Add(S("m"), v);

    CDS_Map copy;
    copy.Assign(map);
    EXPECT_EQ(copy.Find(S("l"))->value.kind, KIND_FLAG_DS_LIST);
    copy.Assign(&copy);
    EXPECT_EQ(copy.Size(), 2);

    map->Delete(S("l"));
    EXPECT_TRUE(Ds_Exists(list, DS_TYPE_LIST));
    map->Clear();
    EXPECT_FALSE(Ds_Exists(inner, DS_TYPE_MAP));
    EXPECT_TRUE(Ds_Exists(list, DS_TYPE_LIST));
    copy.Clear();
    EXPECT_FALSE(Ds_Exists(list, DS_TYPE_LIST));
}

TEST_F(DsMapTest, AMapThatOwnsItselfIsDestroyedOnce)
{
    int32_t handle = DsMap_Create();
    ScriptValue self = R(handle);
    self.kind = KIND_FLAG_DS_MAP;
    DsMap_Get(handle)->Add(S("me"), self);
    DsMap_Destroy(handle);
    EXPECT_FALSE(Ds_Exists(handle, DS_TYPE_MAP));
    EXPECT_FALSE(Missing());
}

// Keys whose whole hash is equal (found by search: the hash is 32 bits), in
// pairs. A hash of 8 bytes tells apart any two keys that differ in 32 bits or
// fewer, so the search draws whole 64-bit keys.
std::vector<int64_t> KeysOfEqualHashes(size_t count)
{
    std::vector<int64_t> keys;
    std::unordered_map<uint32_t, int64_t> seen;
    std::mt19937_64 draw(3);
    while (keys.size() < count)
    {
        const int64_t k = static_cast<int64_t>(draw());
        const uint32_t hash = CDS_Map::KeyHash(ScriptValue::Int64(k));
        auto [it, fresh] = seen.emplace(hash, k);
        if (fresh) continue;
        keys.push_back(it->second);
        keys.push_back(k);
    }
    return keys;
}

// Random inserts, replacements, deletions and (when asked) clears of the
// keys: every lookup must find exactly the entries a plain key-to-value table
// holds.
void CheckLookupsAgainstATable(const std::vector<int64_t>& keys, bool clears)
{
    std::mt19937 random(7);
    CDS_Map map;
    std::unordered_map<int64_t, double> model;
    for (int step = 0; step < 20000; ++step)
    {
        const int64_t key = keys[random() % keys.size()];
        const ScriptValue k = ScriptValue::Int64(key);
        switch (random() % 4)
        {
        case 0:
            EXPECT_EQ(map.Add(k, R(step)), model.emplace(key, step).second);
            break;
        case 1:
            map.Set(k, R(step));
            model[key] = step;
            break;
        case 2:
            EXPECT_EQ(map.Replace(k, R(step)), model.count(key) == 1);
            model[key] = step;
            break;
        default:
            EXPECT_EQ(map.Delete(k), model.erase(key) == 1);
            break;
        }
        if (clears && step % 61 == 0)
        {
            map.Clear();
            model.clear();
        }
        ASSERT_EQ(map.Size(), static_cast<int>(model.size()));
        if (step % 97 != 0) continue;
        for (int64_t probe : keys)
        {
            CDS_MapPair* found = map.Find(ScriptValue::Int64(probe));
            auto expected = model.find(probe);
            ASSERT_EQ(found != nullptr, expected != model.end()) << probe << " at step " << step;
            if (found != nullptr)
            {
                ASSERT_EQ(found->value.real, expected->second) << probe;
            }
        }
    }
    map.Clear();
    EXPECT_EQ(map.Find(ScriptValue::Int64(keys[0])), nullptr);
    EXPECT_TRUE(map.Add(ScriptValue::Int64(keys[0]), R(1)));
    EXPECT_EQ(map.Find(ScriptValue::Int64(keys[1])), nullptr);
}

// Equal hashes meet in one bucket and in one entry of the lookup index.
TEST_F(DsMapTest, LookupsFindEveryKeyAmongEqualHashesThroughAddsAndDeletes)
{
    std::vector<int64_t> keys = KeysOfEqualHashes(24);
    for (int64_t k = 1000000000; k < 1000000200; ++k)
        keys.push_back(k);
    CheckLookupsAgainstATable(keys, false);
}

// Small maps find their keys along the chains; a map that grows past them
// finds them through the index it then builds, and loses it when cleared.
TEST_F(DsMapTest, LookupsStayExactAsAMapGrowsPastItsFirstEntriesAndIsCleared)
{
    for (size_t pairs : {3, 5, 8})
    {
        SCOPED_TRACE(pairs);
        std::vector<int64_t> keys = KeysOfEqualHashes(2 * pairs);
        keys.push_back(1000000000);
        keys.push_back(1000000001);
        CheckLookupsAgainstATable(keys, true);
    }
}

} // namespace
