// SHA-1 message digest (RFC 3174), in the reference form of its context.
#pragma once

#include <cstdint>

struct SHA1Context
{
    uint32_t intermediateHash[5]; // the digest once SHA1Result ran
    uint32_t lengthLow;           // message length in bits
    uint32_t lengthHigh;
    int32_t messageBlockIndex;
    uint8_t messageBlock[64];
    bool computed;
    bool corrupted; // input after the result, or a length past 64 bits
};

void SHA1Reset(SHA1Context* context);
void SHA1Input(SHA1Context* context, const uint8_t* bytes, uint32_t length);
// False when the context is corrupted; the digest is then not valid.
bool SHA1Result(SHA1Context* context);
// The five digest words as 40 lower-case hex digits and a NUL.
void SHA1_DigestText(const SHA1Context* context, char text[41]);
