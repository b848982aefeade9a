/*
 * Exercises CVariableList, a hash table that picks one of 64 chains from the low six bits of a
 * node's hash, with keys that are ids, names or script values. Most tests fill the fixture's list
 * through Write and look values up again through ReadReal, choosing ids 64 apart when they want
 * collisions. Others make nodes directly and hand them to Insert or Append. Released nodes go to a
 * pool shared by the lists, so pool figures are compared before and after, not against fixed
 * totals.
 */
#include "core/VariableList.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Crc32.h"
#include "core/RunnerOptions.h"

namespace
{

class VariableListTest : public ::testing::Test
{
  protected:
    // The unset-variable option is global and would otherwise stay on for the tests that follow.
    void TearDown() override { Options_Reset(); }
    CVariableList list_;
};

// Reads a whole variable as a number. The number is taken out before Free, since the value must
// not be read once it is released; answer, when given, receives what GetValue returned.
double ReadReal(CVariableList& list, VariableId id, bool* answer = nullptr)
{
    ScriptValue out;
    const bool ok = list.GetValue(id, ARRAY_INDEX_NONE, &out);
    if (answer != nullptr) *answer = ok;
    const double real = out.real;
    out.Free();
    return real;
}

void Write(CVariableList& list, VariableId id, double value)
{
    ScriptValue in = ScriptValue::Real(value);
    list.SetValue(id, ARRAY_INDEX_NONE, &in);
}

TEST_F(VariableListTest, UnsetVariableReadsByTheGameOption)
{
    bool answer = false;
    EXPECT_EQ(ReadReal(list_, 100005, &answer), 0.0);
    EXPECT_TRUE(answer);
    g_RunnerOptions.unsetVariableValue = true;
    EXPECT_EQ(ReadReal(list_, 100005, &answer), 12345678.9);
    EXPECT_FALSE(answer);
    // Reading an id that was never set adds no node for it.
    EXPECT_EQ(list_.count, 0);
}

TEST_F(VariableListTest, ChainedIdsStayFindableAndRemoveRelinks)
{
    // 100000, 100064 and 100128 share one chain.
    ASSERT_EQ(100000u & 63u, 100064u & 63u);
    Write(list_, 100000, 1.0);
    Write(list_, 100064, 2.0);
    Write(list_, 100128, 3.0);
    EXPECT_EQ(list_.count, 3);
    EXPECT_EQ(ReadReal(list_, 100000), 1.0);
    EXPECT_EQ(ReadReal(list_, 100064), 2.0);

    // Remove the head (last inserted), then a node behind the head.
    list_.Remove(list_.FindById(100128));
    EXPECT_EQ(list_.count, 2);
    EXPECT_EQ(list_.FindById(100128), nullptr);
    EXPECT_EQ(ReadReal(list_, 100064), 2.0);
    // Each write put its node first, so after the removal above the chain runs 100064, 100000.
    // This removal has to relink from the node in front.
    list_.Remove(list_.FindById(100000));
    EXPECT_EQ(list_.count, 1);
    EXPECT_FALSE(list_.Contains(100000));
    EXPECT_EQ(ReadReal(list_, 100064), 2.0);

    // A node of another list is not unlinked or released.
    CVariableList other;
    Write(other, 100000, 9.0);
    CVariableNode* foreign = other.FindById(100000);
    // The foreign node has key 100000, whose chain in this list still holds 100064. Remove must
    // find the node itself before it unlinks or counts down.
    list_.Remove(foreign);
    EXPECT_EQ(list_.count, 1);
    EXPECT_EQ(ReadReal(other, 100000), 9.0);
    CVariableList never; // a list that never held a node has no chains to look in
    never.Remove(foreign);
    EXPECT_EQ(never.count, 0);
    EXPECT_EQ(ReadReal(other, 100000), 9.0);
}

TEST_F(VariableListTest, AppendKeepsTheWalkOrderInsertReverses)
{
    // One chain: Insert puts each node first, Append last.
    for (const int id : {100000, 100064, 100128})
        list_.Append(CVariableList_NewIdNode(id));
    list_.Insert(CVariableList_NewIdNode(100192));
    std::vector<int> walked;
    for (auto it = list_.Begin(); it.node != nullptr; it.Next())
        walked.push_back(it.node->key.v32);
    EXPECT_EQ(walked, (std::vector<int>{100192, 100000, 100064, 100128}));
    EXPECT_EQ(list_.count, 4);
}

TEST_F(VariableListTest, SetValueOverwritesTheSameNode)
{
    Write(list_, 100001, 1.0);
    Write(list_, 100001, 5.0);
    EXPECT_EQ(list_.count, 1);
    EXPECT_EQ(ReadReal(list_, 100001), 5.0);
}

TEST_F(VariableListTest, NameKeysUseTheCrcAndIgnoreIdKeys)
{
    CVariableNode* named = CVariableList_NewNamedNode("abc");
    // This is the CRC-32 of "abc" without the final inversion; the usual result, 0x352441C2, is
    // its complement. The low byte 0x3D is 61, which is also the chain, as it is below 64.
    EXPECT_EQ(named->hash, 0xCADBBE3Du);
    EXPECT_EQ(named->hash & 63u, 61u);
    list_.Insert(named);
    EXPECT_EQ(list_.FindByName("abc"), named);
    EXPECT_EQ(list_.FindByName("abd"), nullptr);

    // An id node whose id equals the name's hash sits in the same chain but is
    // no match for the name.
    CVariableList ids;
    ids.Insert(CVariableList_NewIdNode(static_cast<VariableId>(CRC32_String("xyz"))));
    EXPECT_EQ(ids.FindByName("xyz"), nullptr);
}

TEST_F(VariableListTest, ValueKeys)
{
    ScriptValue key = ScriptValue::String("speed");
    CVariableNode* node = CVariableList_NewValueNode(key);
    node->value.SetReal(4.0);
    list_.Insert(node);
    EXPECT_EQ(list_.FindByValue(key), node);
    ScriptValue other = ScriptValue::String("spied");
    EXPECT_EQ(list_.FindByValue(other), nullptr);
    ScriptValue number = ScriptValue::Real(3.0);
    list_.Insert(CVariableList_NewValueNode(number));
    EXPECT_NE(list_.FindByValue(number), nullptr);
    // The test gives back the two texts it made; the real number holds nothing to release.
    key.Free();
    other.Free();
}

TEST_F(VariableListTest, CopyFromGivesEveryKeyWithItsOwnNodes)
{
    // Ids 64 apart all fall into one chain, so the copy has to follow a chain of ten nodes.
    for (int i = 0; i < 10; ++i)
        Write(list_, 100000 + i * 64, i);
    list_.Insert(CVariableList_NewNamedNode("name"));
    CVariableList copy;
    Write(copy, 123456, 1.0); // replaced by the copy
    copy.CopyFrom(list_);
    EXPECT_EQ(copy.count, list_.count);
    EXPECT_FALSE(copy.Contains(123456));
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_NE(copy.FindById(100000 + i * 64), list_.FindById(100000 + i * 64));
        EXPECT_EQ(ReadReal(copy, 100000 + i * 64), i);
    }
    EXPECT_NE(copy.FindByName("name"), nullptr);
}

TEST_F(VariableListTest, ReleasedNodesAreReused)
{
    for (int i = 0; i < 50; ++i)
        Write(list_, 100000 + i, i);
    list_.Clear();
    EXPECT_EQ(list_.count, 0);
    const VariableNodePoolStats before = VariableNodePool_Stats();
    // At least 50, not exactly 50, because earlier tests may have left nodes in the pool.
    EXPECT_GE(before.pooled, 50);
    for (int i = 0; i < 50; ++i)
        Write(list_, 200000 + i, i);
    EXPECT_EQ(VariableNodePool_Stats().made, before.made);
}

TEST_F(VariableListTest, IterationVisitsEveryNodeOnce)
{
    EXPECT_EQ(list_.Begin().node, nullptr);
    // Steps of 3 reach all 64 chains and then start again, so six chains hold two nodes. The walk
    // must therefore go along chains as well as across them.
    for (int i = 0; i < 70; ++i)
        Write(list_, 100000 + i * 3, i);
    int visited = 0;
    double sum = 0;
    for (auto it = list_.Begin(); it.node != nullptr; it.Next())
    {
        ++visited;
        sum += it.node->value.real;
    }
    EXPECT_EQ(visited, 70);
    EXPECT_EQ(sum, 69 * 70 / 2);
}

TEST_F(VariableListTest, NodeCopyAndSetKey)
{
    CVariableNode source;
    source.key = ScriptValue::String("k");
    source.value = ScriptValue::Real(2.0);
    source.hash = 77;
    CVariableNode copy(source);
    EXPECT_STREQ(copy.key.GetText(), "k");
    EXPECT_EQ(copy.key.str, source.key.str); // shares the text
    // The copy constructor leaves the hash at 0 until SetKey works it out from the new key,
    // whereas CVariableList_CloneNode below keeps the source's 77.
    EXPECT_EQ(copy.hash, 0u);
    ScriptValue newKey = ScriptValue::Real(12.0);
    ScriptValue newValue = ScriptValue::Real(3.0);
    copy.SetKey(newKey, newValue);
    EXPECT_EQ(copy.hash, newKey.Hash());
    EXPECT_EQ(copy.value.real, 3.0);
    CVariableNode* clone = CVariableList_CloneNode(&source);
    EXPECT_EQ(clone->hash, 77u);
    CVariableList_ReleaseNode(clone);
    // Reads the node after its release, which relies on released nodes being kept in the pool.
    EXPECT_EQ(clone->key.Kind(), VALUE_KIND_UNDEFINED);
}

} // namespace
