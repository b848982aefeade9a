#include "data/DsList.h"

#include "DsTestSupport.h"
#include "core/ScriptArray.h"
#include "core/SharedString.h"
#include "data/DsMap.h"

namespace
{

class DsListTest : public DsTest
{
};

std::string Kinds(CDS_List& list)
{
    std::string out;
    for (int i = 0; i < list.Size(); ++i)
    {
        ScriptValue* v = list.GetAt(i);
        if (!out.empty()) out += ",";
        if (v->kind == VALUE_KIND_STRING)
            out += v->GetText();
        else
            out += std::to_string(static_cast<int>(v->real));
    }
    return out;
}

TEST_F(DsListTest, GrowthFollowsAddInsertAndSetRules)
{
    CDS_List list;
    for (int i = 0; i < 17; ++i)
        list.Add(R(i));
    EXPECT_EQ(list.Capacity(), 32);
    for (int i = 17; i < 145; ++i)
        list.Add(R(i));
    EXPECT_EQ(list.Capacity(), 162);

    CDS_List sparse;
    sparse.Set(5, R(9));
    EXPECT_EQ(sparse.Size(), 6);
    EXPECT_EQ(sparse.Capacity(), 22);
    EXPECT_EQ(sparse.GetAt(3)->kind, VALUE_KIND_REAL);
    EXPECT_EQ(sparse.GetAt(3)->real, 0.0);
    sparse.Set(-1, R(1));
    EXPECT_EQ(sparse.Size(), 6);
}

// The largest index a script can pass needs more storage than there is: the
// list ends the game as out of memory instead of writing past its storage.
TEST_F(DsListTest, SetAtTheLargestIndexIsOutOfMemory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CDS_List list;
    EXPECT_EXIT(list.Set(INT32_MAX, R(1)), ::testing::ExitedWithCode(255), "");
}

TEST_F(DsListTest, InsertAcceptsPositionsUpToCount)
{
    CDS_List list;
    list.Add(R(1));
    list.Add(R(3));
    list.Insert(1, R(2));
    list.Insert(3, R(4)); // at count: appends
    list.Insert(5, R(9)); // past count: nothing
    list.Insert(-1, R(9));
    EXPECT_EQ(Kinds(list), "1,2,3,4");
    list.Delete(0);
    list.Delete(7);
    EXPECT_EQ(Kinds(list), "2,3,4");
    list.Replace(3, R(9));
    list.Replace(2, R(5));
    EXPECT_EQ(Kinds(list), "2,3,5");
}

TEST_F(DsListTest, FindIndexComparesInSinglePrecision)
{
    struct Case
    {
        double stored, sought;
        int expected;
    } cases[] = {
        {0.3, 0.30000001, 0},      {0.3, 0.3000001, -1}, {16777216.0, 16777217.0, 0},
        {100000.0, 100000.001, 0}, {1.0, 2.0, -1},
    };
    for (const Case& c : cases)
    {
        CDS_List list;
        list.Add(S("x"));
        list.Add(R(c.stored));
        EXPECT_EQ(list.FindIndex(R(c.sought)), c.expected < 0 ? -1 : 1) << c.sought;
    }
    CDS_List list;
    list.Add(R(1.2));
    Ds_SetPrecision(-0.5);
    EXPECT_EQ(g_DsPrecision, 0.5);
    EXPECT_EQ(list.FindIndex(R(1.6)), 0);
}

TEST_F(DsListTest, SortIsAStraightInsertionSort)
{
    CDS_List list;
    list.Add(R(2));
    list.Add(S("b"));
    list.Add(R(1));
    list.Add(S("a"));
    list.Sort(true);
    EXPECT_EQ(Kinds(list), "1,2,a,b");

    // Equal within the precision: ascending keeps the order, descending swaps.
    CDS_List equal;
    equal.Add(R(1.0));
    equal.Add(R(1.000000001));
    equal.Sort(true);
    EXPECT_EQ(equal.GetAt(0)->real, 1.0);
    equal.Sort(false);
    EXPECT_EQ(equal.GetAt(0)->real, 1.000000001);
}

TEST_F(DsListTest, ShuffleDrawsSixteenTimesTheCount)
{
    CDS_List list;
    for (int i = 0; i < 5; ++i)
        list.Add(R(i));
    Random_SetSeed(7);
    list.Shuffle();
    uint32_t after = Random_Next();
    Random_SetSeed(7);
    for (int i = 0; i < 80; ++i)
        Random_IntBelow(5);
    EXPECT_EQ(Random_Next(), after);
    double sum = 0;
    for (int i = 0; i < 5; ++i)
        sum += list.GetAt(i)->real;
    EXPECT_EQ(sum, 10.0);
}

TEST_F(DsListTest, ClearDestroysMarkedStructuresButDeleteDoesNot)
{
    int32_t inner = DsList_Create();
    int32_t map = DsMap_Create();
    int32_t kept = DsList_Create();
    CDS_List* outer = new CDS_List();
    ScriptValue marked = R(inner);
    marked.kind = KIND_FLAG_DS_LIST;
    outer->Add(marked);
    marked = R(map);
    marked.kind = KIND_FLAG_DS_MAP | KIND_FLAG_DS_LIST; // both bits: a map
    outer->Add(marked);
    marked = R(kept);
    marked.kind = KIND_FLAG_DS_LIST;
    outer->Add(marked);
    marked = R(99); // names no list: simply freed
    marked.kind = KIND_FLAG_DS_LIST;
    outer->Add(marked);

    outer->Delete(2);
    EXPECT_TRUE(Ds_Exists(kept, DS_TYPE_LIST));
    outer->Clear();
    EXPECT_FALSE(Ds_Exists(inner, DS_TYPE_LIST));
    EXPECT_FALSE(Ds_Exists(map, DS_TYPE_MAP));
    EXPECT_TRUE(Ds_Exists(kept, DS_TYPE_LIST));
    EXPECT_EQ(outer->Size(), 0);
    delete outer;
}

TEST_F(DsListTest, CyclesOfMarksEndWithoutDestroyingTwice)
{
    int32_t a = DsList_Create();
    int32_t b = DsList_Create();
    ScriptValue toB = R(b), toA = R(a);
    toB.kind = KIND_FLAG_DS_LIST;
    toA.kind = KIND_FLAG_DS_LIST;
    g_Ds.lists.Get(a)->Add(toB);
    g_Ds.lists.Get(a)->Add(toA); // a list that owns itself
    g_Ds.lists.Get(b)->Add(toA);
    g_Ds.lists.Get(a)->Clear();
    EXPECT_TRUE(Ds_Exists(a, DS_TYPE_LIST));
    EXPECT_FALSE(Ds_Exists(b, DS_TYPE_LIST));
    EXPECT_EQ(g_Ds.lists.Get(a)->Size(), 0);
}

TEST_F(DsListTest, DestroyingAListReleasesWhatItsElementsHold)
{
    HeldValue text = S("held");
    int32_t inner = DsList_Create();
    auto* list = new CDS_List();
    for (int i = 0; i < 40; ++i) // past two growth steps
    {
        if (i % 2 == 0)
            list->Add(R(i));
        else
            list->Add(text); // no temporary copy of the text in between
    }
    ScriptValue marked = R(inner);
    marked.kind = KIND_FLAG_DS_LIST;
    list->Add(marked);
    ASSERT_EQ(list->Size(), 41);
    EXPECT_EQ(Kinds(*list).substr(0, 16), "0,held,2,held,4,");
    EXPECT_EQ(text.str->refCount, 21);
    delete list;
    EXPECT_EQ(text.str->refCount, 1);
    EXPECT_FALSE(Ds_Exists(inner, DS_TYPE_LIST));
}

TEST_F(DsListTest, AssignCopiesElementsAndMarks)
{
    CDS_List source, copy;
    source.Add(S("s"));
    ScriptValue marked = R(4);
    marked.kind = KIND_FLAG_DS_MAP;
    source.Add(marked);
    copy.Add(R(1));
    copy.Assign(&source);
    ASSERT_EQ(copy.Size(), 2);
    EXPECT_STREQ(copy.GetAt(0)->GetText(), "s");
    EXPECT_EQ(copy.GetAt(1)->kind, KIND_FLAG_DS_MAP);
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Size(), 0);
}

// Two elements share an array the first owns. An insert in front shifts both
// up one slot: the first goes on owning it where it lands, so that deleting
// it leaves the array without an owner, and a variable sharing the array
// then becomes its owner by reading it and writes it in place, as it does
// where nothing was inserted.
TEST_F(DsListTest, AnInsertLeavesAnArrayOwnedByTheElementThatOwnedIt)
{
    for (const bool inserts : {false, true})
    {
        SCOPED_TRACE(inserts);
        CDS_List list;
        ScriptValue maker, sharer, read;
        maker.ElementForWrite(0).SetReal(1);
        sharer = maker;
        maker.Clear(); // no owner is left: the first element added takes it
        list.Add(sharer);
        list.Add(sharer);
        ASSERT_EQ(sharer.arr->owner, list.GetAt(0));
        if (inserts) list.Insert(0, R(5));
        const int owning = inserts ? 1 : 0;
        list.Delete(owning);
        ScriptValue::GetIndexed(read, sharer, 0);
        sharer.ElementForWrite(0).SetReal(9);
        EXPECT_EQ(list.GetAt(owning)->arr->rows[0].items[0].real, 9.0);
        sharer.Clear();
        read.Clear();
    }
}

} // namespace
