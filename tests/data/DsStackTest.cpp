/*
 * Checks the stack directly: last in, first out, null when empty, and storage that grows with
 * pushes and is given back by a clear.
 */
#include "data/DsStack.h"

#include "DsTestSupport.h"

namespace
{

TEST(DsStackTest, PushPopTopAndGrowth)
{
    CDS_Stack stack;
    EXPECT_EQ(stack.Pop(), nullptr);
    EXPECT_EQ(stack.Top(), nullptr);
    for (int i = 0; i < 17; ++i)
        stack.Push(R(i));
    // The 17th element does not fit 16 slots, so the storage has grown to 32.
    EXPECT_EQ(stack.Capacity(), 32);
    EXPECT_EQ(stack.Top()->real, 16.0);
    for (int i = 16; i >= 0; --i)
        EXPECT_EQ(stack.Pop()->real, i);
    EXPECT_TRUE(stack.Empty());
}

TEST(DsStackTest, AssignCopiesAndClearFreesStorage)
{
    CDS_Stack a, b;
    a.Push(S("x"));
    a.Push(R(2));
    b.Assign(&a);
    EXPECT_EQ(b.Size(), 2);
    EXPECT_EQ(b.Pop()->real, 2.0);
    EXPECT_STREQ(b.Pop()->GetText(), "x");
    b.Clear();
    EXPECT_EQ(b.Capacity(), 0);
    a.Assign(nullptr);
    EXPECT_TRUE(a.Empty());
}

} // namespace
