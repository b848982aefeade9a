/*
 * Loads BMP files built in memory into TBitmap and reads them back in two ways: Lock exposes the
 * stored rows, while ToPixels32 converts them to 32-bit words, top row first. Files the class
 * cannot hold must be refused and leave no rows behind. The remaining tests cover the loader that
 * wraps raw pixels as a single frame, and bitmaps given a format and size by hand, whose storage
 * appears on Lock.
 */
#include "assets/Bitmap.h"

#include <gtest/gtest.h>

#include "assets/ImageFixtures.h"

namespace {

using fixtures::Bytes;

TEST(BitmapTest, ReadsBmpRowsTopFirstWithPadding) {
  // 3 x 2 at 24 bits: rows of 9 bytes padded to 12 in the file.
  Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  Bytes file = fixtures::EncodeBmp(3, 2, 24, pixels);
  TBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFromMemory(file.data(), file.size()));
  EXPECT_EQ(bitmap.GetWidth(), 3);
  EXPECT_EQ(bitmap.GetHeight(), 2);
  EXPECT_EQ(bitmap.GetFormat(), kBitmap24);
  uint8_t* row1 = nullptr;
  int32_t length = 0;
  bitmap.Lock(1, &row1, &length);
  EXPECT_EQ(length, 12);
  // Row 1 starts with the tenth input byte, which shows that rows count from the top; its length
  // of 12 includes the padding.
  EXPECT_EQ(row1[0], 10);
  std::vector<uint32_t> words;
  ASSERT_TRUE(bitmap.ToPixels32(&words));
  EXPECT_EQ(words[0], 0xFF030201u);
  // Word 5 is the last pixel of row 1: bytes 16, 17, 18 are blue, green, red, and alpha is filled
  // in as 255.
  EXPECT_EQ(words[5], 0xFF121110u);
}

TEST(BitmapTest, EightBitBmpExpandsThroughItsPalette) {
  Bytes palette = {10, 20, 30, 0, 40, 50, 60, 0};
  Bytes file = fixtures::EncodeBmp(2, 1, 8, {1, 7}, palette);  // index 7 lies past the palette
  TBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFromMemory(file.data(), file.size()));
  EXPECT_EQ(bitmap.GetFormat(), kBitmap32);
  std::vector<uint32_t> words;
  ASSERT_TRUE(bitmap.ToPixels32(&words));
  // Index 1 picks 40, 50, 60 (0x28, 0x32, 0x3C, blue first); an index past the palette becomes
  // opaque black.
  EXPECT_EQ(words[0], 0xFF3C3228u);
  EXPECT_EQ(words[1], 0xFF000000u);
}

TEST(BitmapTest, RefusesDataItCannotHold) {
  Bytes good = fixtures::EncodeBmp(4, 4, 32, Bytes(64, 7));
  struct Case {
    const char* name;
    Bytes data;
  };
  Bytes wrongSignature = good;
  wrongSignature[0] = 'X';
  Bytes shortPixels(good.begin(), good.end() - 1);
  Bytes compressed = good;
  // Byte 30 is the header's compression field; below, width sits at 18, height at 22 and the pixel
  // offset at 10.
  compressed[30] = 1;
  Bytes hugeWidth = good;
  fixtures::PutU32(hugeWidth, 18, 0x7FFFFFFF);
  Bytes negativeHeight = good;
  // In the BMP format a negative height marks rows stored top first, a layout this loader refuses.
  fixtures::PutU32(negativeHeight, 22, uint32_t(-4));
  Bytes offsetPastEnd = good;
  fixtures::PutU32(offsetPastEnd, 10, 0xFFFFFFF0u);
  const Case cases[] = {{"signature", wrongSignature}, {"short", shortPixels},  {"compressed", compressed},
                        {"huge width", hugeWidth},       {"negative height", negativeHeight},
                        {"offset", offsetPastEnd},       {"empty", {}}};
  for (const Case& c : cases) {
    TBitmap bitmap;
    EXPECT_FALSE(bitmap.LoadFromMemory(c.data.data(), c.data.size())) << c.name;
    EXPECT_EQ(bitmap.Lock(0, nullptr, nullptr), nullptr) << c.name;
  }
}

TEST(BitmapTest, LoaderHandsOutCopiesOfItsOneFrame) {
  const uint32_t pixels[2] = {0x11223344u, 0x55667788u};
  BitmapLoader* loader = BitmapLoader_Create(pixels, 2, 1);
  EXPECT_FALSE(loader->IsMultiFrame());
  EXPECT_EQ(loader->GetFrameCount(), 1);
  EXPECT_EQ(loader->GetFrame(1), nullptr);
  IBitmap* frame = loader->GetFrame(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetWidth(), 2);
  EXPECT_EQ(frame->GetFormat(), kBitmap32);
  uint8_t* row = frame->Lock(0, nullptr, nullptr);
  EXPECT_EQ(std::memcmp(row, pixels, 8), 0);
  TBitmap copy;
  copy.Assign(frame);
  EXPECT_EQ(std::memcmp(copy.Lock(0, nullptr, nullptr), pixels, 8), 0);
  // The frame is destroyed apart from the loader, so whoever asks for a frame must release it.
  frame->Destroy();
  loader->Destroy();
}

TEST(BitmapTest, LockMakesClearedStorageOfTheRowLength) {
  TBitmap bitmap;
  bitmap.SetFormat(kBitmap24);
  bitmap.SetWidth(5);
  bitmap.SetHeight(2);
  uint8_t* row = nullptr;
  int32_t length = 0;
  uint8_t* first = bitmap.Lock(1, &row, &length);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(length, 15);
  // Lock returns the start of the storage, while the row pointer moves on to the requested row: 5
  // pixels of 3 bytes, unpadded, make 15.
  EXPECT_EQ(row, first + 15);
  EXPECT_EQ(first[29], 0);
}

}  // namespace
