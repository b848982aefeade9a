#include "graphics/TextureCoverage.h"

#include <cstring>

namespace
{

constexpr uint64_t kAlphaOfTwoTexels = 0xFF000000FF000000ull;

bool HasAlpha(const uint8_t* row, uint32_t x)
{
    return row[size_t(x) * 4 + 3] != 0;
}

// Whether any of `count` texels from `texels` has alpha: two texels a word,
// ORed together before one test, so a row costs a few instructions a group.
bool AnyAlpha(const uint8_t* texels, uint32_t count)
{
    uint64_t any = 0;
    uint32_t x = 0;
    for (; x + 2 <= count; x += 2)
    {
        uint64_t pair;
        std::memcpy(&pair, texels + size_t(x) * 4, sizeof pair);
        any |= pair;
    }
    if ((any & kAlphaOfTwoTexels) != 0) return true;
    return x < count && HasAlpha(texels, x);
}

// For one texel row, per cell column: any alpha in the column's texels or in
// the texel just beyond each side of them, wrapping at the row's ends as a
// repeating texture's filter does.
void CoverRow(const uint8_t* row, uint32_t width, uint32_t columns, uint8_t* covered)
{
    for (uint32_t column = 0; column < columns; ++column)
    {
        const uint32_t first = column * kTextureCoverageCell;
        const uint32_t end = first + kTextureCoverageCell < width ? first + kTextureCoverageCell : width;
        const uint32_t before = first == 0 ? width - 1 : first - 1;
        const uint32_t after = end == width ? 0 : end;
        covered[column] =
            AnyAlpha(row + size_t(first) * 4, end - first) || HasAlpha(row, before) || HasAlpha(row, after);
    }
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
