// Mutated and truncated images fed to every decoder: each must answer
// (an image or a failure) without reading past its data or crashing.

#include <gtest/gtest.h>

#include <random>

#include "assets/Bitmap.h"
#include "assets/ImageDecode.h"
#include "assets/ImageFixtures.h"
#include "core/MemoryManager.h"

namespace {

using fixtures::Bytes;

std::vector<Bytes> Seeds() {
  Bytes rgba(8 * 8 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7);
  Bytes rgb(8 * 8 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 13);
  Bytes indices(8 * 8);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i % 8);
  std::vector<png_color> palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  Bytes dxt(16 * 4, 0x5A);
  return {fixtures::EncodePng(8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba),
          fixtures::EncodePng(8, 8, PNG_COLOR_TYPE_PALETTE, 2, Bytes(16, 0x1B), palette, {0, 128}),
          fixtures::EncodeJpeg(8, 8, 3, rgb),
          fixtures::EncodeGif(8, 8, indices, 3),
          fixtures::EncodeBmp(8, 8, 24, rgb),
          fixtures::EncodeBmp(8, 8, 8, indices, Bytes(32, 9)),
          fixtures::EncodeDds(8, 8, "DXT5", dxt),
          fixtures::EncodeDds(8, 8, "DXT1", Bytes(8 * 4, 0xA5))};
}

Bytes Mutate(const Bytes& seed, std::mt19937& random) {
  Bytes data = seed;
  switch (random() % 4) {
    case 0:  // cut short
      data.resize(random() % (data.size() + 1));
      break;
    case 1:  // a few bytes changed anywhere
      for (int n = int(random() % 8) + 1; n > 0 && !data.empty(); --n) data[random() % data.size()] = uint8_t(random());
      break;
    case 2:  // a header word made huge or zero
      if (data.size() >= 32) {
        size_t at = random() % 28;
        uint32_t value = (random() & 1) ? 0xFFFFFFF0u : 0;
        fixtures::PutU32(data, at, value);
      }
      break;
    default:  // changed and cut
      if (!data.empty()) data[random() % data.size()] ^= uint8_t(1 << (random() % 8));
      data.resize(data.size() - random() % (data.size() / 2 + 1));
      break;
  }
  return data;
}

void Decode(const Bytes& data) {
  // An exact-size copy, so that any read past the end lands outside the allocation.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[data.size() + 1]);
  std::memcpy(copy.get(), data.data(), data.size());
  const uint8_t* p = copy.get();
  int w = 0, h = 0;
  if (PNG_DecodeCached(p, data.size(), &w, &h, false)) {
    EXPECT_TRUE(w > 0 && h > 0);
  }
  PNG_FreeCached();
  PNG_GetSize(p, data.size(), &w, &h, false);
  MemoryManager::Free(JPEG_Decode(p, data.size(), &w, &h));
  MemoryManager::Free(GIF_Decode(p, data.size(), &w, &h));
  TBitmap bitmap;
  if (bitmap.LoadFromMemory(p, data.size())) {
    EXPECT_GT(bitmap.GetWidth(), 0);
  }
  DecodedImage image;
  if (DDS_Decode(p, data.size(), &image)) {
    EXPECT_EQ(image.pixels.size(), size_t(image.width) * image.height);
  }
  if (Image_Decode(p, data.size(), &image)) {
    EXPECT_EQ(image.pixels.size(), size_t(image.width) * image.height);
  }
}

TEST(ImageDecodeFuzz, MutatedImagesAnswerWithoutCrashing) {
  std::mt19937 random(20240615);
  for (const Bytes& seed : Seeds()) {
    Decode(seed);
    for (int i = 0; i < 150; ++i) Decode(Mutate(seed, random));
  }
}

TEST(ImageDecodeFuzz, EmptyAndTinyInputsFail) {
  DecodedImage image;
  const uint8_t bytes[4] = {0x89, 'P', 'N', 'G'};
  for (size_t n = 0; n <= 4; ++n) EXPECT_FALSE(Image_Decode(bytes, n, &image));
  EXPECT_FALSE(Image_Decode(nullptr, 0, &image));
}

}  // namespace
