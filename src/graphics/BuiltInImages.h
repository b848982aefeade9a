// The runner's own images: entry 0 and the fourteen particle shapes (1-14)
// as 64 x 64 DXT5 DDS files, the frame-statistics overlay's 256 x 128 debug
// font (15) and the default splash picture (16) as a 1024 x 1024 PNG. They
// are drawn in code and encoded the first time each one is asked for.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

constexpr int32_t kBuiltInImageCount = 17;
constexpr int32_t kBuiltInDebugFontImage = 15;
constexpr int32_t kBuiltInSplashImage = 16;

// The file image of entry n (0 <= n < kBuiltInImageCount); empty for an
// entry that has none.
std::span<const uint8_t> BuiltInImage(int32_t n);

// The DXT5 blocks of an RGBA image (rows of width pixels), compressed block by
// block on the calling thread. The library's whole-image call would start a
// team of threads that keep spinning long after their one use.
std::vector<uint8_t> CompressDxt5(const uint8_t* rgba, int width, int height);
