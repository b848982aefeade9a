// The Unicode character table: per code point its general category and its
// simple case mappings (Unicode 8.0). A two-stage index (the high bits pick a
// block of 256 entries, the low byte the entry) leads to a record shared by
// every character of the same class. The data is generated at build time
// from tools/unicode/CharacterData.txt.
#pragma once

#include <cstdint>

// General categories in the table's numbering.
enum UnicodeCategory : uint16_t
{
    UNICODE_CN,
    UNICODE_LU,
    UNICODE_LL,
    UNICODE_LT,
    UNICODE_LM,
    UNICODE_LO,
    UNICODE_MN,
    UNICODE_MC,
    UNICODE_ME,
    UNICODE_ND,
    UNICODE_NL,
    UNICODE_NO,
    UNICODE_PC,
    UNICODE_PD,
    UNICODE_PS,
    UNICODE_PE,
    UNICODE_PI,
    UNICODE_PF,
    UNICODE_PO,
    UNICODE_SM,
    UNICODE_SC,
    UNICODE_SK,
    UNICODE_SO,
    UNICODE_ZS,
    UNICODE_ZL,
    UNICODE_ZP,
    UNICODE_CC,
    UNICODE_CF,
    UNICODE_CS,
    UNICODE_CO,
};

struct UnicodeCharRecord
{
    uint16_t category;
    // Simple mappings as code points; -1 when the character has none.
    int32_t upper;
    int32_t lower;
    int32_t title;
};

// The record of a code point; a code point above U+10FFFF reads the first
// record (unassigned, no mappings). Mappings are stored as offsets and come
// back as code points here.
UnicodeCharRecord Unicode_GetCharRecord(uint32_t codePoint);

// The generated data (UnicodeTableData.cpp in the build folder).
namespace unicode_data
{
constexpr uint32_t kBlockCount = 0x1100; // 0x110000 / 256
struct Class
{
    uint16_t category;
    // Offsets to the mapped code points; kNoMapping when there is none.
    int32_t upperOffset;
    int32_t lowerOffset;
    int32_t titleOffset;
};
constexpr int32_t kNoMapping = INT32_MIN;
extern const Class kClasses[];
extern const uint16_t kBlockOfHighBits[kBlockCount];
extern const uint16_t kClassOfEntry[]; // blocks of 256 entries
} // namespace unicode_data
