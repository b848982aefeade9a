#include "core/Utf8.h"

#include <algorithm>
#include <cstring>

namespace
{
uint8_t ByteAt(const char* p)
{
    return static_cast<uint8_t>(*p);
}

// The next continuation byte's low six bits. A NUL there means the text ends
// inside a character: the cursor stays on the NUL so no walk reads past it.
uint16_t TakeContinuation(const char** cursor)
{
    uint8_t b = ByteAt(*cursor);
    if (b == 0) return 0;
    ++*cursor;
    return b & 63;
}

uint16_t PeekChar(const char* text)
{
    return UTF8_DecodeChar(&text);
}

uint16_t FoldCase(uint16_t c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<uint16_t>(c + ('a' - 'A')) : c;
}
} // namespace

uint16_t UTF8_DecodeChar(const char** cursor)
{
    uint8_t b0 = ByteAt(*cursor);
    ++*cursor;
    if (b0 < 0x80) return b0;
    if ((b0 & 0x20) == 0)
    {
        uint16_t low = TakeContinuation(cursor);
        return static_cast<uint16_t>(((b0 & 31) << 6) + low);
    }
    uint16_t middle = TakeContinuation(cursor);
    uint16_t low = TakeContinuation(cursor);
    return static_cast<uint16_t>((b0 << 12) + (middle << 6) + low);
}

uint16_t UTF8_DecodeChar(char** cursor)
{
    const char* walk = *cursor;
    uint16_t c = UTF8_DecodeChar(&walk);
    *cursor += walk - *cursor;
    return c;
}

void UTF8_EncodeChar(char** cursor, uint16_t c)
{
    auto put = [cursor](unsigned value) { *(*cursor)++ = static_cast<char>(value); };
    if (c < 0x80)
    {
        put(c);
    }
    else if (c < 0x800)
    {
        put(0xC0 + ((c >> 6) & 31));
        put(0x80 + (c & 63));
    }
    else
    {
        put(0xE0 + ((c >> 12) & 15));
        put(0x80 + ((c >> 6) & 63));
        put(0x80 + (c & 63));
    }
}

int UTF8_Length(const char* text)
{
    int count = 0;
    while (*text != '\0')
    {
        UTF8_DecodeChar(&text);
        ++count;
    }
    return count;
}

// Runs of one-byte characters fill whole texts, so they are crossed a block
// of four words at a time (one test of the four OR'd together), then a word
// at a time up to the first longer character.
size_t UTF8_OneByteRun(const char* text, size_t n)
{
    constexpr uint64_t kTopBits = 0x8080808080808080ull;
    constexpr size_t kBlock = 4 * sizeof(uint64_t);
    size_t i = 0;
    for (uint64_t words[4]; i + kBlock <= n; i += kBlock)
    {
        std::memcpy(words, text + i, kBlock);
        if (((words[0] | words[1] | words[2] | words[3]) & kTopBits) != 0) break;
    }
    for (uint64_t word = 0; i + sizeof word <= n; i += sizeof word)
    {
        std::memcpy(&word, text + i, sizeof word);
        if ((word & kTopBits) != 0) break;
    }
    while (i < n && static_cast<uint8_t>(text[i]) < 0x80)
        ++i;
    return i;
}

int UTF8_CompareNoCase(const char* a, const char* b)
{
    while (*a != '\0' && *b != '\0')
    {
        uint16_t ca = UTF8_DecodeChar(&a);
        uint16_t cb = UTF8_DecodeChar(&b);
        if (FoldCase(ca) != FoldCase(cb)) return ca - cb;
    }
    return PeekChar(a) - PeekChar(b);
}

int UTF8_CompareN(const char* a, const char* b, int n)
{
    for (int i = 0; i < n; ++i)
    {
        if (*a == '\0' || *b == '\0') return PeekChar(a) - PeekChar(b);
        uint16_t ca = UTF8_DecodeChar(&a);
        uint16_t cb = UTF8_DecodeChar(&b);
        if (ca != cb) return ca - cb;
    }
    return 0;
}

const char* UTF8_Find(const char* text, const char* part)
{
    int length = UTF8_Length(text);
    int partLength = UTF8_Length(part);
    for (int i = 0; i < length; ++i)
    {
        if (UTF8_CompareN(text, part, partLength) == 0) return text;
        UTF8_DecodeChar(&text);
    }
    return nullptr;
}

int String_LengthWithin(const char* text, int max)
{
    for (int i = 0; i < max; ++i)
        if (text[i] == '\0') return i;
    return max;
}

int String_HashToNewline(char* text)
{
    const char* read = text;
    char* write = text;
    uint16_t previous = 0;
    int count = 0;
    // Every character is written back no longer than it was read, so the
    // write position never overtakes the read position. A character cut short
    // by the NUL would encode longer than its bytes (and overwrite the NUL), so
    // its bytes are kept as they stand.
    while (*read != '\0')
    {
        const char* start = read;
        uint16_t c = UTF8_DecodeChar(&read);
        if (c != '#')
        {
            char encoded[3];
            char* end = encoded;
            UTF8_EncodeChar(&end, c);
            if (end - encoded > read - start)
                write = std::copy(start, read, write);
            else
                write = std::copy(encoded, end, write);
            ++count;
        }
        else if (previous == '\\')
        {
            write[-1] = '#';
        }
        else
        {
            *write++ = '\r';
            ++count;
        }
        previous = c;
    }
    *write = '\0';
    return count;
}
