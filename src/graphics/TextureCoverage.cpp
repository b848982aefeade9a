#include "graphics/TextureCoverage.h"

#include <cstring>

namespace
{

constexpr uint64_t kAlphaOfTwoTexels = 0xFF000000FF000000ull;
constexpr size_t kColumnBytes = size_t{kTextureCoverageCell} * 4;

uint8_t HasAlpha(const uint8_t* row, uint32_t x)
{
    return row[size_t(x) * 4 + 3] != 0;
}

// Whether any texel of a whole cell column has alpha: two texels a word, ORed
// together before one test. The count is fixed, so the loop unrolls fully,
// which spares the checked build a compare and a pointer check a word.
uint8_t AnyAlphaInColumn(const uint8_t* texels)
{
    uint64_t any = 0;
#pragma GCC unroll 8
    for (size_t at = 0; at < kColumnBytes; at += sizeof any)
    {
        uint64_t pair;
        std::memcpy(&pair, texels + at, sizeof pair);
        any |= pair;
    }
    return (any & kAlphaOfTwoTexels) != 0;
}

// The same for the last, narrower column of a row whose width is no multiple of a cell.
uint8_t AnyAlphaInPart(const uint8_t* texels, uint32_t count)
{
    uint8_t any = 0;
    for (uint32_t x = 0; x < count; ++x)
        any |= HasAlpha(texels, x);
    return any;
}

// For one texel row, per cell column: any alpha in the column's texels or in
// the texel just beyond each side of them, wrapping at the row's ends as a
// repeating texture's filter does.
void CoverRow(const uint8_t* row, uint32_t width, uint32_t columns, uint8_t* covered)
{
    const uint32_t whole = width / kTextureCoverageCell;
    for (uint32_t column = 0; column < whole; ++column)
        covered[column] = AnyAlphaInColumn(row + column * kColumnBytes);
    if (whole < columns)
        covered[whole] = AnyAlphaInPart(row + whole * kColumnBytes, width % kTextureCoverageCell);
    // Every column but the last is followed by a whole one, so the texels
    // beside each column are its neighbours' first and last.
    covered[0] |= HasAlpha(row, width - 1);
    for (uint32_t column = 1; column < columns; ++column)
        covered[column] |= HasAlpha(row, column * kTextureCoverageCell - 1);
    for (uint32_t column = 0; column + 1 < columns; ++column)
        covered[column] |= HasAlpha(row, (column + 1) * kTextureCoverageCell);
    covered[columns - 1] |= HasAlpha(row, 0);
}

void OrInto(uint8_t* cells, const uint8_t* covered, uint32_t columns)
{
    for (uint32_t column = 0; column < columns; ++column)
        cells[column] |= covered[column];
}

} // namespace

void TextureCoverage::Measure(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride)
{
    Forget();
    if (pixels == nullptr || width == 0 || height == 0) return;
    columns_ = (width + kTextureCoverageCell - 1) / kTextureCoverageCell;
    rows_ = (height + kTextureCoverageCell - 1) / kTextureCoverageCell;
    cells_.resize(size_t(columns_) * rows_);
    std::vector<uint8_t> covered(columns_);
    // Each texel row counts for its own cell row and, as the ring the filter
    // reads, for the cell row above when it is a cell row's first and the one
    // below when it is its last; the ends wrap to the far side.
    for (uint32_t y = 0; y < height; ++y)
    {
        CoverRow(pixels + size_t(y) * stride, width, columns_, covered.data());
        const uint32_t row = y / kTextureCoverageCell;
        OrInto(&cells_[size_t(row) * columns_], covered.data(), columns_);
        if (y % kTextureCoverageCell == 0)
            OrInto(&cells_[size_t(row == 0 ? rows_ - 1 : row - 1) * columns_], covered.data(), columns_);
        if (y % kTextureCoverageCell == kTextureCoverageCell - 1 || y == height - 1)
            OrInto(&cells_[size_t(row + 1 == rows_ ? 0 : row + 1) * columns_], covered.data(), columns_);
    }
}

void TextureCoverage::Forget()
{
    columns_ = rows_ = 0;
    std::vector<uint8_t>().swap(cells_);
}
