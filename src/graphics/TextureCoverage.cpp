#include "graphics/TextureCoverage.h"

#include <algorithm>

namespace
{

struct CoveragePixels
{
    const uint8_t* pixels;
    uint32_t width;
    uint32_t height;
    uint32_t stride;

    // Texel coordinates one step outside the texture wrap to its far side.
    static uint32_t Wrapped(int64_t at, uint32_t size)
    {
        return uint32_t(at < 0 ? at + size : at >= int64_t(size) ? at - size : at);
    }
    bool HasAlpha(int64_t x, int64_t y) const
    {
        return pixels[size_t(Wrapped(y, height)) * stride + size_t(Wrapped(x, width)) * 4 + 3] != 0;
    }
    // Any alpha in the cell's texels or the ring one texel around them.
    bool AnyAround(uint32_t column, uint32_t row) const
    {
        const int64_t left = int64_t(column) * kTextureCoverageCell - 1,
                      top = int64_t(row) * kTextureCoverageCell - 1;
        const int64_t right = std::min<int64_t>(left + kTextureCoverageCell + 1, width),
                      bottom = std::min<int64_t>(top + kTextureCoverageCell + 1, height);
        for (int64_t y = top; y <= bottom; ++y)
            for (int64_t x = left; x <= right; ++x)
                if (HasAlpha(x, y)) return true;
        return false;
    }
};

} // namespace

void TextureCoverage::Measure(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride)
{
    Forget();
    if (pixels == nullptr || width == 0 || height == 0) return;
    const CoveragePixels image{pixels, width, height, stride};
    columns_ = (width + kTextureCoverageCell - 1) / kTextureCoverageCell;
    rows_ = (height + kTextureCoverageCell - 1) / kTextureCoverageCell;
    cells_.resize(size_t(columns_) * rows_);
    for (uint32_t row = 0; row < rows_; ++row)
        for (uint32_t column = 0; column < columns_; ++column)
            cells_[size_t(row) * columns_ + column] = image.AnyAround(column, row) ? 1 : 0;
}

void TextureCoverage::Forget()
{
    columns_ = rows_ = 0;
    std::vector<uint8_t>().swap(cells_);
}
