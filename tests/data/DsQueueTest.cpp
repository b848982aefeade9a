/*
 * Drives the queue directly and checks its head and tail positions as well as its values. A
 * dequeue advances the head; once the head has reached 17 and exceeds half the tail, the remaining
 * elements move down to slot 0 and both positions shrink by the old head.
 */
#include "data/DsQueue.h"

#include "DsTestSupport.h"

namespace
{

TEST(DsQueueTest, CompactsOnlyPastSeventeenAndHalfTheTail)
{
    struct Case
    {
        int enqueued, dequeued, head, tail;
    } cases[] = {
        {20, 17, 0, 3},   // head 17 > 10: the 3 left move down
        {40, 17, 17, 40}, // 17 is not above 20: nothing moves
        {40, 21, 0, 19},  // head 21 > 20: the 19 left move down
        {3, 3, 3, 3},     // empty, but too early to compact
        {17, 17, 0, 0},   // empty at head 17: both back to 0
    };
    for (const Case& c : cases)
    {
        CDS_Queue q;
        for (int i = 1; i <= c.enqueued; ++i)
            q.Enqueue(R(i));
        ScriptValue* last = nullptr;
        for (int i = 0; i < c.dequeued; ++i)
            last = q.Dequeue();
        // Values start at 1, so the last one out equals the number of dequeues. It is read after a
        // possible compaction, which must leave the answered element intact.
        EXPECT_EQ(last->real, c.dequeued) << c.enqueued << "/" << c.dequeued;
        EXPECT_EQ(q.HeadIndex(), c.head) << c.enqueued << "/" << c.dequeued;
        EXPECT_EQ(q.TailIndex(), c.tail) << c.enqueued << "/" << c.dequeued;
        if (!q.Empty())
        {
            EXPECT_EQ(q.Head()->real, c.dequeued + 1);
            EXPECT_EQ(q.Tail()->real, c.enqueued);
        }
    }
}

TEST(DsQueueTest, EmptyQueueAnswersNullAndClearKeepsWorking)
{
    CDS_Queue q;
    EXPECT_EQ(q.Dequeue(), nullptr);
    EXPECT_EQ(q.Head(), nullptr);
    EXPECT_EQ(q.Tail(), nullptr);
    q.Enqueue(S("a"));
    q.Clear();
    EXPECT_TRUE(q.Empty());
    EXPECT_EQ(q.Capacity(), 0);
    q.Enqueue(S("b"));
    EXPECT_STREQ(q.Head()->GetText(), "b");
}

TEST(DsQueueTest, CopyOfAFullQueueHoldsEveryElement)
{
    CDS_Queue a, b;
    for (int i = 0; i < 16; ++i)
        a.Enqueue(R(i));
    // Sixteen elements fill the storage exactly, so the copy is taken from a queue without a spare
    // slot.
    EXPECT_EQ(a.Capacity(), 16);
    b.Assign(&a);
    ASSERT_EQ(b.Size(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(b.Dequeue()->real, i);
}

} // namespace
