/*
 * Exercises the bulk operations of Buffer_Standard: copying, file loading and saving, Base64,
 * digests and pattern fills. Most tests fill a source with bytes that equal their own offsets, run
 * one operation, then compare the whole destination, so an expected byte tells which source offset
 * it came from. The file tests share a fixture: input goes into the working folder, and saved
 * output is looked up under the save folder. Throughout, a size of -1 means the rest of the data,
 * and out-of-range requests are clamped, wrapped or refused according to the buffer's kind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Buffer.h"
#include "support/GameFolders.h"

namespace
{

ScriptValue R(double x)
{
    return ScriptValue::Real(x);
}

// Takes GetSize() bytes rather than the used part, so comparisons also cover the zeros behind the
// data.
std::vector<uint8_t> Bytes(const IBuffer& buffer)
{
    return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// The cast makes the pattern repeat after 256 bytes; the buffers here are smaller, so each value
// is unique.
void FillCounting(IBuffer& buffer)
{
    for (int i = 0; i < buffer.GetSize(); ++i)
        buffer.GetData()[i] = static_cast<uint8_t>(i);
}

// Files are read from the game folder (the working folder) and written to
// the save area.
class BufferOpsTest : public ::testing::Test
{
  protected:
    // Byte i holds i modulo 256, so a loaded byte reveals its file offset. A relative name lands
    // in the working folder.
    static void WriteFile(const char* name, size_t size)
    {
        FILE* f = std::fopen(name, "wb");
        for (size_t i = 0; i < size; ++i)
            std::fputc(static_cast<int>(i & 255), f);
        std::fclose(f);
    }
    size_t SavedSize(const char* name) { return std::filesystem::file_size(folders_.save + name); }
    std::string Saved(const char* name) { return folders_.save + name; }

    GameFolders folders_;
};

TEST_F(BufferOpsTest, CopyWrapsAroundTheSource)
{
    Buffer_Standard wrap(6, eBuffer_Wrap, 1);
    FillCounting(wrap);
    Buffer_Standard destination(0, eBuffer_Grow, 1);
    // In pieces, the answer is taken modulo the destination size.
    EXPECT_EQ(0, wrap.Copy(2, 10, &destination, 0));
    // Offsets 2 to 11 modulo 6 give these ten bytes. The destination grew from 0 to 10, and its
    // end offset 10 modulo 10 is the 0 answered above.
    EXPECT_EQ((std::vector<uint8_t>{2, 3, 4, 5, 0, 1, 2, 3, 4, 5}), Bytes(destination));

    // Into a fixed destination the count is cut to the room left.
    Buffer_Standard fixed(4, eBuffer_Fixed, 1);
    Buffer_Standard source(8, eBuffer_Fixed, 1);
    FillCounting(source);
    // Seven bytes remain from offset 1, but the destination has room for 4 - 2 = 2. The answer is
    // the destination offset after the last byte, 2 + 2 = 4, not a count.
    EXPECT_EQ(4, source.Copy(1, -1, &fixed, 2));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 1, 2}), Bytes(fixed));
    // Offset 4 is already the end of the four-byte destination, so nothing can be copied and the
    // answer is -1.
    EXPECT_EQ(-1, source.Copy(0, 2, &fixed, 4));
    // Into a wrap destination the copy goes round its end.
    Buffer_Standard ring(4, eBuffer_Wrap, 1);
    // Source bytes 4, 5 and 6 land at 2, 3 and 0; the end offset 5 modulo 4 gives 1.
    EXPECT_EQ(1, source.Copy(4, 3, &ring, 2));
    EXPECT_EQ((std::vector<uint8_t>{6, 0, 4, 5}), Bytes(ring));
}

TEST_F(BufferOpsTest, MemoryToMemoryStaysInsideBothBlocks)
{
    uint8_t source[4] = {1, 2, 3, 4};
    uint8_t destination[3] = {};
    // The source offset -5 becomes 0 and the count 10 shrinks to the two bytes of room after
    // offset 1, so the answer is 1 + 2 = 3.
    EXPECT_EQ(3, CopyMemoryToMemory(destination, 3, source, 4, -5, 10, 1, false, false));
    EXPECT_EQ(1, destination[1]);
    EXPECT_EQ(2, destination[2]);
    EXPECT_EQ(-1, CopyMemoryToMemory(destination, 3, source, 4, 0, 1, 3, false, false));
    EXPECT_EQ(-1, CopyMemoryToMemory(nullptr, 3, source, 4, 0, 1, 0, false, false));
    // With both sides wrapping, source offsets 3, 0, 1, 2 go to destination offsets 0, 1, 2, 0.
    // The fourth byte overwrites the first, which leaves 3 in front, and 4 modulo 3 is the answer.
    EXPECT_EQ(1, CopyMemoryToMemory(destination, 3, source, 4, 3, 4, 0, true, true));
    EXPECT_EQ((std::vector<uint8_t>{3, 1, 2}), std::vector<uint8_t>(destination, destination + 3));
}

TEST_F(BufferOpsTest, LoadIntoFixedAndGrowBuffers)
{
    WriteFile("hundred.bin", 100);
    Buffer_Standard fixed(40, eBuffer_Fixed, 1);
    // Ten bytes fit between offset 30 and the fixed end, so the last byte of the buffer is file
    // byte 9.
    EXPECT_TRUE(fixed.Load("hundred.bin", 0, -1, 30));
    EXPECT_EQ(9, fixed.GetData()[39]);
    Buffer_Standard grow(40, eBuffer_Grow, 1);
    // The growing buffer takes the whole file behind its offset: 30 + 100 = 130 bytes.
    EXPECT_TRUE(grow.Load("hundred.bin", 0, -1, 30));
    EXPECT_EQ(130, grow.GetSize());
    Buffer_Standard partial(0, eBuffer_Grow, 1);
    // From file offset 90 there are 10 bytes left, so the request for 50 is cut.
    EXPECT_TRUE(partial.Load("hundred.bin", 90, 50, 0));
    EXPECT_EQ(10, partial.GetSize());
    EXPECT_EQ(90, partial.GetData()[0]);
    EXPECT_FALSE(partial.Load("missing.bin", 0, -1, 0));
    EXPECT_FALSE(partial.Load("https://hundred.bin", 0, -1, 0));
    EXPECT_FALSE(partial.Load("/etc/hostname", 0, -1, 0)); // outside both folders
    WriteFile("empty.bin", 0);
    // An empty file counts as loaded, unlike a missing one.
    EXPECT_TRUE(partial.Load("empty.bin", 0, -1, 0));
}

TEST_F(BufferOpsTest, SaveWritesTheClampedRange)
{
    Buffer_Standard buffer(10, eBuffer_Fixed, 1);
    FillCounting(buffer);
    struct Case
    {
        // An offset past the end moves to the last byte, so 1000 saves byte 9 alone; -3 becomes 0,
        // and 100 bytes from offset 8 shrink to 2.
        int32_t offset, size;
        size_t fileSize;
        uint8_t first;
    } cases[] = {{1000, -1, 1, 9}, {4, -1, 6, 4}, {-3, 2, 2, 0}, {8, 100, 2, 8}};
    for (const Case& c : cases)
    {
        // Reusing one name also proves that a save replaces the old contents: the third case must
        // leave 2 bytes where the second left 6.
        ASSERT_TRUE(buffer.Save("sub/range.bin", c.offset, c.size));
        EXPECT_EQ(c.fileSize, SavedSize("sub/range.bin")) << c.offset;
        FILE* f = std::fopen(Saved("sub/range.bin").c_str(), "rb");
        EXPECT_EQ(c.first, std::fgetc(f));
        std::fclose(f);
    }
    Buffer_Standard empty(0, eBuffer_Grow, 1);
    EXPECT_TRUE(empty.Save("empty.bin", 0, -1));
    EXPECT_EQ(0u, SavedSize("empty.bin"));
}

TEST_F(BufferOpsTest, Base64RoundTrip)
{
    Buffer_Standard buffer(5, eBuffer_Fixed, 1);
    std::memcpy(buffer.GetData(), "hello", 5);
    ScriptValue text;
    buffer.Base64Encode(text, 0, -1);
    EXPECT_STREQ("aGVsbG8=", text.GetText());
    buffer.Base64Encode(text, 1, 2);
    EXPECT_STREQ("ZWw=", text.GetText());
    text.Clear();

    Buffer_Standard decoded;
    // The text decodes to three bytes; the four zeros behind them belong to the buffer's size
    // after the decode.
    EXPECT_TRUE(decoded.Base64Decode("YWJj", 0, -1));
    EXPECT_EQ((std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 0, 0}), Bytes(decoded));
    EXPECT_FALSE(decoded.Base64Decode(nullptr, 0, -1));
    Buffer_Standard fixed(4, eBuffer_Fixed, 1);
    // Offset 2 leaves room for two of the three decoded bytes, so 'c' is dropped.
    fixed.Base64Decode("YWJj", 2, 2);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 'a', 'b'}), Bytes(fixed));
}

TEST_F(BufferOpsTest, DigestsOverRanges)
{
    Buffer_Standard buffer(3, eBuffer_Fixed, 1);
    std::memcpy(buffer.GetData(), "abc", 3);
    ScriptValue result;
    buffer.MD5(result, 0, -1);
    EXPECT_STREQ("900150983cd24fb0d6963f7d28e17f72", result.GetText());
    // The range is clamped to the three bytes present, so this is the digest of the whole "abc".
    buffer.SHA1(result, -4, 100);
    EXPECT_STREQ("a9993e364706816aba3e25717850c26c9cd0d89d", result.GetText());

    // A wrap buffer runs on from offset 0: "bca" + "b".
    Buffer_Standard wrap(3, eBuffer_Wrap, 1);
    std::memcpy(wrap.GetData(), "abc", 3);
    Buffer_Standard plain(4, eBuffer_Fixed, 1);
    std::memcpy(plain.GetData(), "bcab", 4);
    ScriptValue expected;
    plain.MD5(expected, 0, -1);
    // Offset 4 modulo 3 starts at 'b', and the four bytes read match the plain buffer's.
    wrap.MD5(result, 4, 4);
    EXPECT_STREQ(expected.GetText(), result.GetText());

    Buffer_Standard empty(0, eBuffer_Grow, 1);
    result.SetString("untouched");
    // The two digests differ on an empty buffer: MD5 leaves the result alone, while SHA1 stores
    // the digest of an empty message.
    empty.MD5(result, 0, -1);
    EXPECT_STREQ("untouched", result.GetText());
    empty.SHA1(result, 0, -1);
    EXPECT_STREQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", result.GetText());
    result.Clear();
    expected.Clear();
}

TEST_F(BufferOpsTest, FillPlacesAlignedElementsAndZeroesGaps)
{
    Buffer_Standard buffer(10, eBuffer_Fixed, 4);
    std::memset(buffer.GetData(), 0xEE, 10);
    // Elements go to 0 and 4. A third would need bytes 8 to 11 of a ten-byte range, so the
    // remainder is zeroed.
    buffer.Fill(0, 10, eBuffer_U32, R(0x01010101), 0, true);
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0}), Bytes(buffer));

    Buffer_Standard odd(12, eBuffer_Fixed, 4);
    std::memset(odd.GetData(), 0xEE, 12);
    // The range covers bytes 1 to 9. Alignment 4 puts the elements at 4 and 8, the gaps 1 to 3 and
    // 6 to 7 become zero, and bytes outside the range keep 0xEE.
    odd.Fill(1, 9, eBuffer_U16, R(0x0202), 0, true);
    EXPECT_EQ((std::vector<uint8_t>{0xEE, 0, 0, 0, 2, 2, 0, 0, 2, 2, 0xEE, 0xEE}), Bytes(odd));

    Buffer_Standard strided(8, eBuffer_Fixed, 1);
    // A stride of 3 starts the two-byte elements at 0, 3 and 6.
    strided.Fill(0, -1, eBuffer_U16, R(0x0303), 3, true);
    EXPECT_EQ((std::vector<uint8_t>{3, 3, 0, 3, 3, 0, 3, 3}), Bytes(strided));

    Buffer_Standard ring(4, eBuffer_Wrap, 1);
    // The low byte 4 goes to offset 3 and the high byte 5 wraps to 0; the second element follows
    // at 1 and 2.
    ring.Fill(3, 4, eBuffer_U16, R(0x0504), 0, true);
    EXPECT_EQ((std::vector<uint8_t>{5, 4, 5, 4}), Bytes(ring));

    Buffer_Standard untouched(4, eBuffer_Fixed, 1);
    // Three fills that must change nothing: one starting at the end, one whose eight-byte element
    // exceeds the buffer, and a text fill given a number.
    untouched.Fill(4, -1, eBuffer_U8, R(1), 0, true);
    untouched.Fill(0, -1, eBuffer_U64, R(1), 0, true);
    untouched.Fill(0, -1, eBuffer_Text, R(1), 0, true);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), Bytes(untouched));
}

} // namespace
