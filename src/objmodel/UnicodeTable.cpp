/*
 * Finds the category and case mappings of a code point in the generated tables.
 */
#include "objmodel/UnicodeTable.h"

namespace
{

// The marker is tested before the addition, because kNoMapping plus a code point would be a large
// negative number instead of -1.
int32_t Mapped(uint32_t codePoint, int32_t offset)
{
    return offset == unicode_data::kNoMapping ? -1 : static_cast<int32_t>(codePoint) + offset;
}

} // namespace

UnicodeCharRecord Unicode_GetCharRecord(uint32_t codePoint)
{
    using namespace unicode_data;
    const uint32_t high = codePoint >> 8;
    const Class& entry =
        high < kBlockCount
            ? kClasses[kClassOfEntry[uint32_t(kBlockOfHighBits[high]) * 256 + (codePoint & 0xFF)]]
            : kClasses[0];
    if (high >= kBlockCount) return {entry.category, -1, -1, -1};
    return {entry.category, Mapped(codePoint, entry.upperOffset), Mapped(codePoint, entry.lowerOffset),
            Mapped(codePoint, entry.titleOffset)};
}
