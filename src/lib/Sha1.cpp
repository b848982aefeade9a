/*
 * Computes a SHA-1 digest over input fed in pieces of any size and writes it out as hex. All state
 * lives in the caller's context: SHA1Reset must come first, SHA1Input gathers bytes into a 64-byte
 * block and folds each full one into the five hash words, and SHA1Result pads and folds what
 * remains. SHA1_DigestText then only reads those words. Another message needs a new SHA1Reset.
 */
#include "lib/Sha1.h"

#include <bit>
#include <cstdio>

namespace
{

void SHA1ProcessMessageBlock(SHA1Context* context)
{
    static const uint32_t kConstants[4] = {0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xca62c1d6};
    uint32_t w[80];
    for (int t = 0; t < 16; ++t)
    {
        // Words are big-endian: bytes 61 62 63 80 become 0x61626380. Widening before the shift
        // keeps a byte of 0x80 or more out of an int's sign bit.
        w[t] = static_cast<uint32_t>(context->messageBlock[4 * t]) << 24 |
               static_cast<uint32_t>(context->messageBlock[4 * t + 1]) << 16 |
               static_cast<uint32_t>(context->messageBlock[4 * t + 2]) << 8 |
               context->messageBlock[4 * t + 3];
    }
    for (int t = 16; t < 80; ++t)
        w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = context->intermediateHash[0], b = context->intermediateHash[1],
             c = context->intermediateHash[2], d = context->intermediateHash[3],
             e = context->intermediateHash[4];
    for (int t = 0; t < 80; ++t)
    {
        uint32_t f;
        if (t < 20)
            f = (b & c) | (~b & d);
        else if (t < 40)
            f = b ^ c ^ d;
        else if (t < 60)
            f = (b & c) | (b & d) | (c & d);
        else
            f = b ^ c ^ d;
        // The constant changes together with f: round 59 takes entry 2, round 60 entry 3.
        uint32_t temp = std::rotl(a, 5) + f + e + w[t] + kConstants[t / 20];
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = temp;
    }
    context->intermediateHash[0] += a;
    context->intermediateHash[1] += b;
    context->intermediateHash[2] += c;
    context->intermediateHash[3] += d;
    context->intermediateHash[4] += e;
    context->messageBlockIndex = 0;
}

// Appends the 1 bit, zeros and the 64-bit length, spilling into a second
// block when the first has no room for the length.
void SHA1PadMessage(SHA1Context* context)
{
    // There is room for this byte, as SHA1Input folds a block once it is full and so leaves the
    // index at 63 or less.
    context->messageBlock[context->messageBlockIndex++] = 0x80;
    // With 55 pending bytes the index is now 56 and the length still fits; with 56 it is 57 and
    // does not.
    if (context->messageBlockIndex > 56)
    {
        while (context->messageBlockIndex < 64)
            context->messageBlock[context->messageBlockIndex++] = 0;
        SHA1ProcessMessageBlock(context);
    }
    while (context->messageBlockIndex < 56)
        context->messageBlock[context->messageBlockIndex++] = 0;
    for (int i = 0; i < 4; ++i)
    {
        context->messageBlock[56 + i] = static_cast<uint8_t>(context->lengthHigh >> (24 - 8 * i));
        context->messageBlock[60 + i] = static_cast<uint8_t>(context->lengthLow >> (24 - 8 * i));
    }
    SHA1ProcessMessageBlock(context);
}

} // namespace

void SHA1Reset(SHA1Context* context)
{
    *context = SHA1Context{};
    context->intermediateHash[0] = 0x67452301;
    context->intermediateHash[1] = 0xefcdab89;
    context->intermediateHash[2] = 0x98badcfe;
    context->intermediateHash[3] = 0x10325476;
    context->intermediateHash[4] = 0xc3d2e1f0;
}

void SHA1Input(SHA1Context* context, const uint8_t* bytes, uint32_t length)
{
    // Even a call of length 0 after the result corrupts the context, until the next SHA1Reset.
    if (context->computed) context->corrupted = true;
    if (context->corrupted) return;
    for (uint32_t i = 0; i < length; ++i)
    {
        context->messageBlock[context->messageBlockIndex++] = bytes[i];
        context->lengthLow += 8;
        // Steps of 8 wrap to exactly 0, after 2^29 bytes, so the test for 0 catches each carry.
        if (context->lengthLow == 0 && ++context->lengthHigh == 0)
        {
            context->corrupted = true;
            return;
        }
        if (context->messageBlockIndex == 64) SHA1ProcessMessageBlock(context);
    }
}

bool SHA1Result(SHA1Context* context)
{
    if (context->corrupted) return false;
    // Padding and folding a second time would change the digest, so repeated calls skip it.
    if (!context->computed)
    {
        SHA1PadMessage(context);
        context->lengthLow = 0;
        context->lengthHigh = 0;
        context->computed = true;
    }
    return true;
}

void SHA1_DigestText(const SHA1Context* context, char text[41])
{
    // Each NUL is overwritten by the next word's first digit; the last stays at text[40].
    for (int i = 0; i < 5; ++i)
        std::snprintf(text + 8 * i, 9, "%08x", context->intermediateHash[i]);
}
