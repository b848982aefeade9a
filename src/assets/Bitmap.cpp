/*
 * Holds images as one memory block laid out like a BMP file without its first two bytes: header,
 * perhaps a palette, then the pixel rows. LoadFromMemory and SetData fill a TBitmap from such a
 * block, and both rely on ReadHeader to check the header and to set the size, format, row length
 * and firstRow_. Lock instead makes an empty block from a size and format set beforehand, and
 * Assign copies another bitmap's block. A TBitmap owns its block and frees it in Clear and in the
 * destructor. BitmapLoader keeps a 32-bit block of its own and hands out copies of it as new
 * bitmaps.
 */
#include "assets/Bitmap.h"

#include <cstring>

#include "assets/ImageDecode.h"
#include "core/MemoryManager.h"

namespace {

constexpr uint32_t kHeaderBytes = 52;  // the BMP file header without "BM", plus the 40-byte information header

uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void WriteU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Bit counts not listed, 0 among them, count as 32, and ReadHeader then measures the rows at 32
// bits too.
int32_t FormatFromBitCount(uint32_t bits) {
  switch (bits) {
    case 1: return kBitmap1;
    case 4: return kBitmap4;
    case 8: return kBitmap8;
    case 15: return kBitmap15;
    case 16: return kBitmap16;
    case 24: return kBitmap24;
    default: return kBitmap32;
  }
}

// A 32-bit storage block of width x height pixels with its header filled.
uint8_t* MakeBlock32(int32_t width, int32_t height, uint32_t* size) {
  *size = kHeaderBytes + uint32_t(width) * uint32_t(height) * 4;
  auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(*size, __FILE__, __LINE__, true));
  // Counted from the start of the block, as ReadHeader(false) expects, and not from the start of a
  // file.
  WriteU32(block + 8, kHeaderBytes);
  WriteU32(block + 12, 40);
  WriteU32(block + 16, uint32_t(width));
  WriteU32(block + 20, uint32_t(height));
  block[24] = 1;
  block[26] = 32;
  return block;
}

}  // namespace

// The length without padding. ReadHeader works out the padded rows of a file by itself.
int32_t Bitmap_RowLength(int32_t format, int32_t width) {
  switch (format) {
    case kBitmap1: return width / 8;
    case kBitmap4: return width / 2;
    case kBitmap8: return width;
    case kBitmap15:
    case kBitmap16: return width * 2;
    case kBitmap24: return width * 3;
    default: return width * 4;
  }
}

TBitmap* TBitmap_Create() { return new TBitmap; }

TBitmap::~TBitmap() { MemoryManager::Free(block_); }

// Runs after each setter and raises the stamp even when the value is the old one. The block is
// left alone, so size and format have to be set before the first Lock, which makes the block from
// them.
void TBitmap::Recompute() {
  ++stamp_;
  rowLength_ = Bitmap_RowLength(format_, width_);
}
void TBitmap::SetWidth(int32_t width) { width_ = width, Recompute(); }
void TBitmap::SetHeight(int32_t height) { height_ = height, Recompute(); }
void TBitmap::SetFormat(int32_t format) { format_ = format, Recompute(); }

// Size, format and row length stay, so a later Lock makes a new block of the same shape. Callers
// that want an empty bitmap set the size to 0 themselves.
void TBitmap::Clear() {
  MemoryManager::Free(block_);
  block_ = nullptr;
  firstRow_ = nullptr;
  blockSize_ = 0;
  ++stamp_;
}

// Makes the block on the first call and afterwards returns the one there is. The row is not
// checked against the height. On a null return neither output is written.
uint8_t* TBitmap::Lock(int32_t row, uint8_t** rowAddress, int32_t* rowLength) {
  if (!block_) {
    if (width_ <= 0 || height_ <= 0 || rowLength_ <= 0) return nullptr;
    blockSize_ = uint32_t(rowLength_) * uint32_t(height_) + kHeaderBytes;
    block_ = static_cast<uint8_t*>(MemoryManager::Alloc(blockSize_, __FILE__, __LINE__, true));
    WriteU32(block_ + 8, kHeaderBytes);
    firstRow_ = block_ + kHeaderBytes;
  }
  if (rowAddress) *rowAddress = firstRow_ + size_t(row) * size_t(rowLength_);
  if (rowLength) *rowLength = rowLength_;
  return firstRow_;
}

// Reads the header of the block; file data count the pixel offset from the
// file's start (two bytes before the block) and pad rows to four bytes.
bool TBitmap::ReadHeader(bool fromFile) {
  if (blockSize_ < kHeaderBytes) return false;
  uint32_t pixelOffset = ReadU32(block_ + 8);
  // Read as signed, so the negative height that BMP uses for rows stored top first is refused
  // below. LoadFromMemory can therefore turn the rows over without asking for their order.
  int32_t width = int32_t(ReadU32(block_ + 16)), height = int32_t(ReadU32(block_ + 20));
  uint32_t bits = uint32_t(block_[26] | block_[27] << 8);
  if (fromFile && (ReadU32(block_ + 12) < 40 || ReadU32(block_ + 28) != 0)) return false;  // compressed: not read
  if (width <= 0 || height <= 0 || uint32_t(width) > kImageMaxEdge || uint32_t(height) > kImageMaxEdge) return false;
  // A file whose pixels start at 54 has them at 52 in the block, right behind the header. An
  // offset below 2 would wrap round here and is refused in the next line.
  uint32_t start = fromFile ? pixelOffset - 2 : pixelOffset;
  if (pixelOffset < 2 || start < kHeaderBytes || start > blockSize_) return false;
  width_ = width;
  height_ = height;
  format_ = fromFile ? FormatFromBitCount(bits) : kBitmap32;
  // 15-bit pixels take up 16 bits each, and a bit count of 0 is taken as 32.
  int32_t bitsPerPixel = format_ == kBitmap15 ? 16 : int32_t(bits ? bits : 32);
  if (format_ == kBitmap32) bitsPerPixel = 32;
  // A 24-bit file row of 5 pixels has 120 bits: (120 + 31) / 32 * 4 gives 16 bytes, 15 of pixels
  // and one of padding.
  rowLength_ = fromFile ? (width * bitsPerPixel + 31) / 32 * 4 : Bitmap_RowLength(format_, width);
  // Compared in 64 bits so that the product can't wrap. The size fields are already set at this
  // point, which is why the callers reset them on failure.
  if (uint64_t(rowLength_) * uint64_t(height) > blockSize_ - start) return false;
  firstRow_ = block_ + start;
  ++stamp_;
  return true;
}

bool TBitmap::LoadFromMemory(const void* data, size_t size) {
  Clear();
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The size is tested before the two letters are read and before 2 is subtracted, and the upper
  // limit keeps the cast to 32 bits exact.
  if (!bytes || size < 2 || bytes[0] != 'B' || bytes[1] != 'M' || size - 2 > UINT32_MAX) return false;
  blockSize_ = uint32_t(size - 2);
  block_ = static_cast<uint8_t*>(MemoryManager::Alloc(blockSize_, __FILE__, __LINE__, false));
  std::memcpy(block_, bytes + 2, blockSize_);
  if (!ReadHeader(true)) {
    Clear();
    width_ = height_ = 0;
    return false;
  }
  // Rows are kept top first.
  std::vector<uint8_t> swap(static_cast<size_t>(rowLength_));
  // Swaps from both ends towards the middle: with 5 rows 0 and 4, then 1 and 3, while row 2 stays
  // where it is.
  for (int32_t i = 0; i < height_ - 1 - i; ++i) {
    uint8_t* a = firstRow_ + size_t(i) * rowLength_;
    uint8_t* b = firstRow_ + size_t(height_ - 1 - i) * rowLength_;
    std::memcpy(swap.data(), a, swap.size());
    std::memcpy(a, b, swap.size());
    std::memcpy(b, swap.data(), swap.size());
  }
  if (format_ != kBitmap8) return true;
  // 8-bit images become 32-bit through their palette (entries blue, green, red, reserved).
  uint32_t paletteStart = 12 + ReadU32(block_ + 12);
  uint32_t paletteEnd = uint32_t(firstRow_ - block_);
  uint32_t entries = paletteEnd > paletteStart ? (paletteEnd - paletteStart) / 4 : 0;
  uint32_t newSize = 0;
  uint8_t* expanded = MakeBlock32(width_, height_, &newSize);
  std::memcpy(expanded, block_, 8);
  auto* out = reinterpret_cast<uint32_t*>(expanded + kHeaderBytes);
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      // An index past the last palette entry gives opaque black, which also keeps the read inside
      // the palette.
      uint32_t index = firstRow_[size_t(y) * rowLength_ + size_t(x)];
      const uint8_t* entry = block_ + paletteStart + index * 4;
      out[size_t(y) * width_ + x] =
          index < entries ? 0xFF000000u | uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0] : 0xFF000000u;
    }
  // The old block can go only now, since the loop reads both the indices and the palette from it.
  MemoryManager::Free(block_);
  block_ = expanded;
  blockSize_ = newSize;
  firstRow_ = block_ + kHeaderBytes;
  format_ = kBitmap32;
  rowLength_ = width_ * 4;
  return true;
}

// Works for 24 and 32 bits only and leaves the output untouched otherwise. Alpha is set to 255
// whatever the fourth byte holds, and stepping by rowLength_ skips the padding of file rows.
bool TBitmap::ToPixels32(std::vector<uint32_t>* out) const {
  if (!firstRow_ || (format_ != kBitmap24 && format_ != kBitmap32)) return false;
  int32_t bytes = format_ == kBitmap24 ? 3 : 4;
  out->resize(size_t(width_) * height_);
  for (int32_t y = 0; y < height_; ++y) {
    const uint8_t* row = firstRow_ + size_t(y) * rowLength_;
    for (int32_t x = 0; x < width_; ++x) {
      const uint8_t* p = row + x * bytes;
      (*out)[size_t(y) * width_ + x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  }
  return true;
}

void TBitmap::Assign(IBitmap* other) {
  Clear();
  if (!other) return;
  width_ = other->GetWidth();
  height_ = other->GetHeight();
  auto* source = dynamic_cast<TBitmap*>(other);
  // Another kind of bitmap, or one without a block, passes on its size but no pixels.
  if (!source || !source->block_) {
    ++stamp_;
    return;
  }
  blockSize_ = source->blockSize_;
  block_ = static_cast<uint8_t*>(MemoryManager::Alloc(blockSize_, __FILE__, __LINE__, false));
  std::memcpy(block_, source->block_, blockSize_);
  format_ = source->format_;
  rowLength_ = source->rowLength_;
  // The first row lies at the same distance from the start of the copy as in the source, which
  // need not be kHeaderBytes for a block loaded from a file.
  firstRow_ = block_ + (source->firstRow_ - source->block_);
  ++stamp_;
}

// Takes over the block, which must come from MemoryManager: it is freed with the bitmap, or at
// once when its header is refused.
void TBitmap::SetData(uint8_t* block, uint32_t size) {
  Clear();
  block_ = block;
  blockSize_ = size;
  if (!ReadHeader(false)) {
    Clear();
    width_ = height_ = 0;
  }
}

BitmapLoader* BitmapLoader_Create(const void* pixels, int32_t width, int32_t height) {
  auto* loader = new BitmapLoader;
  // Bad input still gives a loader, not null, but no block is made for it.
  if (width <= 0 || height <= 0 || !pixels) return loader;
  loader->block_ = MakeBlock32(width, height, &loader->blockSize_);
  std::memcpy(loader->block_ + kHeaderBytes, pixels, size_t(width) * height * 4);
  loader->frames_ = 1;
  return loader;
}

BitmapLoader::~BitmapLoader() { MemoryManager::Free(block_); }

// The bitmap frees the block it is given, so it gets a copy and the loader's own block stays whole
// for the next call. The index is only checked against the range and doesn't choose among
// pictures.
IBitmap* BitmapLoader::GetFrame(int32_t index) {
  if (index < 0 || index >= frames_) return nullptr;
  auto* copy = static_cast<uint8_t*>(MemoryManager::Alloc(blockSize_, __FILE__, __LINE__, false));
  std::memcpy(copy, block_, blockSize_);
  TBitmap* bitmap = TBitmap_Create();
  bitmap->SetData(copy, blockSize_);
  return bitmap;
}
