/*
 * Turns bytes into base64 text and back. Both directions pack bits into a 24-bit group, three
 * bytes against four sextets, and treat a short last group apart. The encoder trusts the caller
 * for room, while the decoder bounds its own writes.
 */
#include "lib/Base64.h"

namespace
{

// A sextet's value is its index here; SextetOf is the inverse, so the two must change together.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

void Base64_Encode(const uint8_t* bytes, int32_t length, char* output)
{
    int32_t i = 0;
    for (; i + 2 < length; i += 3)
    {
        uint32_t group =
            static_cast<uint32_t>(bytes[i]) << 16 | static_cast<uint32_t>(bytes[i + 1]) << 8 | bytes[i + 2];
        *output++ = kAlphabet[group >> 18 & 63];
        *output++ = kAlphabet[group >> 12 & 63];
        *output++ = kAlphabet[group >> 6 & 63];
        *output++ = kAlphabet[group & 63];
    }
    int32_t left = length - i;
    if (left > 0)
    {
        // One byte left gives two characters and "==", two bytes give three and "=": the missing
        // low bits stay zero.
        uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
        if (left == 2) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        *output++ = kAlphabet[group >> 18 & 63];
        *output++ = kAlphabet[group >> 12 & 63];
        *output++ = left == 2 ? kAlphabet[group >> 6 & 63] : '=';
        *output++ = '=';
    }
    *output = '\0';
}

int32_t Base64_Decode(const char* text, int32_t capacity, uint8_t* output, bool terminate)
{
    int32_t written = 0;
    auto put = [&](uint32_t byte)
    {
        // Bytes past the limit are dropped uncounted, which keeps the last place free for the
        // terminator.
        if (written < capacity - 1) output[written++] = static_cast<uint8_t>(byte);
    };
    uint32_t group = 0;
    int sextets = 0;
    for (; text != nullptr && *text != '\0'; ++text)
    {
        int s = SextetOf(*text);
        if (s < 0) break; // '=' and anything outside the alphabet end the data
        group = group << 6 | static_cast<uint32_t>(s);
        if (++sextets == 4)
        {
            put(group >> 16 & 255);
            put(group >> 8 & 255);
            put(group & 255);
            group = 0;
            sextets = 0;
        }
    }
    // Two sextets are 12 bits: one byte and 4 padding bits, shifted out. A single left-over sextet
    // holds no whole byte and is dropped.
    if (sextets == 2)
    {
        put(group >> 4 & 255);
    }
    else if (sextets == 3)
    {
        put(group >> 10 & 255);
        put(group >> 2 & 255);
    }
    if (terminate && written < capacity) output[written] = 0;
    return written;
}
