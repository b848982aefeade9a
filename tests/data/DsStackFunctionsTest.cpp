// The ds_stack_*, ds_queue_* and ds_priority_* built-ins through the function table.

#include "DsTestSupport.h"

#include <string>

#include "core/SharedString.h"
#include "data/DsQueue.h"

namespace
{

class DsSequenceFunctionsTest : public DsTest
{
};

TEST_F(DsSequenceFunctionsTest, VariadicInsertsKeepArgumentOrder)
{
    double s = CallBuiltIn("ds_stack_create").Real();
    CallBuiltIn("ds_stack_push", {R(s), R(1), R(2), R(3)});
    EXPECT_EQ(CallBuiltIn("ds_stack_pop", {R(s)}).Real(), 3.0);
    EXPECT_EQ(CallBuiltIn("ds_stack_top", {R(s)}).Real(), 2.0);
    double q = CallBuiltIn("ds_queue_create").Real();
    CallBuiltIn("ds_queue_enqueue", {R(q), R(1), R(2), R(3)});
    EXPECT_EQ(CallBuiltIn("ds_queue_dequeue", {R(q)}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn("ds_queue_tail", {R(q)}).Real(), 3.0);
    EXPECT_EQ(CallBuiltIn("ds_queue_head", {R(q)}).Real(), 2.0);
    EXPECT_EQ(CallBuiltIn("ds_queue_size", {R(q)}).Real(), 2.0);
    EXPECT_FALSE(Missing());

    CallBuiltIn("ds_stack_push", {R(s)});
    EXPECT_TRUE(Missing());
    CallBuiltIn("ds_queue_enqueue", {R(q)});
    CallBuiltIn("ds_queue_enqueue", {R(77)});
    EXPECT_FALSE(Missing());
}

// Slots a queue's compaction left holding copies of a text, past its tail,
// give them up as numbers are enqueued over them; the queue then answers
// what it holds in order, the text's count back to its live copies.
TEST_F(DsSequenceFunctionsTest, EnqueueReleasesWhatTheSlotsPastTheTailStillHold)
{
    const double q = CallBuiltIn("ds_queue_create").Real();
    const HeldValue text = S("t");
    for (int i = 0; i < 20; ++i)
        CallBuiltIn("ds_queue_enqueue", {R(q), text});
    for (int i = 0; i < 17; ++i)
        CallBuiltIn("ds_queue_dequeue", {R(q)});
    EXPECT_EQ(text.str->refCount, 21); // the 3 left moved to slots 0..2; slots 3..19 keep copies
    for (int i = 0; i < 17; ++i)
        CallBuiltIn("ds_queue_enqueue", {R(q), R(i)});
    EXPECT_EQ(text.str->refCount, 4);
    std::string answers;
    while (CallBuiltIn("ds_queue_size", {R(q)}).Real() > 0)
    {
        const HeldValue answer = CallBuiltIn("ds_queue_dequeue", {R(q)});
        answers += answer.kind == VALUE_KIND_STRING ? answer.Text() : std::to_string(int(answer.real));
    }
    EXPECT_EQ(answers, "ttt012345678910111213141516");
    EXPECT_FALSE(Missing());
}

// Dequeues hand the elements out in order, numbers and texts alike, and
// move the rest down to slot 0 exactly when the head has passed 17 slots
// and more than half the used ones.
TEST_F(DsSequenceFunctionsTest, DequeueHandsOutInOrderAndCompactsAtItsPoint)
{
    const struct
    {
        int enqueued, dequeued, head, tail; // head and tail after the dequeues
    } kCases[] = {
        {20, 16, 16, 20}, {20, 17, 0, 3}, {40, 17, 17, 40}, {40, 20, 20, 40}, {40, 21, 0, 19}, {3, 3, 3, 3},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::to_string(c.enqueued) + " in, " + std::to_string(c.dequeued) + " out");
        const double q = CallBuiltIn("ds_queue_create").Real();
        // Every fifth element a text: its dequeue goes the full way.
        for (int i = 0; i < c.enqueued; ++i)
            CallBuiltIn("ds_queue_enqueue", {R(q), i % 5 == 0 ? S(std::to_string(i).c_str()) : R(i)});
        for (int i = 0; i < c.dequeued; ++i)
        {
            const HeldValue answer = CallBuiltIn("ds_queue_dequeue", {R(q)});
            if (i % 5 == 0)
                EXPECT_EQ(answer.Text(), std::to_string(i));
            else
                EXPECT_EQ(answer.Real(), i);
        }
        const CDS_Queue* queue = g_Ds.queues.Get(static_cast<int32_t>(q));
        EXPECT_EQ(queue->HeadIndex(), c.head);
        EXPECT_EQ(queue->TailIndex(), c.tail);
        const ValueKind next = c.dequeued % 5 == 0 ? VALUE_KIND_STRING : VALUE_KIND_REAL;
        EXPECT_EQ(CallBuiltIn("ds_queue_dequeue", {R(q)}).kind,
                  c.enqueued > c.dequeued ? next : VALUE_KIND_UNDEFINED);
        CallBuiltIn("ds_queue_destroy", {R(q)});
    }
    EXPECT_FALSE(Missing());
}

// A dequeue into a holder that already holds a value (the runner's holder)
// lets that value go and takes the head, number or text, as a copy.
TEST_F(DsSequenceFunctionsTest, DequeueIntoAHolderReleasesWhatItHeld)
{
    const HeldValue held = S("held");
    const HeldValue text = S("head");
    const struct
    {
        HeldValue holder, head;
    } kCases[] = {{held, R(7)}, {held, text}, {R(1), R(7)}, {R(1), text}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(&c - kCases);
        const double q = CallBuiltIn("ds_queue_create").Real();
        CallBuiltIn("ds_queue_enqueue", {R(q), c.head, R(8)});
        HeldValue holder = c.holder;
        DsQueue_Dequeue(static_cast<int32_t>(q), holder);
        EXPECT_EQ(holder.kind, c.head.kind);
        if (c.head.kind == VALUE_KIND_STRING)
            EXPECT_EQ(holder.str, text.str);
        else
            EXPECT_EQ(holder.real, 7);
        CallBuiltIn("ds_queue_destroy", {R(q)});
    }
    // Only the cases' own copies hold the texts now.
    EXPECT_EQ(held.str->refCount, 3);
    EXPECT_EQ(text.str->refCount, 3);
    EXPECT_FALSE(Missing());
}

TEST_F(DsSequenceFunctionsTest, EmptyStructuresAnswerUndefinedOrZero)
{
    double s = CallBuiltIn("ds_stack_create").Real();
    double q = CallBuiltIn("ds_queue_create").Real();
    double p = CallBuiltIn("ds_priority_create").Real();
    for (auto [name, handle] : {std::pair{"ds_stack_pop", s},
                                {"ds_stack_top", s},
                                {"ds_queue_dequeue", q},
                                {"ds_queue_head", q},
                                {"ds_queue_tail", q},
                                {"ds_priority_find_min", p},
                                {"ds_priority_find_max", p}})
    {
        EXPECT_EQ(CallBuiltIn(name, {R(handle)}).kind, VALUE_KIND_UNDEFINED) << name;
    }
    EXPECT_EQ(CallBuiltIn("ds_priority_delete_min", {R(p)}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("ds_priority_delete_max", {R(p)}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("ds_priority_find_priority", {R(p), R(1)}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_EQ(CallBuiltIn("ds_stack_empty", {R(s)}).Real(), 1.0);
    EXPECT_FALSE(Missing());
}

TEST_F(DsSequenceFunctionsTest, CopiesAndTheirHandleRules)
{
    for (int i = 0; i < 3; ++i)
    {
        CallBuiltIn("ds_stack_create");
        CallBuiltIn("ds_queue_create");
    }
    CallBuiltIn("ds_stack_push", {R(1), S("stack1")});
    CallBuiltIn("ds_stack_push", {R(2), S("stack2")});
    CallBuiltIn("ds_queue_enqueue", {R(1), S("queue1")});
    CallBuiltIn("ds_queue_enqueue", {R(2), S("queue2")});
    CallBuiltIn("ds_queue_copy", {R(0), R(1.5)}); // rounded: queue 2
    CallBuiltIn("ds_stack_copy", {R(0), R(1.5)}); // ZXGI32: stack 1
    EXPECT_EQ(CallBuiltIn("ds_queue_head", {R(0)}).Text(), "queue2");
    EXPECT_EQ(CallBuiltIn("ds_stack_top", {R(0)}).Text(), "stack1");
    CallBuiltIn("ds_stack_copy", {R(0), R(9)});
    EXPECT_TRUE(Missing());
    CallBuiltIn("ds_stack_clear", {R(0)});
    EXPECT_EQ(CallBuiltIn("ds_stack_size", {R(0)}).Real(), 0.0);
}

TEST_F(DsSequenceFunctionsTest, PriorityBuiltIns)
{
    double p = CallBuiltIn("ds_priority_create").Real();
    CallBuiltIn("ds_priority_add", {R(p), S("a"), R(5)});
    CallBuiltIn("ds_priority_add", {R(p), S("b"), R(1)});
    CallBuiltIn("ds_priority_add", {R(p), S("c"), R(9)});
    EXPECT_EQ(CallBuiltIn("ds_priority_find_max", {R(p)}).Text(), "c");
    CallBuiltIn("ds_priority_change_priority", {R(p), S("a"), R(10)});
    EXPECT_EQ(CallBuiltIn("ds_priority_find_priority", {R(p), S("a")}).Real(), 10.0);
    EXPECT_EQ(CallBuiltIn("ds_priority_delete_max", {R(p)}).Text(), "a");
    CallBuiltIn("ds_priority_delete_value", {R(p), S("b")});
    EXPECT_EQ(CallBuiltIn("ds_priority_size", {R(p)}).Real(), 1.0);
    double copy = CallBuiltIn("ds_priority_create").Real();
    CallBuiltIn("ds_priority_copy", {R(copy), R(p)});
    EXPECT_EQ(CallBuiltIn("ds_priority_delete_min", {R(copy)}).Text(), "c");
    CallBuiltIn("ds_priority_clear", {R(p)});
    EXPECT_EQ(CallBuiltIn("ds_priority_empty", {R(p)}).Real(), 1.0);
    // The write built-in rounds its handle: 0.6 names queue 1.
    EXPECT_EQ(CallBuiltIn("ds_priority_write", {R(0.6)}).Text(),
              CallBuiltIn("ds_priority_write", {R(1)}).Text());
    EXPECT_EQ(CallBuiltIn("ds_priority_write", {R(0.6)}).Text().substr(0, 8), "F5010000");
    EXPECT_FALSE(Missing());
    CallBuiltIn("ds_priority_write", {R(1.6)});
    EXPECT_TRUE(Missing());
}

} // namespace
