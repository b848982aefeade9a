/*
 * Drives the byte stream through small in-memory streams and compares the outcome as hex text, raw
 * memory or text read back. The cases cover writing, reads that run short, hex parsing, copying
 * against viewing, the byte substitution and inflating zlib data. Writes and reads share one
 * position, so a case that writes and then reads must go back to the start in between.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/MemoryManager.h"
#include "data/Stream.h"

namespace
{

std::string Hex(const CStream& stream)
{
    char* text = stream.ToHex();
    std::string s = text ? text : "<none>";
    MemoryManager::Free(text);
    return s;
}

std::string ReadText(CStream& stream)
{
    // Reads from the current position and moves it on, so successive calls walk through successive
    // strings.
    char* text = stream.ReadString();
    std::string s = text ? text : "<none>";
    MemoryManager::Free(text);
    return s;
}

TEST(StreamTest, IntegersGrowTheStreamAndRenderAsUpperCaseHex)
{
    CStream stream(0);
    stream.WriteInteger(101);
    EXPECT_EQ(4, stream.GetSize());
    stream.WriteInteger(-2);
    EXPECT_EQ(8, stream.GetSize());
    // Words are little-endian: 101 is 0x65, giving 65000000, and -2 is 0xFFFFFFFE, giving
    // FEFFFFFF.
    EXPECT_EQ("65000000FEFFFFFF", Hex(stream));
    CStream empty(0);
    EXPECT_EQ("<none>", Hex(empty));
}

TEST(StreamTest, StringsAreLengthPrefixedAndReadBack)
{
    CStream stream(0);
    stream.WriteString("abc");
    stream.WriteString("");
    stream.WriteString(nullptr);
    // The length word is 3 for "abc" and no terminator follows the characters. Empty and null text
    // both become a bare zero length, so a reader cannot tell them apart.
    EXPECT_EQ("03000000616263"
              "00000000"
              "00000000",
              Hex(stream));
    stream.SetPosition(0);
    EXPECT_EQ("abc", ReadText(stream));
    EXPECT_EQ("<none>", ReadText(stream));
    EXPECT_EQ("<none>", ReadText(stream));
    EXPECT_EQ("<none>", ReadText(stream)); // no length word left
}

TEST(StreamTest, ReadsStopAtTheEnd)
{
    CStream stream(0);
    stream.FromHex("0102030405");
    stream.SetPosition(2);
    // A short integer or real read gives zero and leaves the position alone: the Read below still
    // gets bytes 03 04 05.
    EXPECT_EQ(0, stream.ReadInteger()); // three bytes left
    EXPECT_EQ(0.0, stream.ReadReal());
    uint8_t bytes[8] = {};
    EXPECT_EQ(3, stream.Read(bytes, 8));
    EXPECT_EQ(5, bytes[2]);
    EXPECT_EQ(0, stream.Read(bytes, 8));

    // A string whose length runs past the end is cut to what remains.
    stream.FromHex("0A000000414243");
    // The length word says 10 but three characters follow. No SetPosition is needed, because
    // FromHex puts the position back to 0.
    EXPECT_EQ("ABC", ReadText(stream));
    // A negative length reads nothing.
    stream.FromHex("FFFFFFFF41");
    EXPECT_EQ("<none>", ReadText(stream));
    // A position outside the memory reads nothing.
    stream.SetPosition(-4);
    EXPECT_EQ(0, stream.ReadInteger());
}

TEST(StreamTest, FromHexCountsOnlyWholeDigitPairs)
{
    struct Case
    {
        const char* text;
        // Expected bytes: a pair with a bad digit is dropped whole, so "4G42" leaves 0x42, and an
        // odd last digit is ignored, so "414" leaves 0x41.
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"zz41", {0x41}}, {"4G42", {0x42}}, {"zz", {}}, {"a1Bc", {0xA1, 0xBC}}, {"414", {0x41}},
    };
    for (const Case& c : cases)
    {
        CStream stream(0);
        stream.FromHex(c.text);
        // Must stop the test on a mismatch, since the memcmp below reads as many bytes as the case
        // expects.
        ASSERT_EQ(static_cast<int64_t>(c.bytes.size()), stream.GetSize()) << c.text;
        EXPECT_EQ(0, stream.GetPosition());
        // data() of an empty vector may be null, which memcmp does not accept even for a length of
        // zero.
        if (!c.bytes.empty())
        {
            EXPECT_EQ(0, std::memcmp(stream.GetMemory(), c.bytes.data(), c.bytes.size())) << c.text;
        }
    }
    CStream kept(0);
    kept.FromHex("41");
    // Empty text leaves the earlier contents in place, unlike "zz", which empties the stream.
    kept.FromHex("");
    EXPECT_EQ(1, kept.GetSize());
}

TEST(StreamTest, CopyFromAppendsOrViews)
{
    CStream source(0);
    source.FromHex("0102030405");
    source.SetPosition(1);
    CStream copy(0);
    // Copying starts at the source's position, 1, and moves it on by the two bytes taken, to 3.
    copy.CopyFrom(&source, 2, false);
    EXPECT_EQ("0203", Hex(copy));
    EXPECT_EQ(3, source.GetPosition());

    CStream view(0);
    view.CopyFrom(&source, 10, true); // cut to the two bytes left
    EXPECT_TRUE(view.IsView());
    EXPECT_EQ(2, view.GetSize());
    // A view points into the source's own memory, here at offset 3, so the source has to outlive
    // it. Locals are destroyed in reverse order, which ensures that here.
    EXPECT_EQ(source.GetMemory() + 3, view.GetMemory());
    EXPECT_EQ(5, source.GetPosition());

    CStream whole(0);
    // A count of 0 takes the whole source from its beginning, although its position is already at
    // the end.
    whole.CopyFrom(&source, 0, false);
    EXPECT_EQ("0102030405", Hex(whole));
}

TEST(StreamTest, UnscrambleUndoesTheSubstitution)
{
    uint8_t forward[256], inverse[256];
    BuildUnscrambleTable(1234, forward, inverse);
    const char* plain = "show_debug_message(1)";
    CStream stream(0);
    for (const char* p = plain; *p; ++p)
    {
        // The cast keeps the index in 0 to 255 where char is signed.
        uint8_t b = forward[static_cast<uint8_t>(*p)];
        stream.Write(&b, 1);
    }
    // Shows that the table really changed the text; otherwise the comparison after Unscramble
    // would prove nothing.
    EXPECT_NE(0, std::memcmp(stream.GetMemory(), plain, std::strlen(plain)));
    stream.Unscramble(1234, 0, 0);
    EXPECT_EQ(0, std::memcmp(stream.GetMemory(), plain, std::strlen(plain)));
}

// A stream holding a length word and then zlib data.
CStream* Compressed(const std::string& plain, int32_t lengthWord, size_t keep)
{
    // compressBound gives the worst-case size; compress then overwrites it with the real one,
    // which the lines below rely on.
    uLongf size = compressBound(plain.size());
    std::vector<Bytef> packed(size);
    compress(packed.data(), &size, reinterpret_cast<const Bytef*>(plain.data()), plain.size());
    CStream* stream = new CStream(0);
    // A negative lengthWord asks for the true packed size. Together with keep, this lets a caller
    // make the word disagree with the bytes that follow.
    stream->WriteInteger(lengthWord < 0 ? static_cast<int32_t>(size) : lengthWord);
    stream->Write(packed.data(), static_cast<int64_t>(keep < size ? keep : size));
    stream->SetPosition(0);
    return stream;
}

TEST(StreamTest, ZDecompressStreamInflatesAcrossPieces)
{
    std::string plain;
    // Makes 53890 bytes: 5000 times "lantern" plus 18890 digits.
    for (int i = 0; i < 5000; ++i)
        plain += "lantern" + std::to_string(i);
    CStream* source = Compressed(plain, -1, SIZE_MAX);
    CStream* out = ZDecompressStream(source);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(0, out->GetPosition());
    // The output may be longer than the text, so the size is a lower bound and the comparison
    // covers just the text's length.
    ASSERT_GE(out->GetSize(), static_cast<int64_t>(plain.size()));
    EXPECT_EQ(0, std::memcmp(out->GetMemory(), plain.data(), plain.size()));
    out->Delete();
    delete source;
}

TEST(StreamTest, ZDecompressStreamFailsOnShortOrDamagedInput)
{
    std::string plain(40000, 'q');
    // Deflate packs at most about 1032 to 1, so 40000 bytes need more than 38 and keeping 20 is
    // sure to cut the data.
    CStream* truncated = Compressed(plain, 4000, 20); // length word beyond the bytes present
    EXPECT_EQ(nullptr, ZDecompressStream(truncated));
    delete truncated;
    CStream garbage(0);
    // The length word, 8, matches the bytes present, so the failure comes from the data: 0xDE does
    // not name the deflate method in a zlib header.
    garbage.FromHex("08000000DEADBEEFDEADBEEF");
    garbage.SetPosition(0);
    EXPECT_EQ(nullptr, ZDecompressStream(&garbage));
    CStream empty(0);
    EXPECT_EQ(nullptr, ZDecompressStream(&empty));
}

} // namespace
