#include "core/Crc32.h"

#include <array>
#include <cstring>

namespace
{
// Eight tables for eight bytes a step: table k advances a byte by k further
// zero bytes, so the eight lookups of a step are independent of each other
// and only one xor chain is carried from step to step. Names are hashed on
// every property access, and a byte-at-a-time loop is one long chain.
constexpr int kSlices = 8;
using CrcTables = std::array<std::array<uint32_t, 256>, kSlices>;

CrcTables BuildTables()
{
    CrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t entry = i;
        for (int bit = 0; bit < 8; ++bit)
            entry = (entry & 1) ? (entry >> 1) ^ 0xEDB88320u : entry >> 1;
        tables[0][i] = entry;
    }
    for (int k = 1; k < kSlices; ++k)
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            const uint32_t previous = tables[k - 1][i];
            tables[k][i] = (previous >> 8) ^ tables[0][previous & 0xFF];
        }
    }
    return tables;
}

const CrcTables& Tables()
{
    static const CrcTables tables = BuildTables();
    return tables;
}

uint32_t LittleEndianWord(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Four bytes in one step: each byte's table is the one for the bytes still
// to follow it, and the whole register shifts out.
uint32_t WordStep(const CrcTables& t, uint32_t crc, const uint8_t* bytes)
{
    const uint32_t mixed = LittleEndianWord(bytes) ^ crc;
    return t[3][mixed & 0xFF] ^ t[2][(mixed >> 8) & 0xFF] ^ t[1][(mixed >> 16) & 0xFF] ^ t[0][mixed >> 24];
}

// Eight bytes a step, then four, then the last few one at a time: names and
// map keys are mostly a few bytes long, and a step over a count of bytes
// known only at run time costs more per byte than each byte's own lookup.
uint32_t Update(uint32_t crc, const uint8_t* bytes, size_t n)
{
    const CrcTables& t = Tables();
    for (; n >= kSlices; n -= kSlices, bytes += kSlices)
    {
        const uint32_t low = LittleEndianWord(bytes) ^ crc;
        const uint32_t high = LittleEndianWord(bytes + 4);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    if (n >= 4)
    {
        crc = WordStep(t, crc, bytes);
        bytes += 4;
        n -= 4;
    }
    for (; n > 0; --n, ++bytes)
        crc = (crc >> 8) ^ t[0][(crc ^ *bytes) & 0xFF];
    return crc;
}
} // namespace

void CRC32_InitTable()
{
    Tables();
}

uint32_t CRC32_String(const char* text)
{
    if (text == nullptr) return 0xFFFFFFFFu;
    return Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

uint32_t CRC32_Buffer(const void* data, int n)
{
    if (n < 1) return 0xFFFFFFFFu;
    return Update(0xFFFFFFFFu, static_cast<const uint8_t*>(data), static_cast<size_t>(n));
}
