/*
 * Converts UTF-8 text to UTF-16 code units and back, and searches text in both forms. UTF8Cursor
 * does the decoding: the C_UTF16String constructor runs it twice, first to size its block and then
 * to fill it, and JS_CodeUnitAt walks with it without building an array. JS_EncodeUTF8 is the way
 * back, used by ToUTF8. A code point of 0 means the end, so a NUL ends the text being decoded.
 * FixedTextBuffer stands apart and takes text once Create has given it a block.
 */
#include "objmodel/JsText.h"

#include <algorithm>
#include <cstring>

#include "core/MemoryManager.h"

namespace
{

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Bytes of the sequence a lead byte starts; 0 for a byte that starts none.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

constexpr uint32_t kSupplementaryStart = 0x10000;

bool IsHighSurrogate(uint16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Needs c to be 0x10000 or more. U+1F600 leaves 0xF600 after the subtraction; its upper ten bits,
// 0x3D, give 0xD83D here and the lower ten, 0x200, give 0xDE00 in LowSurrogate.
uint16_t HighSurrogate(uint32_t c)
{
    return static_cast<uint16_t>(0xD800 + ((c - kSupplementaryStart) >> 10));
}

uint16_t LowSurrogate(uint32_t c)
{
    return static_cast<uint16_t>(0xDC00 + ((c - kSupplementaryStart) & 0x3FF));
}

int UnitsOf(uint32_t c)
{
    return c < kSupplementaryStart ? 1 : 2;
}

} // namespace

// ---- UTF8Cursor ----

UTF8Cursor::UTF8Cursor(const char* text)
    : start(text), position(text), length(text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0)
{
}

uint32_t UTF8Cursor::Next()
{
    if (position == nullptr) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(position);
    const int32_t left = static_cast<int32_t>(start + length - position);
    // The cursor does not move at the end, so further calls keep answering 0.
    if (left <= 0 || p[0] == 0) return 0;
    const int size = SequenceLength(p[0]);
    if (size == 1)
    {
        ++position;
        return p[0];
    }
    if (size == 0)
    {
        ++position;
        return kReplacementCharacter;
    }
    // Strips the length marker from the lead byte: the mask is 0x1F for two bytes, 0x0F for three
    // and 0x07 for four.
    uint32_t c = p[0] & (0x7Fu >> size);
    for (int i = 1; i < size; ++i)
    {
        // The length test comes first, so p[i] is not read past the end of a truncated sequence.
        if (i >= left || !IsContinuation(p[i]))
        {
            // The bytes read so far make no character; the next read starts
            // at the byte that broke the sequence.
            position += i;
            return kReplacementCharacter;
        }
        c = (c << 6) | (p[i] & 0x3Fu);
    }
    position += size;
    // A longer form than the character needs is no character either; taken
    // as one, the long form of NUL would end the text early.
    static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 80 decode to 0, below the 0x80 that two bytes must reach, and so read as
    // U+FFFD.
    return c >= kShortest[size] && c <= 0x10FFFF ? c : kReplacementCharacter;
}

// ---- C_UTF16String ----

C_UTF16String::C_UTF16String(const char* utf8)
{
    // Counting and filling must agree: a character that UnitsOf counts as two has to take two
    // slots below, or the writes would run past the block.
    UTF8Cursor counter(utf8);
    for (uint32_t c = counter.Next(); c != 0; c = counter.Next())
        count += UnitsOf(c);
    units = static_cast<uint16_t*>(
        MemoryManager::Alloc(static_cast<uint32_t>(count) * sizeof(uint16_t), __FILE__, __LINE__, true));
    UTF8Cursor cursor(utf8);
    int32_t at = 0;
    for (uint32_t c = cursor.Next(); c != 0; c = cursor.Next())
    {
        if (c < kSupplementaryStart)
        {
            units[at++] = static_cast<uint16_t>(c);
            continue;
        }
        units[at++] = HighSurrogate(c);
        units[at++] = LowSurrogate(c);
    }
}

C_UTF16String::~C_UTF16String()
{
    MemoryManager::Free(units);
}

void C_UTF16String::ToUTF8(ScriptValue* out, int32_t first, int32_t n) const
{
    const int32_t from = std::clamp(first, 0, count);
    // Comparing n with the units left avoids adding first and n, which could overflow. With count
    // 5, first 3 and n 10 the range is 3 to 5; an n of 0 or less gives an empty string.
    const int32_t to = n > 0 ? from + std::min(n, count - from) : from;
    // One unit takes at most three bytes and a pair four, so six per unit covers both; the extra
    // byte holds the NUL.
    char* text = static_cast<char*>(
        MemoryManager::Alloc(static_cast<uint32_t>(6 * (to - from) + 1), __FILE__, __LINE__, true));
    char* end = text;
    for (int32_t i = from; i < to; ++i)
    {
        uint32_t c = units[i];
        // A pair is joined when both halves lie in the range. A half left alone is encoded as it
        // stands, in three bytes, which UTF8Cursor reads back as the same unit.
        if (IsHighSurrogate(units[i]) && i + 1 < to && IsLowSurrogate(units[i + 1]))
        {
            c = kSupplementaryStart + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        }
        end += JS_EncodeUTF8(c, end);
    }
    *end = '\0';
    out->SetString(text);
    MemoryManager::Free(text);
}

int32_t C_UTF16String::IndexOf(const C_UTF16String& needle, int32_t startAt) const
{
    if (needle.count == 0) return startAt < count ? startAt : count;
    // A needle longer than the text makes the upper bound negative, so the loop is skipped and the
    // answer is -1.
    for (int32_t p = std::max(startAt, 0); p <= count - needle.count; ++p)
    {
        if (std::memcmp(units + p, needle.units, static_cast<size_t>(needle.count) * sizeof(uint16_t)) == 0)
            return p;
    }
    return -1;
}

// ---- code units, split ----

uint16_t JS_CodeUnitAt(const ScriptValue& value, int32_t index)
{
    if (index < 0) return 0;
    UTF8Cursor cursor(value.GetText());
    int32_t at = 0;
    for (uint32_t c = cursor.Next(); c != 0; c = cursor.Next())
    {
        const int units = UnitsOf(c);
        // `at` is the index of this character's first unit. In "a" followed by U+1F600, index 2
        // meets at = 1 and units = 2 and answers the low surrogate.
        if (index < at + units)
        {
            if (units == 1) return static_cast<uint16_t>(c);
            return index == at ? HighSurrogate(c) : LowSurrogate(c);
        }
        at += units;
    }
    return 0;
}

std::optional<JsSplitMatchState> JS_SplitMatch(const char* text, int32_t q, const char* separator)
{
    const auto textLength = static_cast<int64_t>(std::strlen(text));
    const auto separatorLength = static_cast<int64_t>(std::strlen(separator));
    // The sum is 64-bit, so a large q cannot wrap, and this test keeps memcmp within the text. An
    // empty separator matches at q itself, with endIndex equal to q.
    if (q < 0 || q + separatorLength > textLength) return std::nullopt;
    if (std::memcmp(text + q, separator, static_cast<size_t>(separatorLength)) != 0) return std::nullopt;
    return JsSplitMatchState{static_cast<int32_t>(q + separatorLength)};
}

// Writes no NUL; the caller provides room for up to four bytes and ends the text itself. U+20AC
// becomes E2 82 AC: the top four bits, then two groups of six.
int JS_EncodeUTF8(uint32_t c, char* out)
{
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    if (c < 0x80)
    {
        bytes[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800)
    {
        bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000)
    {
        bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    if (c > 0x10FFFF) return 0;
    bytes[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    bytes[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 4;
}

// ---- FixedTextBuffer ----

FixedTextBuffer::~FixedTextBuffer()
{
    MemoryManager::Free(data_);
}

void FixedTextBuffer::Create()
{
    // A second call drops the old text, so a pointer taken from Text() before it is no longer
    // valid.
    MemoryManager::Free(data_);
    data_ = static_cast<char*>(MemoryManager::Alloc(kBlockSize, __FILE__, __LINE__, true));
    length_ = 0;
}

void FixedTextBuffer::AppendText(const char* text)
{
    if (data_ == nullptr || text == nullptr) return;
    // One byte is held back for the NUL. At length 32760 the room is 7, so a text of 20 bytes is
    // cut to its first 7.
    const int32_t room = kBlockSize - 1 - length_;
    const auto n = static_cast<int32_t>(std::min<size_t>(std::strlen(text), static_cast<size_t>(room)));
    std::memcpy(data_ + length_, text, static_cast<size_t>(n));
    length_ += n;
    data_[length_] = '\0';
}

void FixedTextBuffer::AppendChar(char character)
{
    // A NUL character adds nothing, since AppendText measures with strlen.
    const char text[2] = {character, '\0'};
    AppendText(text);
}
