/*
 * Checks the binary form of script values in both directions, against hand-written bytes and by
 * round trip. A value is a four-byte kind word followed by whatever payload its kind has, and
 * arrays nest further values inside themselves. The damaged and wrapping inputs check that counts
 * and lengths taken from the data cannot make a read run away. Values that own text or arrays are
 * released with Clear, so the cases clear what they build and read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/ScriptArray.h"
#include "data/Buffer.h"
#include "data/ValueSerialise.h"

namespace
{

// The position after writing is the number of bytes produced; the growing buffer itself may be
// larger, so its size would not do.
std::vector<uint8_t> Written(const ScriptValue& value)
{
    Buffer_Standard buffer(0, eBuffer_Grow, 1);
    value.WriteToBuffer(&buffer);
    return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetPosition());
}

// The fixed buffer is exactly as long as the input, so damaged counts meet a real end. Filling it
// by memcpy leaves the position at 0, ready to read. The caller must Clear the result.
ScriptValue ReadBack(const std::vector<uint8_t>& bytes)
{
    Buffer_Standard buffer(static_cast<int32_t>(bytes.size()), eBuffer_Fixed, 1);
    if (!bytes.empty()) std::memcpy(buffer.GetData(), bytes.data(), bytes.size());
    ScriptValue value;
    value.ReadFromBuffer(&buffer);
    return value;
}

TEST(ValueSerialiseTest, WorkedByteForms)
{
    ScriptValue array;
    array.MakeRealArray({2});
    ScriptValue nullString = ScriptValue::String(nullptr);
    struct Case
    {
        ScriptValue value;
        // The array's bytes read as kind 2, one row, one element, then a nested value: kind 0 and
        // the double 2.0, whose top byte is 0x40. Likewise 1.5 is 0x3FF8000000000000, so its bytes
        // end in F8 3F. The null string is written as the character 4 and a terminator.
        std::vector<uint8_t> bytes;
    } cases[] = {
        {ScriptValue::Undefined(), {5, 0, 0, 0}},
        {ScriptValue::Real(1.5), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
        {ScriptValue::String("ab"), {1, 0, 0, 0, 0x61, 0x62, 0}},
        {nullString, {1, 0, 0, 0, 4, 0}},
        {array, {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40}},
        {ScriptValue::Int32(7), {7, 0, 0, 0}},
        {ScriptValue::Bool(true), {13, 0, 0, 0}},
    };
    for (Case& c : cases)
    {
        EXPECT_EQ(c.bytes, Written(c.value)) << c.value.kind;
        ScriptValue back = ReadBack(c.bytes);
        EXPECT_EQ(c.value.kind, back.kind);
        if (c.value.kind == VALUE_KIND_REAL)
        {
            EXPECT_EQ(c.value.real, back.real);
        }
        // These kinds are written as a bare kind word, so the 7 and the true are lost and zero
        // comes back.
        if (c.value.kind == VALUE_KIND_INT32 || c.value.kind == VALUE_KIND_BOOL)
        {
            EXPECT_EQ(0, back.v64);
        }
        back.Clear();
        c.value.Clear();
    }
    // The form written for a null string reads back as one-character text, not as null.
    ScriptValue text = ReadBack({1, 0, 0, 0, 4, 0});
    EXPECT_STREQ("\x04", text.GetText());
    text.Clear();
    array.Clear();
    nullString.Clear();
}

TEST(ValueSerialiseTest, SequencesAndNestedArraysRoundTrip)
{
    ScriptValue inner;
    inner.MakeRealArray({3, 4});
    ScriptValue outer;
    outer.MakeRealArray({1});
    // Puts the inner array after the real 1, making a row of two elements of different kinds.
    ScriptValue::SetIndexed(outer, inner, 1);
    ScriptValue empty;
    // An array without rows must still come back as an array, with a row count of 0.
    SharedArray_MakeRows(empty, 0);

    Buffer_Standard buffer(0, eBuffer_Grow, 1);
    ScriptValue real = ScriptValue::Real(-8.25), text = ScriptValue::String("lantern");
    // The values lie back to back with no separators, so the reads below must follow the same
    // order and each must consume exactly its own bytes.
    for (const ScriptValue* v : {&real, &text, &outer, &empty})
        v->WriteToBuffer(&buffer);
    buffer.Seek(0, 0);
    ScriptValue r, t, a, e;
    r.ReadFromBuffer(&buffer);
    t.ReadFromBuffer(&buffer);
    a.ReadFromBuffer(&buffer);
    e.ReadFromBuffer(&buffer);
    EXPECT_TRUE(ScriptValue::Equals(real, r));
    EXPECT_TRUE(ScriptValue::Equals(text, t));
    // Stops the test unless this is an array, because the next lines follow its arr pointer.
    ASSERT_EQ(VALUE_KIND_ARRAY, a.kind);
    ASSERT_EQ(VALUE_KIND_ARRAY, a.arr->rows[0].items[1].kind);
    // Element 1 of the outer row is the inner array {3, 4}, whose own element 1 is 4.
    EXPECT_EQ(4.0, a.arr->rows[0].items[1].arr->rows[0].items[1].real);
    ASSERT_EQ(VALUE_KIND_ARRAY, e.kind);
    EXPECT_EQ(0, e.arr->rowCount);
    for (ScriptValue* v : {&inner, &outer, &empty, &real, &text, &r, &t, &a, &e})
        v->Clear();
}

TEST(ValueSerialiseTest, DamagedDataReadsSafely)
{
    // Row counts and lengths past the data, deep nesting, marked kinds.
    std::vector<uint8_t> hugeRows = {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    ScriptValue a = ReadBack(hugeRows);
    EXPECT_EQ(VALUE_KIND_ARRAY, a.kind);
    EXPECT_EQ(0, a.arr->rowCount);
    a.Clear();
    // One row whose length word is -1.
    std::vector<uint8_t> negativeLength = {2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    a = ReadBack(negativeLength);
    EXPECT_EQ(VALUE_KIND_ARRAY, a.kind);
    a.Clear();
    // Each 12-byte group opens an array of one row and one element, nesting 100000 levels in 1.2
    // MB. Both the read and Clear must return without exhausting the stack, so just the outermost
    // kind is checked.
    std::vector<uint8_t> deep;
    for (int i = 0; i < 100000; ++i)
        deep.insert(deep.end(), {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    a = ReadBack(deep);
    EXPECT_EQ(VALUE_KIND_ARRAY, a.kind);
    a.Clear();
    struct Case
    {
        std::vector<uint8_t> bytes;
        // The expected kind after reading: 0x40000000 counts as a real, 0x80000001 and 0x01000002
        // become undefined, and the unknown kind 0x63 is kept as it stands.
        uint32_t kind;
    } cases[] = {{{0, 0, 0, 0x40}, VALUE_KIND_REAL},
                 {{1, 0, 0, 0x80}, VALUE_KIND_UNDEFINED},
                 {{2, 0, 0, 1}, VALUE_KIND_UNDEFINED},
                 {{0x63, 0, 0, 0}, 0x63u}};
    for (const Case& c : cases)
    {
        ScriptValue v = ReadBack(c.bytes);
        EXPECT_EQ(c.kind, v.kind);
        v.Clear();
    }
}

// Every element of a value and of the arrays nested in it.
int64_t ElementCount(const ScriptValue& value)
{
    // A plain value adds nothing here because the row holding it has already counted it: {1, {3,
    // 4}} gives 2 for the outer row and 2 for the inner, 4 in total.
    if (value.kind != VALUE_KIND_ARRAY || value.arr == nullptr) return 0;
    int64_t count = 0;
    for (int32_t r = 0; r < value.arr->rowCount; ++r)
    {
        const ArrayRow& row = value.arr->rows[r];
        count += row.length;
        for (int32_t c = 0; c < row.length; ++c)
            count += ElementCount(row.items[c]);
    }
    return count;
}

TEST(ValueSerialiseTest, AWrapBufferYieldsNoMoreValuesThanItsBytesHold)
{
    // An array of one row of one element, over and over: a wrap buffer reads
    // round and round, so without a bound the read nests as deep as it may.
    const int32_t words[] = {VALUE_KIND_ARRAY, 1, 1};
    Buffer_Standard buffer(sizeof words, eBuffer_Wrap, 1);
    std::memcpy(buffer.GetData(), words, sizeof words);
    ScriptValue value;
    value.ReadFromBuffer(&buffer);
    EXPECT_EQ(VALUE_KIND_ARRAY, value.kind);
    // A value takes at least its four-byte kind word, so 12 bytes can hold no more than 3.
    EXPECT_LE(ElementCount(value), static_cast<int64_t>(sizeof words / 4));
    value.Clear();

    // A value written round the end of a wrap buffer reads back whole, though
    // its elements lie beyond the bytes after its length.
    ScriptValue three;
    // The 48 bytes are 12 for kind, row count and length, plus three elements of 12.
    three.MakeRealArray({1, 2, 3}); // 48 bytes
    Buffer_Standard ring(52, eBuffer_Wrap, 1);
    // From offset 36, 16 bytes fit before the end and 32 go round to the start. After the length
    // word 4 bytes remain before the end, while the elements need 36, so a limit measured to the
    // end would wrongly cut the row.
    ring.Seek(0, 36);
    three.WriteToBuffer(&ring);
    ring.Seek(0, 36);
    ScriptValue back;
    back.ReadFromBuffer(&ring);
    ASSERT_EQ(VALUE_KIND_ARRAY, back.kind);
    ASSERT_EQ(3, back.arr->rows[0].length);
    EXPECT_EQ(3.0, back.arr->rows[0].items[2].real);
    three.Clear();
    back.Clear();
}

} // namespace
