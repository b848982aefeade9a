// MD5 message digest (RFC 1321), in the reference form of its context.
#pragma once

#include <cstdint>

struct MD5Context
{
    uint32_t count[2]; // bits fed so far, low word first
    uint32_t state[4];
    uint8_t buffer[64];
    uint8_t digest[16]; // filled by MD5Final
};

void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const uint8_t* bytes, uint32_t length);
void MD5Final(MD5Context* context);
// The 16 digest bytes as 32 lower-case hex digits and a NUL.
void MD5_DigestText(const MD5Context* context, char text[33]);
