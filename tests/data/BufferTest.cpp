/*
 * Pins down how buffers store, read and address single values, and what each kind does at its end.
 * A typical test writes through a typed call, seeks back and reads, checking both the stored bytes
 * and the answer code: 0 is success and the negative codes tell the failures apart. The position
 * is the state that links the calls, since reads and writes advance it, while Peek and Poke take
 * an offset and leave it alone. Fixed buffers refuse what does not fit, growing ones enlarge, and
 * wrapping ones continue at offset 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/MemoryManager.h"
#include "data/Buffer.h"

namespace
{

ScriptValue R(double x)
{
    return ScriptValue::Real(x);
}

// Returns the real payload even when the read failed, because some tests check what a failed read
// leaves there. The payload is taken before Clear, and the read's own answer is handed out through
// the optional pointer.
double ReadReal(IBuffer& buffer, int type, int* answer = nullptr)
{
    ScriptValue v;
    int a = buffer.Read(type, v);
    if (answer) *answer = a;
    double d = v.real;
    v.Clear();
    return d;
}

TEST(BufferTest, AlignmentIsAPowerOfTwoUpTo512)
{
    struct Case
    {
        // Values between powers round up, as 3 to 4 and 100 to 128. Large requests do not simply
        // saturate: 600 gives 128, while 512 and 1024 give 1.
        int32_t asked, got;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {600, 128}, {1024, 1}, {512, 1}, {100, 128}, {256, 256}};
    for (const Case& c : cases)
        EXPECT_EQ(c.got, IBuffer::NormaliseAlignment(c.asked)) << c.asked;
    Buffer_Standard buffer(8, eBuffer_Fixed, 64);
    // The data pointer itself must be aligned, not just the offsets inside the buffer.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(buffer.GetData()) % 64);
}

TEST(BufferTest, ThirteenTypesWriteAndReadBack)
{
    struct Case
    {
        // Fractions are cut and the low bytes kept: -1.5 becomes -1 and reads as 255, and 70000 -
        // 65536 gives 4464. A value beyond 32 bits such as 3e9 first becomes the lowest int32,
        // whose low 16 bits are 0, hence the U16 result. Bool needs more than 0.5, and U64 gives
        // back a real unchanged.
        int type;
        double written, read;
        int32_t bytes;
    } cases[] = {
        {eBuffer_U8, 1.7, 1, 1},
        {eBuffer_U8, -1.5, 255, 1},
        {eBuffer_S8, 200, -56, 1},
        {eBuffer_U16, 70000, 4464, 2},
        {eBuffer_S16, -2, -2, 2},
        {eBuffer_U32, 4294967295.0, 4294967295.0, 4},
        {eBuffer_S32, 3e9, -2147483648.0, 4},
        {eBuffer_U16, 3e9, 0, 2},
        {eBuffer_F32, 0.1, static_cast<float>(0.1), 4},
        {eBuffer_F64, 0.1, 0.1, 8},
        {eBuffer_Bool, 0.5, 0, 1},
        {eBuffer_Bool, 0.6, 1, 1},
        {eBuffer_U64, -123.456, -123.456, 8},
        {eBuffer_S32, NAN, -2147483648.0, 4},
    };
    for (const Case& c : cases)
    {
        // A new buffer for each case starts at position 0, so the position after the write equals
        // the bytes written.
        Buffer_Standard buffer(16, eBuffer_Fixed, 1);
        EXPECT_EQ(0, buffer.Write(c.type, R(c.written))) << c.type;
        EXPECT_EQ(c.bytes, buffer.GetPosition());
        EXPECT_EQ(c.bytes, IBuffer::ByteSizeOfType(c.type));
        buffer.Seek(0, 0);
        EXPECT_EQ(c.read, ReadReal(buffer, c.type)) << c.type << " " << c.written;
    }
}

TEST(BufferTest, StringsTextsAndHalfFloats)
{
    Buffer_Standard buffer(16, eBuffer_Fixed, 1);
    ScriptValue text = ScriptValue::String("hi");
    // A string is stored with its zero byte, three bytes for "hi"; the text that follows adds two
    // bytes without one.
    EXPECT_EQ(0, buffer.Write(eBuffer_String, text));
    EXPECT_EQ(3, buffer.GetPosition());
    EXPECT_EQ(0, buffer.Write(eBuffer_Text, text));
    EXPECT_EQ(-1, buffer.Write(eBuffer_Text, R(5))); // a number holds no text
    // Half floats and type numbers outside the known range are refused with -1.
    EXPECT_EQ(-1, buffer.Write(eBuffer_F16, R(1)));
    EXPECT_EQ(-1, buffer.Write(14, R(1)));
    buffer.Seek(0, 0);
    ScriptValue v;
    EXPECT_EQ(0, buffer.Read(eBuffer_Text, v));
    EXPECT_STREQ("hi", v.GetText());
    // The text without a terminator runs on to the next zero byte.
    EXPECT_EQ(0, buffer.Read(eBuffer_String, v));
    EXPECT_STREQ("hi", v.GetText());
    int answer = 0;
    // The two strings took three bytes each. The refused half float answers -1 and a payload of 0,
    // yet still moves the position by its two bytes, from 6 to 8.
    EXPECT_EQ(0, ReadReal(buffer, eBuffer_F16, &answer));
    EXPECT_EQ(-1, answer);
    EXPECT_EQ(8, buffer.GetPosition());
    // Past the used size a string is empty and the position moves by one.
    Buffer_Standard grow(0, eBuffer_Grow, 1);
    grow.Write(eBuffer_U8, R(1));
    // The new room is not counted as used, so the used size stays at the one byte written.
    grow.Resize(4);
    grow.Seek(0, 1);
    EXPECT_EQ(0, grow.Read(eBuffer_String, v));
    EXPECT_STREQ("", v.GetText());
    EXPECT_EQ(2, grow.GetPosition());
    v.Clear();
    text.Clear();
}

TEST(BufferTest, KindsAtTheEnd)
{
    Buffer_Standard grow(1, eBuffer_Grow, 1);
    // A growing buffer makes room before it writes: four bytes do not fit in one, so the size
    // becomes 4, and the next write takes it to 8.
    grow.Write(eBuffer_U32, R(1));
    EXPECT_EQ(4, grow.GetSize());
    grow.Write(eBuffer_U32, R(2));
    EXPECT_EQ(8, grow.GetSize());
    Buffer_Standard empty;
    EXPECT_EQ(0, empty.Write(eBuffer_U16, R(9)));
    EXPECT_EQ(2, empty.GetSize());

    Buffer_Standard fixed(4, eBuffer_Fixed, 1);
    // A value that does not fit is refused whole with -2, and the position stays where it was.
    EXPECT_EQ(-2, fixed.Write(eBuffer_F64, R(1)));
    EXPECT_EQ(0, fixed.GetPosition());
    // Seeking past the end of a fixed buffer is allowed; the write there is what fails.
    fixed.Seek(0, 10);
    EXPECT_EQ(-2, fixed.Write(eBuffer_U8, R(1)));
    fixed.Seek(0, 2);
    int answer = 0;
    // A read past the end reports twice: the answer is -1 and the value itself holds -3. The
    // position does not move.
    EXPECT_EQ(-3, ReadReal(fixed, eBuffer_U32, &answer));
    EXPECT_EQ(-1, answer);
    EXPECT_EQ(2, fixed.GetPosition());
    // A wrap buffer of size 0 has nothing to wrap around, so writes are refused and seeks stay at
    // 0.
    Buffer_Standard zero(0, eBuffer_Wrap, 1);
    EXPECT_EQ(-2, zero.Write(eBuffer_U8, R(1)));
    EXPECT_EQ(0, zero.Seek(1, -5));
}

TEST(BufferTest, AlignmentAndWrapPhase)
{
    Buffer_Standard aligned(16, eBuffer_Fixed, 4);
    // The write first moves from 1 up to the next multiple of 4, stores at 4 and ends at 5.
    aligned.Seek(0, 1);
    aligned.Write(eBuffer_U8, R(7));
    EXPECT_EQ(7, aligned.GetData()[4]);
    EXPECT_EQ(5, aligned.GetPosition());

    Buffer_Standard wrap(6, eBuffer_Wrap, 4);
    wrap.Write(eBuffer_U32, R(0x11111111));
    // The second value covers offsets 4, 5, 0 and 1, overwriting half of the first. The phase
    // keeps alignment counting across the turn, because 6 is no multiple of 4.
    wrap.Write(eBuffer_U32, R(0x22222222));
    const uint8_t expected[6] = {0x22, 0x22, 0x11, 0x11, 0x22, 0x22};
    EXPECT_EQ(0, std::memcmp(expected, wrap.GetData(), 6));
    EXPECT_EQ(2, wrap.GetPosition());
    EXPECT_EQ(2, wrap.GetWrapPhase());
    // Position 2 on the second turn is byte 6 + 2 = 8 of the running stream, which is aligned, so
    // the byte goes to 2 and not to 4.
    wrap.Write(eBuffer_U8, R(0x33));
    EXPECT_EQ(0x33, wrap.GetData()[2]);

    // Relative seeks wrap both ways; the phase follows each turn.
    Buffer_Standard ring(10, eBuffer_Wrap, 4);
    EXPECT_EQ(7, ring.Seek(1, -3));
    EXPECT_EQ(2, ring.GetWrapPhase()); // (0 + 4 - 10 % 4) % 4
    // From 7 the target is 2000000014, and modulo 10 that is 4.
    EXPECT_EQ(4, ring.Seek(1, 2000000007));
    // A wrap buffer reads across its end.
    Buffer_Standard across(6, eBuffer_Wrap, 1);
    across.Seek(0, 4);
    // The bytes 1, 2, 3, 4 land at 4, 5, 0 and 1, low byte first.
    across.Write(eBuffer_U32, R(0x04030201));
    EXPECT_EQ(2, across.GetPosition());
    across.Seek(0, 4);
    EXPECT_EQ(0x04030201, ReadReal(across, eBuffer_U32));
}

TEST(BufferTest, SeekPeekAndPokeBounds)
{
    Buffer_Standard buffer(10, eBuffer_Fixed, 1);
    // Base 2 counts back from the end, so 3 gives 10 - 3 = 7, and results are held between 0 and
    // the size. Base 1 is relative and stops at 0 but not at the size, which is why 100 stands. An
    // unknown base leaves the position alone.
    EXPECT_EQ(7, buffer.Seek(2, 3));
    EXPECT_EQ(0, buffer.Seek(2, 50));
    EXPECT_EQ(10, buffer.Seek(2, -5));
    EXPECT_EQ(0, buffer.Seek(0, -5));
    EXPECT_EQ(0, buffer.Seek(1, -5));
    EXPECT_EQ(100, buffer.Seek(1, 100));
    EXPECT_EQ(100, buffer.Seek(9, 3));

    struct Case
    {
        int32_t offset;
        int type;
        // A value lands when its last byte is inside: U16 at 8 ends exactly at 10, at 9 it would
        // pass it. U64 and F16 do not come back even at offset 0, so there the type decides and
        // not the room.
        bool lands;
    } cases[] = {{8, eBuffer_U16, true},  {9, eBuffer_U16, false}, {9, eBuffer_U8, true},
                 {10, eBuffer_U8, false}, {-1, eBuffer_U8, false}, {0, eBuffer_U64, false},
                 {0, eBuffer_F16, false}, {6, eBuffer_F32, true}};
    for (const Case& c : cases)
    {
        Buffer_Standard b(10, eBuffer_Fixed, 1);
        b.Poke(c.offset, c.type, R(5));
        ScriptValue v;
        b.Peek(c.offset, c.type, v);
        EXPECT_EQ(c.lands ? 5.0 : 0.0, v.real) << c.offset << " " << c.type;
        EXPECT_EQ(0, b.GetPosition());
    }
    Buffer_Standard wrap(4, eBuffer_Wrap, 1);
    // Offsets 7 and 11 both reduce to 3 modulo 4, so the low byte is at 3 and the high byte at 0.
    wrap.Poke(7, eBuffer_U16, R(0x0201));
    EXPECT_EQ(2, wrap.GetData()[0]);
    EXPECT_EQ(1, wrap.GetData()[3]);
    ScriptValue v;
    wrap.Peek(11, eBuffer_U16, v);
    EXPECT_EQ(0x0201, v.real);
}

TEST(BufferTest, ResizeKeepsContentsAndMovesThePosition)
{
    Buffer_Standard buffer(8, eBuffer_Fixed, 8);
    buffer.Write(eBuffer_F64, R(2.5));
    // Enlarging keeps the contents, the position and the alignment of the data, even if the memory
    // moves.
    buffer.Resize(16);
    EXPECT_EQ(8, buffer.GetPosition());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(buffer.GetData()) % 8);
    buffer.Seek(0, 0);
    EXPECT_EQ(2.5, ReadReal(buffer, eBuffer_F64));
    // Position 8 no longer lies inside eight bytes, so it returns to 0. A negative size is
    // ignored, while 0 is accepted and leaves a buffer that refuses writes.
    buffer.Resize(8);
    EXPECT_EQ(0, buffer.GetPosition());
    buffer.Resize(-1);
    EXPECT_EQ(8, buffer.GetSize());
    buffer.Resize(0);
    EXPECT_EQ(0, buffer.GetSize());
    EXPECT_EQ(-2, buffer.Write(eBuffer_U8, R(1)));
}

TEST(BufferTest, FastBuffersMoveSingleBytes)
{
    // The alignment of 4 has no effect here: the two bytes are stored next to each other. Types
    // other than U8 answer -4, and 258 keeps its low byte, 2.
    Buffer_Fast fast(2, eBuffer_Fast, 4);
    EXPECT_EQ(-4, fast.Write(eBuffer_S8, R(1)));
    EXPECT_EQ(0, fast.Write(eBuffer_U8, R(258)));
    EXPECT_EQ(0, fast.Write(eBuffer_U8, R(3)));
    EXPECT_EQ(-2, fast.Write(eBuffer_U8, R(4)));
    fast.Seek(0, 0);
    EXPECT_EQ(2, ReadReal(fast, eBuffer_U8));
    EXPECT_EQ(3, ReadReal(fast, eBuffer_U8));
    int answer = 0;
    EXPECT_EQ(0, ReadReal(fast, eBuffer_U8, &answer));
    EXPECT_EQ(-2, answer);
    fast.Poke(1, eBuffer_U8, R(9));
    // Offset 2 is past the end, so this poke changes nothing.
    fast.Poke(2, eBuffer_U8, R(9));
    ScriptValue v;
    fast.Peek(1, eBuffer_U8, v);
    EXPECT_EQ(9, v.real);
}

TEST(BufferTest, ByteTransfers)
{
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    Buffer_Standard grow(0, eBuffer_Grow, 8);
    EXPECT_EQ(5, grow.WriteBytes(bytes, 1, 5));
    EXPECT_EQ(5, grow.GetSize()); // exactly, no doubling
    Buffer_Standard fixed(3, eBuffer_Fixed, 1);
    // Unlike a typed write, a byte transfer may be partial: three of five bytes fit, and the next
    // call moves none.
    EXPECT_EQ(3, fixed.WriteBytes(bytes, 1, 5));
    EXPECT_EQ(0, fixed.WriteBytes(bytes, 1, 5));
    Buffer_Standard wrap(3, eBuffer_Wrap, 1);
    wrap.Seek(0, 2);
    // The bytes go to offsets 2, 0, 1, 2, 0, leaving 5, 3, 4 in the buffer and the position at 1.
    EXPECT_EQ(5, wrap.WriteBytes(bytes, 1, 5));
    EXPECT_EQ(1, wrap.GetPosition());
    EXPECT_EQ(5, wrap.GetData()[0]);
    uint8_t out[4] = {};
    // Two elements of two bytes, read from position 1 across the end, give 3, 4, 5, 3.
    EXPECT_EQ(4, wrap.ReadBytes(out, 2, 2));
    EXPECT_EQ(3, out[0]);
    EXPECT_EQ(3, out[3]);
}

TEST(BufferTest, StringHelpersWriteAMissingTextAsOneCharacter)
{
    Buffer_Standard buffer(0, eBuffer_Grow, 1);
    buffer.WriteString("abc");
    buffer.WriteString(nullptr);
    // Cutting the buffer to its used size removes the spare room, so the third ReadString below
    // finds the end and returns null.
    buffer.Resize(buffer.GetUsedSize());
    const uint8_t expected[] = {'a', 'b', 'c', 0, 4, 0};
    ASSERT_EQ(6, buffer.GetUsedSize());
    EXPECT_EQ(0, std::memcmp(expected, buffer.GetData(), 6));
    buffer.Seek(0, 0);
    char* first = buffer.ReadString();
    char* second = buffer.ReadString();
    char* third = buffer.ReadString();
    EXPECT_STREQ("abc", first);
    EXPECT_STREQ("\x04", second);
    EXPECT_EQ(nullptr, third);
    // The strings returned by ReadString belong to the caller and are released through the memory
    // manager.
    MemoryManager::Free(first);
    MemoryManager::Free(second);
}

} // namespace
