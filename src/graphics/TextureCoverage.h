// Which parts of a texture can show anything when blended. A texture made
// from a decoded image is cut into cells of kTextureCoverageCell texels
// square; a cell counts as covered when a texel in it, or one texel beyond it
// (filtering reads that far, across the texture's edges when it repeats),
// has any alpha. Drawing the uncovered cells of a sparse image, such as a
// star layer, blends nothing and still costs the whole fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kTextureCoverageCell = 16;

class TextureCoverage
{
  public:
    // Reads width x height 32-bit pixels with alpha in each word's top byte,
    // rows `stride` bytes apart.
    void Measure(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride);
    // After the texture's pixels changed some other way: nothing is known.
    void Forget();

    bool Known() const { return !cells_.empty(); }
    uint32_t Columns() const { return columns_; }
    uint32_t Rows() const { return rows_; }
    bool Covered(uint32_t column, uint32_t row) const { return cells_[size_t(row) * columns_ + column] != 0; }

  private:
    uint32_t columns_ = 0;
    uint32_t rows_ = 0;
    std::vector<uint8_t> cells_;
};
