#include "core/Crc32.h"

#include <array>

namespace
{
using CrcTable = std::array<uint32_t, 256>;

CrcTable BuildTable()
{
    CrcTable table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t entry = i;
        for (int bit = 0; bit < 8; ++bit)
            entry = (entry & 1) ? (entry >> 1) ^ 0xEDB88320u : entry >> 1;
        table[i] = entry;
    }
    return table;
}

const CrcTable& Table()
{
    static const CrcTable table = BuildTable();
    return table;
}

uint32_t Step(const CrcTable& table, uint32_t crc, uint8_t byte)
{
    return (crc >> 8) ^ table[(crc ^ byte) & 0xFF];
}
} // namespace

void CRC32_InitTable()
{
    Table();
}

uint32_t CRC32_String(const char* text)
{
    uint32_t crc = 0xFFFFFFFFu;
    if (text == nullptr) return crc;
    const CrcTable& table = Table();
    for (const char* p = text; *p != '\0'; ++p)
        crc = Step(table, crc, static_cast<uint8_t>(*p));
    return crc;
}

uint32_t CRC32_Buffer(const void* data, int n)
{
    uint32_t crc = 0xFFFFFFFFu;
    const CrcTable& table = Table();
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int i = 0; i < n; ++i)
        crc = Step(table, crc, bytes[i]);
    return crc;
}
