/*
 * Keeps images in memory blocks laid out as a BMP file without its leading "BM", and edits 32-bit
 * pixel arrays taken from them. TBitmap fills its block from file data, from a ready-made block,
 * or empty on the first Lock; ReadHeader checks the first two cases and finds the rows.
 * BitmapLoader holds one such block and hands out copies of it as new bitmaps. CBitmap32 reads an
 * IBitmap through Lock into its own array of ARGB words, top row first, where colour keying, edge
 * softening, alpha masks and resizing work. Blocks and pixel arrays come from MemoryManager, and
 * the object that holds one frees it.
 */
#include "graphics/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/MemoryManager.h"
#include "data/Stream.h"
#include "graphics/ImageDecode.h"

namespace
{

// Each header field sits two bytes lower here than in a BMP file: pixel offset at 8, information
// header size at 12, width at 16, height at 20, bit count at 26, compression at 28.
constexpr uint32_t kHeaderBytes = 52; // the BMP file header without "BM", plus the 40-byte information header

// Puts the bytes together low byte first, so the result does not depend on the byte order of the
// machine.
uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void WriteU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// A depth not listed counts as 32-bit, and ReadHeader then also measures the rows with 32 bits a
// pixel.
int32_t FormatFromBitCount(uint32_t bits)
{
    switch (bits)
    {
    case 1:
        return kBitmap1;
    case 4:
        return kBitmap4;
    case 8:
        return kBitmap8;
    case 15:
        return kBitmap15;
    case 16:
        return kBitmap16;
    case 24:
        return kBitmap24;
    default:
        return kBitmap32;
    }
}

// A 32-bit storage block of width x height pixels with its header filled.
uint8_t* MakeBlock32(int32_t width, int32_t height, uint32_t* size)
{
    *size = kHeaderBytes + uint32_t(width) * uint32_t(height) * 4;
    auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(*size, __FILE__, __LINE__, true));
    // Counted from the start of the block, not of a file, which is how ReadHeader(false) takes it.
    WriteU32(block + 8, kHeaderBytes);
    WriteU32(block + 12, 40);
    WriteU32(block + 16, uint32_t(width));
    WriteU32(block + 20, uint32_t(height));
    // One plane and 32 bits a pixel, each the low byte of a 16-bit field.
    block[24] = 1;
    block[26] = 32;
    return block;
}

} // namespace

// Rows are counted without padding: a 24-bit row of 5 pixels takes 15 bytes here, while the same
// row in a BMP file takes 16.
int32_t Bitmap_RowLength(int32_t format, int32_t width)
{
    switch (format)
    {
    case kBitmap1:
        return width / 8;
    case kBitmap4:
        return width / 2;
    case kBitmap8:
        return width;
    case kBitmap15:
    case kBitmap16:
        return width * 2;
    case kBitmap24:
        return width * 3;
    default:
        return width * 4;
    }
}

TBitmap* TBitmap_Create()
{
    return new TBitmap;
}

TBitmap::~TBitmap()
{
    MemoryManager::Free(block_);
}

// Changes only the fields. A block that already exists keeps its size, so width, height and format
// have to be set before the first Lock.
void TBitmap::Recompute()
{
    rowLength_ = Bitmap_RowLength(format_, width_);
}
void TBitmap::SetWidth(int32_t width)
{
    width_ = width, Recompute();
}
void TBitmap::SetHeight(int32_t height)
{
    height_ = height, Recompute();
}
void TBitmap::SetFormat(int32_t format)
{
    format_ = format, Recompute();
}

// Width, height, format and row length stay as they were; callers that reject an image set the
// width and height to zero themselves.
void TBitmap::Clear()
{
    MemoryManager::Free(block_);
    block_ = nullptr;
    firstRow_ = nullptr;
    blockSize_ = 0;
}

// The block is made on the first call, from the size and format set by then. The return value is
// the first row whatever row was asked for, and serves as the token for Unlock; the address of the
// asked row comes back through rowAddress. The row number is not checked. Without a block and with
// an empty size the result is null and the out parameters stay untouched.
uint8_t* TBitmap::Lock(int32_t row, uint8_t** rowAddress, int32_t* rowLength)
{
    if (!block_)
    {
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
bool TBitmap::ReadHeader(bool fromFile)
{
    if (blockSize_ < kHeaderBytes) return false;
    uint32_t pixelOffset = ReadU32(block_ + 8);
    int32_t width = int32_t(ReadU32(block_ + 16)), height = int32_t(ReadU32(block_ + 20));
    uint32_t bits = uint32_t(block_[26] | block_[27] << 8);
    if (fromFile && (ReadU32(block_ + 12) < 40 || ReadU32(block_ + 28) != 0))
        return false; // compressed: not read
    // Files stored top row first have a negative height and are refused here. The edge limit is
    // tested before the row arithmetic below uses the width.
    if (width <= 0 || height <= 0 || uint32_t(width) > kImageMaxEdge || uint32_t(height) > kImageMaxEdge)
        return false;
    uint32_t start = fromFile ? pixelOffset - 2 : pixelOffset;
    // A pixel offset below 2 would have wrapped in the subtraction above, so it is refused before
    // start is used.
    if (pixelOffset < 2 || start < kHeaderBytes || start > blockSize_) return false;
    // The fields are overwritten before the last checks have passed, so after a false result the
    // caller must clear the bitmap and zero its size.
    width_ = width;
    height_ = height;
    format_ = fromFile ? FormatFromBitCount(bits) : kBitmap32;
    int32_t bitsPerPixel = format_ == kBitmap15 ? 16 : int32_t(bits ? bits : 32);
    if (format_ == kBitmap32) bitsPerPixel = 32;
    // File rows are rounded up to 32 bits: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 gives
    // 4 words, so 16 bytes.
    rowLength_ = fromFile ? (width * bitsPerPixel + 31) / 32 * 4 : Bitmap_RowLength(format_, width);
    // Multiplied in 64 bits so that a large header size cannot wrap round and pass the test.
    if (uint64_t(rowLength_) * uint64_t(height) > blockSize_ - start) return false;
    // An 8-bit image is all palette indices: without room for one entry
    // between the headers and the rows it has no colours at all.
    uint64_t paletteStart = 12 + uint64_t(ReadU32(block_ + 12));
    if (fromFile && format_ == kBitmap8 && start < paletteStart + 4) return false;
    firstRow_ = block_ + start;
    return true;
}

bool TBitmap::LoadFromMemory(const void* data, size_t size)
{
    Clear();
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < 2 || bytes[0] != 'B' || bytes[1] != 'M' || size - 2 > UINT32_MAX) return false;
    blockSize_ = uint32_t(size - 2);
    block_ = static_cast<uint8_t*>(MemoryManager::Alloc(blockSize_, __FILE__, __LINE__, false));
    if (block_ != nullptr) std::memcpy(block_, bytes + 2, blockSize_); // no block for "BM" alone
    // ReadHeader tests the block size before it reads a byte, which also covers the case where no
    // block exists.
    if (!ReadHeader(true))
    {
        Clear();
        width_ = height_ = 0;
        return false;
    }
    // Rows are kept top first.
    std::vector<uint8_t> swap(static_cast<size_t>(rowLength_));
    // Files store the bottom row first, so rows are swapped from both ends inwards. With 5 rows, 0
    // and 4 then 1 and 3 change places and row 2 stays.
    for (int32_t i = 0; i < height_ - 1 - i; ++i)
    {
        uint8_t* a = firstRow_ + size_t(i) * rowLength_;
        uint8_t* b = firstRow_ + size_t(height_ - 1 - i) * rowLength_;
        std::memcpy(swap.data(), a, swap.size());
        std::memcpy(a, b, swap.size());
        std::memcpy(b, swap.data(), swap.size());
    }
    // The other formats keep the file's block and its row padding, so readers must step by
    // rowLength_ and not by the width.
    if (format_ != kBitmap8) return true;
    // 8-bit images become 32-bit through their palette (entries blue, green, red, reserved).
    uint32_t paletteStart = 12 + ReadU32(block_ + 12);
    uint32_t paletteEnd = uint32_t(firstRow_ - block_);
    // The palette fills the space between the information header and the rows. With a 40-byte
    // header and rows at 1076 in the block, (1076 - 52) / 4 gives 256 entries.
    uint32_t entries = paletteEnd > paletteStart ? (paletteEnd - paletteStart) / 4 : 0;
    uint32_t newSize = 0;
    uint8_t* expanded = MakeBlock32(width_, height_, &newSize);
    // Stops at 8 bytes, since the pixel offset and the fields MakeBlock32 wrote for the 32-bit
    // image follow.
    std::memcpy(expanded, block_, 8);
    auto* out = reinterpret_cast<uint32_t*>(expanded + kHeaderBytes);
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
        {
            uint32_t index = firstRow_[size_t(y) * rowLength_ + size_t(x)];
            const uint8_t* entry = block_ + paletteStart + index * 4;
            // An index past the palette gives opaque black; its entry address is then never read.
            out[size_t(y) * width_ + x] =
                index < entries ? 0xFF000000u | uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0]
                                : 0xFF000000u;
        }
    // The old block can go only now, as both the indices and the palette were read from it.
    MemoryManager::Free(block_);
    block_ = expanded;
    blockSize_ = newSize;
    firstRow_ = block_ + kHeaderBytes;
    format_ = kBitmap32;
    rowLength_ = width_ * 4;
    return true;
}

void TBitmap::LoadFromStream(CStream* stream)
{
    Clear();
    // A stream positioned at its end counts as empty. From any other position the data are still
    // read from the start of its memory.
    if (!stream || stream->GetPosition() == stream->GetSize() || stream->GetSize() < 0) return;
    LoadFromMemory(stream->GetMemory(), size_t(stream->GetSize()));
}

// Takes 24-bit and 32-bit images only. The result has no row padding and is fully opaque: the
// fourth byte of a 32-bit pixel is ignored.
bool TBitmap::ToPixels32(std::vector<uint32_t>* out) const
{
    if (!firstRow_ || (format_ != kBitmap24 && format_ != kBitmap32)) return false;
    int32_t bytes = format_ == kBitmap24 ? 3 : 4;
    out->resize(size_t(width_) * height_);
    for (int32_t y = 0; y < height_; ++y)
    {
        const uint8_t* row = firstRow_ + size_t(y) * rowLength_;
        for (int32_t x = 0; x < width_; ++x)
        {
            const uint8_t* p = row + x * bytes;
            (*out)[size_t(y) * width_ + x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }
    return true;
}

void TBitmap::Assign(IBitmap* other)
{
    Clear();
    if (!other) return;
    width_ = other->GetWidth();
    height_ = other->GetHeight();
    auto* source = dynamic_cast<TBitmap*>(other);
    // From a source that is no TBitmap, or has no block yet, only the width and height are taken.
    if (!source || !source->block_) return;
    blockSize_ = source->blockSize_;
    block_ = static_cast<uint8_t*>(MemoryManager::Alloc(blockSize_, __FILE__, __LINE__, false));
    std::memcpy(block_, source->block_, blockSize_);
    // Copied from the fields and not read again with ReadHeader, because a block made by Lock has
    // only its pixel offset filled in.
    format_ = source->format_;
    rowLength_ = source->rowLength_;
    // The first row is carried over as a distance, since the source's pointer leads into the
    // source's block.
    firstRow_ = block_ + (source->firstRow_ - source->block_);
}

// Takes over the block, which must come from MemoryManager: it is freed here when its header is
// refused, otherwise with the bitmap.
void TBitmap::SetData(uint8_t* block, uint32_t size)
{
    Clear();
    block_ = block;
    blockSize_ = size;
    if (!ReadHeader(false))
    {
        Clear();
        width_ = height_ = 0;
    }
}

// Returns a loader even for an empty size or null pixels, but then without a block. The pixels
// must be width x height words of 32 bits with no gaps between rows.
BitmapLoader* BitmapLoader_Create(const void* pixels, int32_t width, int32_t height)
{
    auto* loader = new BitmapLoader;
    if (width <= 0 || height <= 0 || !pixels) return loader;
    loader->block_ = MakeBlock32(width, height, &loader->blockSize_);
    std::memcpy(loader->block_ + kHeaderBytes, pixels, size_t(width) * height * 4);
    loader->frames_ = 1;
    return loader;
}

BitmapLoader::~BitmapLoader()
{
    MemoryManager::Free(block_);
}

// Each call makes a new bitmap with its own copy of the block, so a frame stays usable after the
// loader is gone.
IBitmap* BitmapLoader::GetFrame(int32_t index)
{
    if (index < 0 || index >= frames_) return nullptr;
    auto* copy = static_cast<uint8_t*>(MemoryManager::Alloc(blockSize_, __FILE__, __LINE__, false));
    std::memcpy(copy, block_, blockSize_);
    TBitmap* bitmap = TBitmap_Create();
    bitmap->SetData(copy, blockSize_);
    return bitmap;
}

// Mixes the three low bytes separately and leaves the top byte zero. Halves go to the even number
// in the default rounding mode: 0 and 255 at 0.5 give 127.5, so 128. t must lie within 0 to 1, or
// a channel could spill into its neighbours.
uint32_t Colour_MergeBGR(uint32_t colour1, uint32_t colour2, double t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        double a = double((colour1 >> shift) & 255), b = double((colour2 >> shift) & 255);
        out |= uint32_t(std::nearbyint(a * (1.0 - t) + b * t)) << shift;
    }
    return out;
}

namespace
{

// A script colour (red in the low byte) as an opaque ARGB word.
uint32_t OpaqueWord(uint32_t colour)
{
    return 0xFF000000u | (colour & 255) << 16 | (colour & 0xFF00) | (colour >> 16 & 255);
}

// Kinds 0 and 1 run across and down and stop short of 1: a width of 4 gives 0, 0.25, 0.5, 0.75.
// The others start at 0 on the edges and rise towards the middle: kind 4 at width 5 gives 0, 0.4,
// 0.8, 0.4, 0. The caller deals with kind 3 and unknown kinds, so the default case is kind 5.
double GradientT(int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h)
{
    switch (kind)
    {
    case 0:
        return double(x) / w;
    case 1:
        return double(y) / h;
    case 2:
        return std::min({x, w - 1 - x, y, h - 1 - y}) / (std::min(w, h) * 0.5);
    case 4:
        return std::min(x, w - 1 - x) / (w * 0.5);
    default:
        return std::min(y, h - 1 - y) / (h * 0.5);
    }
}

} // namespace

// Does not free earlier pixels, so it may be called only on an object that holds none. The size is
// in bytes.
void CBitmap32::Make(int32_t w, int32_t h)
{
    valid_ = true;
    width_ = w;
    height_ = h;
    data_.size = w * h * 4;
    data_.pixels =
        static_cast<uint32_t*>(MemoryManager::Alloc(uint32_t(data_.size), __FILE__, __LINE__, true));
}

CBitmap32::~CBitmap32()
{
    MemoryManager::Free(data_.pixels);
}

CBitmap32::CBitmap32(const CBitmap32& other)
{
    Assign(other);
}

CBitmap32::CBitmap32(const CBitmap32& source, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // A rectangle that is not wholly inside the source is not clipped; no pixels are made at all.
    if (!source.valid_ || x < 0 || y < 0 || w < 1 || h < 1 || source.width_ < x + w || source.height_ < y + h)
        return;
    Make(w, h);
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(&At(0, row), &source.At(x, y + row), size_t(w) * 4);
}

CBitmap32::CBitmap32(int32_t w, int32_t h, uint32_t colour)
{
    Make(std::max(w, 1), std::max(h, 1));
    std::fill_n(data_.pixels, size_t(width_) * height_, OpaqueWord(colour));
}

CBitmap32::CBitmap32(IBitmap* bitmap, bool transparent, bool smooth)
{
    FromBitmap(bitmap, false, transparent, smooth);
}

// With keepAlpha the pixels are copied unchanged and only a 32-bit bitmap is accepted; without it
// 24-bit ones are accepted too and every pixel starts opaque.
CBitmap32::CBitmap32(IBitmap* bitmap, bool transparent, bool smooth, bool keepAlpha)
{
    FromBitmap(bitmap, keepAlpha, transparent, smooth);
}

CBitmap32::CBitmap32(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind)
{
    Make(std::max(w, 1), std::max(h, 1));
    // The loops and divisions below need the size as raised to at least 1, not the one passed in.
    w = width_, h = height_;
    if (kind < 0 || kind > 5)
    {
        std::fill_n(data_.pixels, size_t(w) * h, 0xFF000000u);
        return;
    }
    if (kind != 3)
    {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                At(x, y) = OpaqueWord(Colour_MergeBGR(colour1, colour2, GradientT(kind, x, y, w, h)));
        return;
    }
    // Ellipse: ever smaller rings, each drawn over the last, from colour 1 outside.
    std::fill_n(data_.pixels, size_t(w) * h, OpaqueWord(colour1));
    double half = std::min(w, h) * 0.5;
    // Because i stays below half the shorter side, both radii stay above zero. An 8 x 4 image gets
    // two rings: radii 4 and 2 in colour 1, then 3 and 1 halfway to colour 2.
    for (int32_t i = 0; i < half; ++i)
    {
        uint32_t word = OpaqueWord(Colour_MergeBGR(colour1, colour2, i / half));
        double rx = (w - 2.0 * i) / 2, ry = (h - 2.0 * i) / 2;
        for (int32_t y = i; y < h - i; ++y)
            for (int32_t x = i; x < w - i; ++x)
            {
                double dx = x - w / 2.0, dy = y - h / 2.0;
                if (dx * dx / (rx * rx) + dy * dy / (ry * ry) <= 1.0) At(x, y) = word;
            }
    }
}

void CBitmap32::FromBitmap(IBitmap* bitmap, bool raw, bool transparent, bool smooth)
{
    if (!bitmap) return;
    int32_t format = bitmap->GetFormat(), w = bitmap->GetWidth(), h = bitmap->GetHeight();
    // Returning before Make leaves the object without pixels. The raw copy below moves four bytes
    // a pixel, hence the demand for a 32-bit format.
    if ((format != kBitmap32 && (raw || format != kBitmap24)) || w < 1 || h < 1) return;
    uint8_t* row = nullptr;
    int32_t rowLength = 0;
    uint8_t* token = bitmap->Lock(0, &row, &rowLength);
    if (!token) return;
    Make(w, h);
    int32_t bytes = format == kBitmap24 ? 3 : 4;
    for (int32_t y = 0; y < h; ++y, row += rowLength)
    {
        if (raw)
        {
            std::memcpy(&At(0, y), row, size_t(w) * 4);
            continue;
        }
        for (int32_t x = 0; x < w; ++x)
        {
            const uint8_t* p = row + x * bytes;
            At(x, y) = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }
    bitmap->Unlock(token);
    if (!transparent) return;
    // Keying comes first, as softening looks for the transparent pixels it leaves.
    KeyOutCornerColour();
    if (smooth) SoftenEdges();
}

void CBitmap32::Assign(const CBitmap32& other)
{
    // Assigning an object to itself would otherwise free the pixels about to be copied.
    if (&other == this) return;
    if (data_.size >= 1) MemoryManager::Free(data_.pixels);
    data_ = Data{};
    valid_ = false;
    // The size is taken over even from a source without pixels.
    width_ = other.width_;
    height_ = other.height_;
    if (!other.valid_) return;
    Make(other.width_, other.height_);
    std::memcpy(data_.pixels, other.data_.pixels, size_t(data_.size));
}

void CBitmap32::KeyOutCornerColour()
{
    if (!valid_) return;
    // The key is the bottom left pixel, as rows run top first. Alpha is left out of the
    // comparison, and matching pixels are cleared wherever they lie, not just those joined to the
    // corner.
    uint32_t key = At(0, height_ - 1) & 0x00FFFFFFu;
    for (size_t i = 0; i < size_t(width_) * height_; ++i)
        if ((data_.pixels[i] & 0x00FFFFFFu) == key) data_.pixels[i] &= 0x00FFFFFFu;
    BleedIntoTransparent();
}

// Gives a transparent pixel the colour of its first visible neighbour, so that filtering across
// the edge mixes in the image's colour and not the key. Its alpha stays 0, so it never serves as a
// source itself and the colour spreads by one pixel only.
void CBitmap32::BleedIntoTransparent()
{
    if (!valid_) return;
    static const int kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}; // left, right, above, below
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
        {
            if (At(x, y) >> 24) continue;
            for (const auto& n : kNeighbours)
            {
                int32_t nx = x + n[0], ny = y + n[1];
                if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_ || !(At(nx, ny) >> 24)) continue;
                At(x, y) = At(nx, ny) & 0x00FFFFFFu;
                break;
            }
        }
}

// A visible pixel loses 32 alpha for each transparent pixel among its eight neighbours: on a
// straight edge three of them take 255 down to 159. From 255 the lowest result is 31, so such a
// pixel does not turn transparent during the pass and affect those after it.
void CBitmap32::SoftenEdges()
{
    if (!valid_) return;
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
        {
            if (At(x, y) >> 24) continue;
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, height_ - 1); ++ny)
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width_ - 1); ++nx)
                    if ((At(nx, ny) >> 24) >= 32) At(nx, ny) -= 32u << 24;
        }
}

void CBitmap32::SetAlphaFromBitmap(const CBitmap32* other)
{
    if (!valid_ || !other || !other->valid_) return;
    for (int32_t y = 0; y < std::min(height_, other->height_); ++y)
        for (int32_t x = 0; x < std::min(width_, other->width_); ++x)
        {
            uint32_t p = other->At(x, y);
            uint32_t brightness = (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
            // The mask can only lower alpha. A mask pixel of 255, 128, 1 has brightness 128: alpha
            // 255 becomes 128, while alpha 100 stays. Pixels outside the area both images share
            // are unchanged.
            uint32_t alpha = std::min(At(x, y) >> 24, brightness);
            At(x, y) = (At(x, y) & 0x00FFFFFFu) | alpha << 24;
        }
}

void CBitmap32::Resize(int32_t w, int32_t h)
{
    if (!valid_ || w < 1 || h < 1 || (w == width_ && h == height_)) return;
    auto* pixels =
        static_cast<uint32_t*>(MemoryManager::Alloc(uint32_t(w) * uint32_t(h) * 4, __FILE__, __LINE__, true));
    // Takes the nearest source pixel, rounding down: from width 2 to 4 the columns read are 0, 0,
    // 1, 1. The 64-bit product keeps large sizes from overflowing, and the old width and height
    // must stay in place until the loop ends because At reads the old pixels.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            pixels[size_t(y) * w + x] =
                At(int32_t(int64_t(width_) * x / w), int32_t(int64_t(height_) * y / h));
    MemoryManager::Free(data_.pixels);
    data_.pixels = pixels;
    width_ = w;
    height_ = h;
    data_.size = w * h * 4;
}

// Returns left, top, right and bottom, the last two inclusive, in a block the caller has to free
// through MemoryManager. Any alpha above 0 counts as visible.
int32_t* CBitmap32::GetOpaqueBounds() const
{
    auto* bounds = static_cast<int32_t*>(MemoryManager::Alloc(16, __FILE__, __LINE__, true));
    if (!valid_ || width_ < 1 || height_ < 1) return bounds;
    // Starts inside out so that the first visible pixel sets all four. A wholly transparent image
    // keeps these values, with left beyond right when it is wider than one pixel.
    bounds[0] = width_ - 1, bounds[1] = height_ - 1, bounds[2] = 0, bounds[3] = 0;
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
        {
            if (!(At(x, y) >> 24)) continue;
            bounds[0] = std::min(bounds[0], x), bounds[1] = std::min(bounds[1], y);
            bounds[2] = std::max(bounds[2], x), bounds[3] = std::max(bounds[3], y);
        }
    return bounds;
}

TBitmap* CBitmap32::ToTBitmap() const
{
    if (!valid_) return nullptr;
    TBitmap* bitmap = TBitmap_Create();
    // Format and size go in before Lock, which makes the block from them.
    bitmap->SetFormat(kBitmap32);
    bitmap->SetWidth(width_);
    bitmap->SetHeight(height_);
    uint8_t* token = bitmap->Lock(0, nullptr, nullptr);
    // One pointer can run through the whole image, because 32-bit rows made by Lock have no
    // padding between them.
    uint8_t* row = token;
    for (size_t i = 0; i < size_t(width_) * height_; ++i, row += 4)
    {
        uint32_t p = data_.pixels[i];
        row[0] = uint8_t(p >> 16), row[1] = uint8_t(p >> 8), row[2] = uint8_t(p), row[3] = uint8_t(p >> 24);
    }
    bitmap->Unlock(token);
    return bitmap;
}
