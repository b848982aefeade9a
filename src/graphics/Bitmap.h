#pragma once
// Uncompressed rasters: IBitmap and its one implementation TBitmap, whose
// storage is a BMP file image without its "BM" signature (a 52-byte header,
// an optional palette, then pixel rows top first), and BitmapLoader, which
// hands out one 32-bit frame made from decoded pixels.

#include <cstddef>
#include <cstdint>
#include <vector>

class CStream;

// Pixel formats: 1, 4, 8, 15, 16, 24 and 32 bits per pixel.
enum BitmapFormat : int32_t
{
    kBitmap1 = 1,
    kBitmap4,
    kBitmap8,
    kBitmap15,
    kBitmap16,
    kBitmap24,
    kBitmap32
};

class IBitmap
{
  public:
    virtual void Destroy() = 0;
    // Replaces the image with the BMP data of the whole stream (left empty when
    // the stream is at its end or the data cannot be read).
    virtual void LoadFromStream(CStream* stream) = 0;
    virtual void SetWidth(int32_t width) = 0;
    virtual int32_t GetWidth() const = 0;
    virtual void SetHeight(int32_t height) = 0;
    virtual int32_t GetHeight() const = 0;
    virtual void SetFormat(int32_t format) = 0;
    virtual int32_t GetFormat() const = 0;
    // Address of the first row; makes cleared storage when there is none. The
    // out arguments (either may be null) receive the address of `row` and the row length.
    virtual uint8_t* Lock(int32_t row, uint8_t** rowAddress, int32_t* rowLength) = 0;
    virtual void Unlock(uint8_t* token) = 0;
    virtual void Assign(IBitmap* other) = 0;
    virtual void Clear() = 0;
    // Adopts a 32-bit storage block made by the memory manager (not copied).
    virtual void SetData(uint8_t* block, uint32_t size) = 0;

  protected:
    virtual ~IBitmap() = default;
};

class TBitmap : public IBitmap
{
  public:
    TBitmap() = default;
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Replaces the image with a BMP file image held in memory (the bytes of
    // the stream the runner reads it from); false, leaving it empty, for data
    // that is not an uncompressed bottom-up BMP whose sizes fit the data.
    bool LoadFromMemory(const void* data, size_t size);
    // The image as ARGB words with opaque alpha (24- and 32-bit formats); false for others.
    bool ToPixels32(std::vector<uint32_t>* out) const;

    void Destroy() override { delete this; }
    void LoadFromStream(CStream* stream) override;
    void SetWidth(int32_t width) override;
    int32_t GetWidth() const override { return width_; }
    void SetHeight(int32_t height) override;
    int32_t GetHeight() const override { return height_; }
    void SetFormat(int32_t format) override;
    int32_t GetFormat() const override { return format_; }
    uint8_t* Lock(int32_t row, uint8_t** rowAddress, int32_t* rowLength) override;
    void Unlock(uint8_t*) override {}
    void Assign(IBitmap* other) override;
    void Clear() override;
    void SetData(uint8_t* block, uint32_t size) override;

  private:
    void Recompute();
    bool ReadHeader(bool fromFile);

    uint8_t* block_ = nullptr;
    uint8_t* firstRow_ = nullptr;
    uint32_t blockSize_ = 0;
    int32_t format_ = kBitmap32;
    int32_t width_ = 0, height_ = 0;
    int32_t rowLength_ = 0;
};

// Bytes of one row of `width` pixels in `format` (no padding).
int32_t Bitmap_RowLength(int32_t format, int32_t width);
TBitmap* TBitmap_Create();

class IBitmapLoader
{
  public:
    virtual void Destroy() = 0;
    virtual bool IsMultiFrame() const = 0;
    virtual int32_t GetFrameCount() const = 0;
    // A new bitmap holding a copy of the frame (the caller owns it), or null.
    virtual IBitmap* GetFrame(int32_t index) = 0;

  protected:
    virtual ~IBitmapLoader() = default;
};

class BitmapLoader : public IBitmapLoader
{
  public:
    ~BitmapLoader() override;
    void Destroy() override { delete this; }
    bool IsMultiFrame() const override { return false; }
    int32_t GetFrameCount() const override { return frames_; }
    IBitmap* GetFrame(int32_t index) override;

  private:
    friend BitmapLoader* BitmapLoader_Create(const void* pixels, int32_t width, int32_t height);
    uint8_t* block_ = nullptr;
    uint32_t blockSize_ = 0;
    int32_t frames_ = 0;
};

// A loader of one frame: a copy of width x height 32-bit pixels.
BitmapLoader* BitmapLoader_Create(const void* pixels, int32_t width, int32_t height);

// Per channel round(c1 (1 - t) + c2 t) of two script colours (red in the low
// byte), rounding half to even.
uint32_t Colour_MergeBGR(uint32_t colour1, uint32_t colour2, double t);

// The working image of sprites and backgrounds made at run time: ARGB words
// (alpha in the top byte), rows top first. Every operation except the
// constructors does nothing on an invalid bitmap.
class CBitmap32
{
  public:
    // The data size (width x height x 4 when valid) and the pixels, kept together.
    struct Data
    {
        int32_t size = 0;
        uint32_t* pixels = nullptr;
    };

    CBitmap32() = default;
    CBitmap32(const CBitmap32& other);
    CBitmap32& operator=(const CBitmap32&) = delete;
    // The w x h rectangle at (x, y) of the source; invalid when it does not fit.
    CBitmap32(const CBitmap32& source, int32_t x, int32_t y, int32_t w, int32_t h);
    // Opaque colour; sizes below 1 become 1.
    CBitmap32(int32_t w, int32_t h, uint32_t colour);
    // 24- and 32-bit bitmaps with alpha 255 (other formats leave it invalid),
    // then the transparency steps.
    CBitmap32(IBitmap* bitmap, bool transparent, bool smooth);
    // keepAlpha: 32-bit bitmaps only, pixels copied with their alpha; otherwise as above.
    CBitmap32(IBitmap* bitmap, bool transparent, bool smooth, bool keepAlpha);
    // Gradient kinds 0 horizontal, 1 vertical, 2 rectangle, 3 ellipse, 4 both sides, 5 top and bottom.
    CBitmap32(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind);
    virtual ~CBitmap32();

    void Assign(const CBitmap32& other);
    bool IsValid() const { return valid_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    const Data* GetData() const { return &data_; }
    void KeyOutCornerColour();
    void BleedIntoTransparent();
    void SoftenEdges();
    void SetAlphaFromBitmap(const CBitmap32* other);
    void Resize(int32_t w, int32_t h);
    // A new memory-manager block {left, top, right, bottom}; the caller frees it.
    int32_t* GetOpaqueBounds() const;
    // A new 32-bit TBitmap of bytes red, green, blue, alpha; null when invalid.
    TBitmap* ToTBitmap() const;

  private:
    void Make(int32_t w, int32_t h);
    void FromBitmap(IBitmap* bitmap, bool raw, bool transparent, bool smooth);
    uint32_t& At(int32_t x, int32_t y) const { return data_.pixels[size_t(y) * size_t(width_) + size_t(x)]; }

    bool valid_ = false;
    int32_t width_ = 0, height_ = 0;
    Data data_;
};
