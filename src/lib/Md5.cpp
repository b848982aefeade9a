/*
 * Computes MD5 digests over data fed in pieces. A context goes through MD5Init, any number of
 * MD5Update calls and then MD5Final, after which MD5_DigestText can print the digest. MD5Update
 * gathers bytes into 64-byte blocks and MD5Transform mixes each full block into the running state.
 * MD5Final pads through MD5Update and so alters the state, which means a context needs MD5Init
 * before it is used again.
 */
#include "lib/Md5.h"

#include <cstdio>
#include <cstring>

namespace
{

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

uint32_t Rotate(uint32_t x, int n)
{
    // `n` must be 1 to 31, as a shift by 32 is undefined; the entries of kShift all fit.
    return x << n | x >> (32 - n);
}

void MD5Transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t m[16];
    for (int i = 0; i < 16; ++i)
    {
        // Builds words low byte first on any host: 01 02 03 04 becomes 0x04030201.
        m[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
               static_cast<uint32_t>(block[4 * i + 2]) << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i)
    {
        int round = i / 16;
        uint32_t f;
        int g;
        switch (round)
        {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        uint32_t next = b + Rotate(a + f + kSine[i] + m[g], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding to the old state chains each block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void MD5Init(MD5Context* context)
{
    std::memset(context, 0, sizeof *context);
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void MD5Update(MD5Context* context, const uint8_t* bytes, uint32_t length)
{
    // The count is in bits: after 70 bytes it is 560, giving buffer position 6.
    uint32_t index = context->count[0] >> 3 & 63;
    uint32_t bits = length << 3;
    context->count[0] += bits;
    // A sum below its addend has wrapped, so one is carried.
    if (context->count[0] < bits) ++context->count[1];
    // Adds the three high bits that length << 3 dropped.
    context->count[1] += length >> 29;
    for (uint32_t i = 0; i < length; ++i)
    {
        context->buffer[index++] = bytes[i];
        if (index == 64)
        {
            MD5Transform(context->state, context->buffer);
            index = 0;
        }
    }
}

void MD5Final(MD5Context* context)
{
    uint8_t bits[8];
    // Saved before padding, because MD5Update counts the padding too.
    for (int i = 0; i < 8; ++i)
        bits[i] = static_cast<uint8_t>(context->count[i / 4] >> (8 * (i % 4)));
    uint32_t index = context->count[0] >> 3 & 63;
    // Pads to 56 modulo 64, always by at least one byte: position 3 needs 53, position 56 needs
    // 64.
    uint32_t padding = index < 56 ? 56 - index : 120 - index;
    static const uint8_t kPadding[64] = {0x80};
    MD5Update(context, kPadding, padding);
    // These eight bytes fill the block and trigger the last transform.
    MD5Update(context, bits, 8);
    for (int i = 0; i < 16; ++i)
        context->digest[i] = static_cast<uint8_t>(context->state[i / 4] >> (8 * (i % 4)));
}

void MD5_DigestText(const MD5Context* context, char text[33])
{
    // Each NUL is overwritten by the next pair; the last lands at text[32].
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", context->digest[i]);
}
