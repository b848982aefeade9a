/*
 * Exercises the priority container directly, with no handle or built-in in between. Elements sit
 * in slots that are not sorted, so the tests pin what slot order decides: which element wins a
 * tie, and which one fills the gap after a removal.
 */
#include "data/DsPriority.h"

#include "DsTestSupport.h"

namespace
{

TEST(DsPriorityTest, RemovalMovesTheLastElementIntoTheGap)
{
    CDS_Priority p;
    p.Add(S("a"), R(5));
    p.Add(S("b"), R(1));
    p.Add(S("c"), R(1));
    EXPECT_STREQ(p.FindMin()->GetText(), "b");
    EXPECT_STREQ(p.FindMax()->GetText(), "a");
    ScriptValue out;
    p.DeleteMin(out);
    EXPECT_STREQ(out.GetText(), "b");
    EXPECT_STREQ(p.FindMin()->GetText(), "c");
    EXPECT_EQ(p.Size(), 2);
    out.Clear();
}

TEST(DsPriorityTest, TiesGoToTheLowestIndexWithinThePrecision)
{
    CDS_Priority p;
    p.Add(R(10), R(1.0));
    // The priorities differ by 1e-9, which counts as equal, so both searches stay with slot 0 and
    // answer 10.
    p.Add(R(20), R(1.000000001));
    EXPECT_EQ(p.FindMax()->real, 10.0);
    EXPECT_EQ(p.FindMin()->real, 10.0);
}

TEST(DsPriorityTest, ValueSearchesAndEmptyAnswers)
{
    CDS_Priority p;
    ScriptValue out = S("old");
    p.DeleteMax(out);
    EXPECT_EQ(out.kind, VALUE_KIND_REAL);
    EXPECT_EQ(out.real, 0.0);
    EXPECT_EQ(p.FindMin(), nullptr);
    EXPECT_EQ(p.FindPriority(R(1)), nullptr);

    p.Add(R(1), R(3));
    p.Add(R(2), R(4));
    p.Add(R(3), R(5));
    p.ChangePriority(R(2), R(0));
    EXPECT_EQ(p.FindPriority(R(2))->real, 0.0);
    // No element holds 9, so nothing may change or be added; an added one would make the size
    // below 3.
    p.ChangePriority(R(9), R(0));
    p.DeleteValue(R(1)); // the last element moves to slot 0
    EXPECT_EQ(p.Size(), 2);
    EXPECT_EQ(p.FindMax()->real, 3.0);
    p.DeleteValue(R(9));
    EXPECT_EQ(p.Size(), 2);

    CDS_Priority copy;
    copy.Assign(&p);
    EXPECT_EQ(copy.Size(), 2);
    EXPECT_EQ(copy.FindMin()->real, 2.0);
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
}

} // namespace
