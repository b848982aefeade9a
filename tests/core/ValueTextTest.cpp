/*
 * Checks the printed form of script values along two routes that must agree: appending to a
 * TextBuffer, and writing through ToText into a growing memory block. Arrays print row by row, and
 * an array already printed in the same pass appears as empty braces, which is what keeps an array
 * that holds itself from recursing forever. Pass counters shared by the whole program track this,
 * so the tests check them along with the text. The remaining tests pin the growth rules of both
 * kinds of storage, and several confirm that no block is left over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "ValueTestSupport.h"
#include "core/ScriptArray.h"
#include "core/ValueText.h"

namespace
{

using ValueTextTest = ValueTest;

std::string TextOf(const ScriptValue& v)
{
    TextBuffer buffer;
    buffer.AppendValue(v);
    // Copies the characters out before Free releases them.
    std::string text = buffer.data;
    buffer.Free();
    return text;
}

// The same text through ToText into a block, the way an array's elements
// are printed, rather than through a text buffer.
std::string TextThroughBlock(const ScriptValue& v)
{
    // Four bytes are too few for most of the texts, so ToText has to grow the block. It may move
    // it while doing so, which is why base is read and freed only afterwards.
    int32_t capacity = 4;
    char* base = static_cast<char*>(MemoryManager::Alloc(static_cast<uint32_t>(capacity), "test", 1, true));
    char* cursor = base;
    ScriptValue::ToText(cursor, base, capacity, v);
    std::string text = base;
    MemoryManager::Free(base);
    return text;
}

TEST_F(ValueTextTest, TextOfEachKind)
{
    ScriptValue s = ScriptValue::String("plain % text");
    ScriptValue nullHolder;
    nullHolder.kind = VALUE_KIND_STRING;
    struct Case
    {
        ScriptValue value;
        const char* text;
    };
    // Whole reals print without decimals and others are rounded to two, so -2.126 gives -2.13.
    // 1e19 lies beyond int64 and falls back to two decimals, while -2^63 still fits and prints
    // whole. Negative zero loses its sign.
    Case cases[] = {
        {ScriptValue::Real(3.0), "3"},
        {ScriptValue::Real(-0.0), "0"},
        {ScriptValue::Real(0.5), "0.50"},
        {ScriptValue::Real(1.5), "1.50"},
        {ScriptValue::Real(-2.126), "-2.13"},
        {ScriptValue::Real(1e15), "1000000000000000"},
        {ScriptValue::Real(1e19), "10000000000000000000.00"},
        {ScriptValue::Real(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {ScriptValue::Real(std::numeric_limits<double>::infinity()), "inf"},
        {s, "plain % text"},
        {nullHolder, ""},
        {ScriptValue::Undefined(), "undefined"},
        {ScriptValue::Object(nullptr), "null"},
        {ScriptValue::Int32(-12), "-12"},
        {ScriptValue::Int64(1LL << 40), "1099511627776"},
        {ScriptValue::Real(-7.0), "-7"},
        {ScriptValue::Real(-9223372036854775808.0), "-9223372036854775808"},
        {ScriptValue::Int32(std::numeric_limits<int32_t>::min()), "-2147483648"},
        {ScriptValue::Int64(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {ScriptValue::Int64(std::numeric_limits<int64_t>::max()), "9223372036854775807"},
        {ScriptValue::Bool(false), "0"},
        {ScriptValue::Bool(true), "1"},
        {ScriptValue::Null(), ""},
        {ScriptValue::Unset(), ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TextOf(c.value), c.text);
        EXPECT_EQ(TextThroughBlock(c.value), c.text);
    }
    int x = 0;
    char expected[32];
    // The look of %p depends on the platform, so the expected text is produced the same way and
    // not written out.
    std::snprintf(expected, sizeof expected, "%p", static_cast<void*>(&x));
    EXPECT_EQ(TextOf(ScriptValue::Pointer(&x)), expected);
    EXPECT_EQ(TextThroughBlock(ScriptValue::Pointer(&x)), expected);
    // The longest text a real has, past the 256 bytes a scratch block starts with.
    char longest[400];
    // The largest double has 309 digits; with the sign and ".00" that makes 313 characters, which
    // fits the 400 bytes.
    std::snprintf(longest, sizeof longest, "%.2f", -std::numeric_limits<double>::max());
    EXPECT_EQ(TextOf(ScriptValue::Real(-std::numeric_limits<double>::max())), longest);
    EXPECT_EQ(TextThroughBlock(ScriptValue::Real(-std::numeric_limits<double>::max())), longest);
    for (Case& c : cases)
        c.value.Clear(); // the cases hold copies
    s.Clear();
}

TEST_F(ValueTextTest, ArraysPrintRowByRow)
{
    ScriptValue a;
    a.MakeRealArray({1, 2, 3});
    // Each row ends in a comma and a space, the last one too, and the closing brace brings a space
    // of its own; hence the two spaces before it.
    EXPECT_EQ(TextOf(a), "{ { 1,2,3 },  }");

    ScriptValue grid;
    ScriptValue x = ScriptValue::String("x");
    ScriptValue::SetIndexed(grid, x, 0);
    x.Clear();
    // Index 32001 is row 1, column 1. Column 0 of that row was never set and prints as 0.
    ScriptValue::SetIndexed(grid, a, 32001);
    EXPECT_EQ(TextOf(grid), "{ { x }, { 0,{ { 1,2,3 },  } },  }");

    ScriptValue empty;
    empty.kind = VALUE_KIND_ARRAY;
    EXPECT_EQ(TextOf(empty), "{  }");
    a.Clear();
    grid.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ValueTextTest, RepeatedAndCyclicArraysExpandOncePerPass)
{
    ScriptValue a;
    a.ElementForWrite(0).SetReal(7);
    ScriptValue::SetIndexed(a, a, 1); // the array now holds itself
    // The outer array is already being printed when its second item leads back to it, so that item
    // becomes empty braces.
    EXPECT_EQ(TextOf(a), "{ { 7,{  } },  }");
    EXPECT_EQ(TextOf(a), "{ { 7,{  } },  }"); // a new pass expands it again

    ScriptValue inner;
    inner.MakeRealArray({1});
    ScriptValue outer;
    ScriptValue::SetIndexed(outer, inner, 0);
    ScriptValue::SetIndexed(outer, inner, 1);
    // Repetition alone is enough, without a cycle: inner expands as the first item and is left
    // empty as the second.
    EXPECT_EQ(TextOf(outer), "{ { { { 1 },  },{  } },  }");
    EXPECT_EQ(g_TextPassDepth, 0u);
    // Every value printed is one step of the pass counter, nested ones
    // included, whether or not it holds other values.
    const uint32_t counter = g_TextPassCounter;
    // A plain value moves the counter by one. The inner array below takes two steps, one for
    // itself and one for its single item, so the counter ends at plus 3 while the pass start stays
    // at the outermost value, plus 2.
    TextOf(ScriptValue::Real(2));
    EXPECT_EQ(g_TextPassCounter, counter + 1);
    EXPECT_EQ(g_TextPassStart, counter + 1);
    TextOf(inner);
    EXPECT_EQ(g_TextPassCounter, counter + 3);
    EXPECT_EQ(g_TextPassStart, counter + 2);
    EXPECT_EQ(g_TextPassDepth, 0u);
    // Break the cycle so the array can go.
    a.arr->rows[0].items[1].Clear();
    // This releases the block only because the item holding the array itself was cleared first;
    // otherwise that inner reference would keep the count above zero.
    a.Clear();
    inner.Clear();
    outer.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ValueTextTest, AppendToBlockGrowsAndKeepsTheCursorOnTheNul)
{
    char* base = nullptr;
    char* cursor = nullptr;
    int32_t capacity = 0;
    Text_AppendToBlock(cursor, base, capacity, "abc");
    EXPECT_EQ(capacity, 5); // used 1 + 3 + 1
    EXPECT_EQ(cursor, base + 3);
    // "abcde" and its terminator need 6 bytes and the block has 5, so it doubles. Base may move
    // here, and the cursor has to follow it.
    Text_AppendToBlock(cursor, base, capacity, "de");
    EXPECT_EQ(capacity, 10); // doubled
    EXPECT_STREQ(base, "abcde");
    EXPECT_EQ(*cursor, '\0');
    ScriptValue::ToText(cursor, base, capacity, ScriptValue::Real(0.25));
    EXPECT_STREQ(base, "abcde0.25");
    MemoryManager::Free(base);
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ValueTextTest, TextBufferGrowsByHalves)
{
    TextBuffer buffer;
    buffer.AppendValue(ScriptValue::Real(12));
    EXPECT_EQ(buffer.length, 2);
    EXPECT_EQ(buffer.capacity, 4); // (2 + 1) * 3 / 2
    // Five characters and the terminator need 6 bytes, more than the 4 available; growing by half
    // gives exactly enough.
    buffer.AppendValue(ScriptValue::Int32(345));
    EXPECT_STREQ(buffer.data, "12345");
    EXPECT_EQ(buffer.capacity, 6); // 4 * 3 / 2
    buffer.Append("!");
    EXPECT_STREQ(buffer.data, "12345!");
    EXPECT_EQ(buffer.length, 6);
    ScriptValue array;
    array.MakeRealArray({6});
    buffer.AppendValue(array); // made in a scratch block, then grown the same way
    EXPECT_STREQ(buffer.data, "12345!{ { 6 },  }");
    // The array text has 11 characters, so 18 bytes are needed in all. Growing the old capacity by
    // half would not reach that, so the needed size itself is enlarged by half.
    EXPECT_EQ(buffer.capacity, 27); // (6 + 11 + 1) * 3 / 2
    array.Clear();
    buffer.Free();
    // Free also clears the pointer and the capacity, so the buffer does not go on pointing at the
    // released block.
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.capacity, 0);
    EXPECT_TRUE(NoBlocksLeft());
}

} // namespace
