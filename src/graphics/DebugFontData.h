#pragma once
// The debug font's image and glyph table, generated at build time from a
// freely licensed face (tools/debugfont): a 256 x 128 coverage image, one
// byte a pixel, rows top first, and {x, y, width, height} of characters
// 32-136 in it.

#include <cstdint>

constexpr int32_t kDebugFontImageWidth = 256;
constexpr int32_t kDebugFontImageHeight = 128;
constexpr int32_t kDebugFontFirst = 32;
constexpr int32_t kDebugFontLast = 136;
constexpr int32_t kDebugFontGlyphCount = kDebugFontLast - kDebugFontFirst + 1;

extern const uint8_t kDebugFontCoverage[kDebugFontImageWidth * kDebugFontImageHeight];
extern const uint8_t kDebugFontGlyphs[kDebugFontGlyphCount][4];
