/*
 * Makes, uploads, binds and destroys the device side of textures, with all records in one linked
 * list. Device objects are made either at creation or, on demand, by SetupD3DTexture at the first
 * bind, update or prefetch, from kept pixels or the encoded image. GR_D3D_SetTexture is the path
 * to drawing: it ensures the texture, resolves a target marked for it, picks the texture to sample
 * and counts changes. Eviction drops the device objects and keeps the record for a later rebuild;
 * deletion ends the record too.
 */
#include "graphics/TextureRecord.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

#include "core/Console.h"
#include "core/MemoryManager.h"
#include "core/RunnerOptions.h"
#include "graphics/BuiltInImages.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ImageDecode.h"
#include "graphics/Surface.h"
#include "graphics/VertexBatch.h"

namespace
{

// State shared by all records. lastBound is compared and never dereferenced, but it has to be
// reset when its texture is released: a new texture at the same address would otherwise pass for
// the one already bound.
struct TextureRecordContext
{
    D3DTextureRecord* first = nullptr;
    const gfx::Texture* lastBound = nullptr;
    uint32_t changes = 0;
};
TextureRecordContext g_records;

bool OnDemand()
{
    return g_RunnerOptions.texturesOnDemand;
}

// The pool also settles the upload path: WriteLevel writes straight into a managed texture and
// goes through a system-memory copy for the default pool.
gfx::Pool DevicePool()
{
    return g_GraphicsDevice.useManagedPool ? gfx::Pool::Managed : gfx::Pool::Default;
}

uint32_t PoolFlags(gfx::Pool pool)
{
    return pool == gfx::Pool::Managed ? kTextureManagedPool : kTextureDefaultPool;
}

// Codes 0 to 11 index the table, where 0 and 6 both give A8R8G8B8. A code beyond it is taken to be
// a device format already and is cast unchanged.
gfx::Format DeviceFormat(uint32_t code)
{
    static constexpr gfx::Format kByCode[] = {
        gfx::Format::A8R8G8B8, gfx::Format::DXT1, gfx::Format::DXT2,     gfx::Format::DXT3,
        gfx::Format::DXT4,     gfx::Format::DXT5, gfx::Format::A8R8G8B8, gfx::Format::D32,
        gfx::Format::D24S8,    gfx::Format::R16F, gfx::Format::R32F,     gfx::Format::A4R4G4B4,
    };
    return code < std::size(kByCode) ? kByCode[code] : static_cast<gfx::Format>(code);
}

// The kept rows, their stride and the uploads all rely on this one size, so they must change
// together.
uint32_t UploadBytesPerPixel(uint32_t code)
{
    return code == kTextureFormatA4R4G4B4 ? 2 : 4;
}

// Doubles from 1 until the edge fits: 100 gives 128, and 0 gives 1.
uint32_t PowerOfTwoEdge(uint32_t edge)
{
    const uint32_t largest = GR_D3DTexture_MaxSize();
    uint32_t size = 1;
    while (size < edge && size < largest)
        size *= 2;
    // The last doubling can pass a limit that is no power of two. With a limit of 5000, an edge of
    // 4500 reaches 8192 and comes back as 5000.
    return std::min(size, largest);
}

// New records go to the head, so the list runs from newest to oldest. From here on a failed
// creation must end in GR_D3DTexture_Delete, which unlinks the record, and not in a bare delete.
D3DTextureRecord* NewRecord(uint32_t width, uint32_t height, uint32_t levels, uint32_t format)
{
    auto* record = new D3DTextureRecord;
    record->width = width;
    record->height = height;
    record->levels = levels;
    record->format = format;
    record->next = g_records.first;
    g_records.first = record;
    return record;
}

// Walks the addresses of the links, not the records, so the head is removed in the same way as any
// later record. A record that is not in the list changes nothing.
void Unlink(D3DTextureRecord* record)
{
    for (D3DTextureRecord** link = &g_records.first; *link != nullptr; link = &(*link)->next)
        if (*link == record)
        {
            *link = record->next;
            return;
        }
}

// Nulls the caller's own pointer, so a second release does nothing and a null test, such as the
// one in GR_D3DTexture_Ensure, sees that the object is gone.
template <typename Resource> void ReleaseInto(Resource*& resource)
{
    if (resource != nullptr) resource->Release();
    resource = nullptr;
}

void ReleaseDeviceObjects(D3DTextureRecord* record)
{
    if (g_records.lastBound == record->texture || g_records.lastBound == record->snapshot)
        g_records.lastBound = nullptr;
    // The surface holds a reference of its own even when it is the texture's level 0, so both are
    // released.
    ReleaseInto(record->surface);
    ReleaseInto(record->depthSurface);
    ReleaseInto(record->snapshot);
    ReleaseInto(record->texture);
}

// The kept pixels: width x height x 4 bytes (whatever the format), cleared,
// 16-byte aligned. False when the size cannot be held.
bool AllocatePixels(D3DTextureRecord* record)
{
    // Computed in 64 bits so that large edges cannot wrap before the limit is tested. The 16 extra
    // bytes leave room for moving the start forward.
    const uint64_t bytes = uint64_t{record->width} * record->height * 4 + 16;
    if (bytes > std::numeric_limits<uint32_t>::max()) return false;
    record->pixelBlock =
        static_cast<uint8_t*>(MemoryManager::Alloc(uint32_t(bytes), __FILE__, __LINE__, true));
    const uintptr_t address = reinterpret_cast<uintptr_t>(record->pixelBlock);
    // An address 4 past a multiple of 16 moves up by 12; the outer remainder turns a move of 16
    // into 0. pixelBlock keeps the address that has to be freed.
    record->pixels = record->pixelBlock + ((16 - address % 16) % 16);
    return true;
}

uint32_t KeptStride(const D3DTextureRecord* record)
{
    return record->width * UploadBytesPerPixel(record->format);
}

void LogFailure(const char* format, gfx::Result result)
{
    g_RunnerLog->Output(format, static_cast<uint32_t>(result));
}

// A multisampled target draws into a surface of its own that is resolved into
// the texture; otherwise the texture's level is drawn into directly, which
// spares a second image and a copy of it whenever the texture is bound.
gfx::Result CreateTargetRenderSurface(D3DTextureRecord* record, gfx::Format format)
{
    const uint32_t multiSample = g_GraphicsDevice.multiSampleType;
    // Surface and texture then share one image, which GR_D3DTexture_Resolve recognises by finding
    // the same surface at level 0.
    if (multiSample == 0) return record->texture->GetSurfaceLevel(0, &record->surface);
    return GR_D3DDevice()->CreateRenderTarget(record->width, record->height, format, multiSample, 0, false,
                                              &record->surface);
}

// Render target: texture, render surface and depth surface; else the texture
// alone. The result of the last call made.
gfx::Result CreateDeviceObjects(D3DTextureRecord* record, bool renderTarget, gfx::Pool pool)
{
    gfx::Device* device = GR_D3DDevice();
    const GraphicsDeviceContext& g = g_GraphicsDevice;
    const gfx::Format format = DeviceFormat(record->format);
    if (!renderTarget)
        return device->CreateTexture(record->width, record->height, record->levels, 0, format, pool,
                                     &record->texture);
    // A target is made in the default pool whatever the argument says, since Direct3D allows no
    // render targets in the managed pool.
    gfx::Result result = device->CreateTexture(record->width, record->height, 1, gfx::Usage::RenderTarget,
                                               format, gfx::Pool::Default, &record->texture);
    // Each step runs only after the one before it succeeded. What was made before a failure stays
    // in the record, where ReleaseDeviceObjects finds it.
    if (gfx::Succeeded(result)) result = CreateTargetRenderSurface(record, format);
    // The depth surface takes the same multisample type as the render surface, because the two
    // must match to be used together.
    if (gfx::Succeeded(result))
        result = device->CreateDepthStencilSurface(record->width, record->height,
                                                   g.presentParams.autoDepthStencilFormat, g.multiSampleType,
                                                   0, true, &record->depthSurface);
    return result;
}

// A surface already present stays: it may be a target's multisampled one, and overwriting the
// pointer would lose its reference.
void TakeLevelZeroSurface(D3DTextureRecord* record)
{
    if (record->surface == nullptr && record->texture != nullptr)
        record->texture->GetSurfaceLevel(0, &record->surface);
}

// Rows of `width` pixels from `source` (rows `stride` bytes apart) into one
// level of a texture, clipped to it: written straight into the texture in the
// managed pool, through a system-memory copy and UpdateTexture in the default
// pool.
bool WriteLevel(gfx::Texture* texture, uint32_t level, gfx::Format format, const uint8_t* source,
                uint32_t stride, uint32_t width, uint32_t height, bool managed)
{
    gfx::Texture* target = texture;
    if (!managed)
    {
        gfx::SurfaceDesc desc;
        texture->GetLevelDesc(0, &desc);
        target = nullptr;
        if (!gfx::Succeeded(GR_D3DDevice()->CreateTexture(desc.width, desc.height, 1, 0, format,
                                                          gfx::Pool::SystemMem, &target)))
        {
            g_RunnerLog->Output("Failed CreateTexture on SystemMem");
            return false;
        }
        level = 0;
    }
    gfx::SurfaceDesc desc;
    target->GetLevelDesc(level, &desc);
    // Clips the copied area while the stride stays the source's own: rows of 300 pixels going into
    // a level 256 wide give 256 pixels each and still advance by 300.
    const gfx::Rect rows{0, 0, int32_t(std::min(width, desc.width)), int32_t(std::min(height, desc.height))};
    const bool written = gfx::Succeeded(target->WriteRect(level, &rows, source, stride));
    if (!managed)
    {
        if (written)
        {
            // UpdateTexture carries over the dirty parts of its source, so the whole copy is
            // marked before the call.
            target->AddDirtyRect(nullptr);
            GR_D3DDevice()->UpdateTexture(target, texture);
        }
        // The copy serves this one upload and is released whether or not the write succeeded.
        target->Release();
    }
    return written;
}

// Sends the kept image, not just a changed part. It returns false when the device texture has not
// been built or the record keeps no pixels, as for a target made on demand.
bool UploadKept(D3DTextureRecord* record, uint32_t level)
{
    if (record->texture == nullptr || record->pixels == nullptr) return false;
    return WriteLevel(record->texture, level, DeviceFormat(record->format), record->pixels,
                      KeptStride(record), record->width >> level, record->height >> level,
                      (record->flags & kTextureManagedPool) != 0);
}

// A target with a surface of its own that is sampled while it is the target
// shows what it held then until it is next resolved, however much is drawn
// into it meanwhile. A target drawn into directly keeps that copy aside (it
// could not be read while written either) and is sampled from it until a
// resolve made while it is no target drops it.
void TakeTargetSnapshot(D3DTextureRecord* record, gfx::Surface* level)
{
    gfx::Device* device = GR_D3DDevice();
    // The snapshot texture is made once and filled again by later resolves, until
    // DropTargetSnapshot or the release of the record's device objects takes it away.
    if (record->snapshot == nullptr &&
        !gfx::Succeeded(device->CreateTexture(record->width, record->height, 1, gfx::Usage::RenderTarget,
                                              DeviceFormat(record->format), gfx::Pool::Default,
                                              &record->snapshot)))
    {
        // With no snapshot, SampledTextureOf falls back to the target's own texture.
        record->snapshot = nullptr;
        return;
    }
    gfx::Surface* copy = nullptr;
    if (!gfx::Succeeded(record->snapshot->GetSurfaceLevel(0, &copy))) return;
    device->StretchRect(level, nullptr, copy, nullptr, gfx::TexFilter::Linear);
    copy->Release();
}

void DropTargetSnapshot(D3DTextureRecord* record)
{
    // Reset before the release, while the snapshot's address can still be compared.
    if (g_records.lastBound == record->snapshot) g_records.lastBound = nullptr;
    ReleaseInto(record->snapshot);
}

// A snapshot takes precedence as long as it exists, so binding the current target samples the copy
// and not the image being drawn into.
gfx::Texture* SampledTextureOf(const D3DTextureRecord* record)
{
    return record->snapshot != nullptr ? record->snapshot : record->texture;
}

// How the pixels of a RAW block become the device's: kind 0 holds RGBA bytes
// (the device wants BGRA), kind 1 holds 4-bit fields in the reverse order.
enum class PixelConversion
{
    None,
    SwapRedBlue,
    ReverseNibbles,
};

// Works in place, so it must be given the record's kept row and never the source, which may be the
// game data itself.
void ConvertRow(uint8_t* row, uint32_t pixels, PixelConversion conversion)
{
    if (conversion == PixelConversion::SwapRedBlue)
        for (uint32_t i = 0; i < pixels; ++i)
            std::swap(row[i * 4], row[i * 4 + 2]);
    else if (conversion == PixelConversion::ReverseNibbles)
        for (uint32_t i = 0; i < pixels; ++i)
        {
            const uint16_t value = uint16_t(row[i * 2] | row[i * 2 + 1] << 8);
            // Turns the four nibbles around: 0x1234 becomes 0x0001 | 0x0020 | 0x0300 | 0x4000 =
            // 0x4321. The cast drops the bits that the last shift pushes above 16.
            const uint16_t reversed =
                uint16_t((value >> 12) | ((value >> 4) & 0xF0) | ((value << 4) & 0xF00) | (value << 12));
            row[i * 2] = uint8_t(reversed);
            row[i * 2 + 1] = uint8_t(reversed >> 8);
        }
}

// Source rows of width pixels into the kept pixels, clipped to the record.
void KeepRows(D3DTextureRecord* record, const uint8_t* source, uint32_t width, uint32_t height,
              PixelConversion conversion)
{
    const uint32_t bytesPerPixel = UploadBytesPerPixel(record->format);
    // Source and kept rows advance by their own widths. With 4-byte pixels, a source 300 wide and
    // a record 256 wide, 1024 bytes are copied per row and the next source row starts 1200 bytes
    // on. A smaller image leaves the rest of the kept pixels as they were, which is cleared in a
    // new record.
    const uint32_t columns = std::min(width, record->width);
    for (uint32_t y = 0; y < std::min(height, record->height); ++y)
    {
        uint8_t* row = record->pixels + size_t(y) * KeptStride(record);
        std::memcpy(row, source + size_t(y) * width * bytesPerPixel, size_t(columns) * bytesPerPixel);
        ConvertRow(row, columns, conversion);
    }
}

// The 32-bit pixels of an encoded image. PNG, the format of the texture
// pages, is read through the decoder's one-image cache and copied from there
// straight into the texture; other formats through a decoded copy.
class EncodedPixels
{
  public:
    EncodedPixels(const uint8_t* data, size_t size)
    {
        if (Image_Sniff(data, size) == ImageKind::Png)
        {
            int width = -1, height = -1;
            pixels_ = PNG_DecodeCached(data, size, &width, &height, false);
            // Set even when decoding failed, so the destructor frees the cache in both cases.
            cached_ = true;
            // After a failure the size stays 0 x 0 and Pixels() is null, which
            // GR_D3DTexture_CreateFromDecoded accepts as an image that could not be read.
            if (pixels_ != nullptr) width_ = uint32_t(width), height_ = uint32_t(height);
        }
        else if (Image_Decode(data, size, &image_))
        {
            pixels_ = reinterpret_cast<const uint8_t*>(image_.pixels.data());
            width_ = image_.width, height_ = image_.height;
        }
    }
    // Pixels() points into the decoder's cache or into image_, so it must not be used after this
    // object ends.
    ~EncodedPixels()
    {
        if (cached_) PNG_FreeCached();
    }
    // A copy would free the cache a second time, or point into the image_ of another object.
    EncodedPixels(const EncodedPixels&) = delete;
    EncodedPixels& operator=(const EncodedPixels&) = delete;

    bool Decoded() const { return pixels_ != nullptr; }
    const uint8_t* Pixels() const { return pixels_; }
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }

  private:
    DecodedImage image_;
    const uint8_t* pixels_ = nullptr;
    uint32_t width_ = 0, height_ = 0;
    bool cached_ = false;
};

// Decoded pixels (rows of width pixels) into a new one-level 32-bit texture of their size.
void CreateFromDecoded(D3DTextureRecord* record, const uint8_t* pixels, uint32_t width, uint32_t height)
{
    gfx::Device* device = GR_D3DDevice();
    // This exit and a refused CreateTexture leave the texture null, so for an on-demand record the
    // next GR_D3DTexture_Ensure tries again.
    if (device == nullptr) return;
    const gfx::Pool pool = DevicePool();
    if (!gfx::Succeeded(
            device->CreateTexture(width, height, 1, 0, gfx::Format::A8R8G8B8, pool, &record->texture)))
        return;
    WriteLevel(record->texture, 0, gfx::Format::A8R8G8B8, pixels, width * 4, width, height,
               pool == gfx::Pool::Managed);
    // Measured now because the record keeps no copy of the decoded pixels.
    record->coverage.Measure(pixels, width, height, width * 4);
    TakeLevelZeroSurface(record);
    record->flags = PoolFlags(pool);
}

void CreateFromDecoded(D3DTextureRecord* record, const EncodedPixels& image)
{
    CreateFromDecoded(record, image.Pixels(), image.Width(), image.Height());
}

struct RawBlock
{
    uint32_t width = 0, height = 0, kind = 0;
    const uint8_t* pixels = nullptr;
};

// Copied byte by byte because the block may start at an address not aligned for a 32-bit read.
uint32_t WordAt(const uint8_t* p)
{
    uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

// The length is tested first, so the magic is not read from fewer than 4 bytes.
bool IsRaw(const uint8_t* data, size_t size)
{
    return size >= 4 && WordAt(data) == kRawImageMagic;
}

// The header of a RAW block; false unless its kind is known and its pixels
// lie inside the data.
bool ReadRaw(const uint8_t* data, size_t size, RawBlock* raw)
{
    // Covers the header reads below and also keeps the subtraction in the last line from wrapping.
    if (size < kRawImageHeaderSize) return false;
    raw->width = WordAt(data + 4);
    raw->height = WordAt(data + 8);
    raw->kind = WordAt(data + 12);
    raw->pixels = data + kRawImageHeaderSize;
    if (raw->kind > 1) return false;
    if (raw->width == 0 || raw->height == 0 || raw->width > kRawImageMaxEdge ||
        raw->height > kRawImageMaxEdge)
        return false;
    // Kind 0 takes 4 bytes a pixel and kind 1 takes 2: a 512 x 256 block of kind 1 needs 262144
    // bytes after the header. Data left over after the pixels is accepted.
    const uint64_t bytes = uint64_t{raw->width} * raw->height * (raw->kind == 0 ? 4 : 2);
    return bytes <= size - kRawImageHeaderSize;
}

D3DTextureRecord* CreateFromRaw(const RawBlock& raw, TextureImageInfo* info)
{
    const uint32_t format = raw.kind == 0 ? kTextureFormatA8R8G8B8 : kTextureFormatA4R4G4B4;
    const PixelConversion conversion =
        raw.kind == 0 ? PixelConversion::SwapRedBlue : PixelConversion::ReverseNibbles;
    *info = TextureImageInfo{raw.width, raw.height, raw.kind == 0 ? 32u : 16u, 1, format};
    // On demand the record has the image's exact size and holds the converted pixels; the device
    // texture waits for SetupD3DTexture.
    if (OnDemand())
    {
        D3DTextureRecord* record = NewRecord(raw.width, raw.height, 1, format);
        if (!AllocatePixels(record))
        {
            GR_D3DTexture_Delete(record);
            return nullptr;
        }
        KeepRows(record, raw.pixels, raw.width, raw.height, conversion);
        record->flags = PoolFlags(DevicePool());
        return record;
    }
    // Made at once, the texture is a power of two; the info names its size,
    // as for any raw pixels, so that texture coordinates scale by it.
    D3DTextureRecord* record = GR_D3DTexture_Create(raw.width, raw.height, false, format);
    if (record == nullptr) return nullptr;
    info->width = record->width;
    info->height = record->height;
    // The conversion is applied to the kept copy, so it must come before the upload that reads it.
    KeepRows(record, raw.pixels, raw.width, raw.height, conversion);
    UploadKept(record, 0);
    return record;
}

D3DTextureRecord* CreateFromEncoded(const uint8_t* data, size_t size, TextureImageInfo* info, uint32_t format)
{
    if (!OnDemand())
    {
        // The decoded image has to live until the call below has copied its pixels to the device;
        // leaving this block frees it.
        const EncodedPixels image(data, size);
        return GR_D3DTexture_CreateFromDecoded(image.Pixels(), image.Width(), image.Height(), info, format);
    }
    uint32_t width = 1, height = 1;
    ImageKind kind = Image_Sniff(data, size);
    if (kind == ImageKind::Png)
    {
        int w = 0, h = 0;
        // Just the size is needed here, as SetupD3DTexture decodes the pixels later. A PNG whose
        // size cannot be read still gets a record, of 1 x 1, while another format that cannot be
        // read gives null.
        if (PNG_GetSize(data, size, &w, &h, true))
        {
            width = uint32_t(w), height = uint32_t(h);
            format = kTextureFormatA8R8G8B8;
        }
        else
        {
            g_RunnerLog->Output("an error occured");
        }
    }
    else if (!Image_GetInfo(data, size, &width, &height, &kind))
    {
        return nullptr;
    }
    D3DTextureRecord* record = NewRecord(width, height, 1, format);
    // The encoded bytes are referenced, not copied. They must stay in place and unchanged as long
    // as the record lives, because a bind after an eviction decodes them again.
    record->imageData = data;
    // The record stores a 32-bit size, so a longer range is capped and not wrapped to a small
    // number.
    record->imageSize = uint32_t(std::min<size_t>(size, std::numeric_limits<uint32_t>::max()));
    record->flags = PoolFlags(DevicePool());
    *info = TextureImageInfo{width, height, 32, 1, format};
    return record;
}

} // namespace

// The smaller of the two limits serves both edges, since PowerOfTwoEdge knows a single one. Caps
// that are still zero give 8192.
uint32_t GR_D3DTexture_MaxSize()
{
    const gfx::Caps& caps = g_GraphicsDevice.caps;
    if (caps.maxTextureWidth == 0 || caps.maxTextureHeight == 0) return 8192;
    return std::min(caps.maxTextureWidth, caps.maxTextureHeight);
}

D3DTextureRecord* GR_D3DTexture_Create(uint32_t width, uint32_t height, bool renderTarget, uint32_t format)
{
    // Targets and on-demand textures keep the size asked for; any other is rounded up, so 100 x 50
    // becomes 128 x 64.
    const bool exact = renderTarget || OnDemand();
    const gfx::Pool pool = renderTarget ? gfx::Pool::Default : DevicePool();
    D3DTextureRecord* record =
        NewRecord(exact ? width : PowerOfTwoEdge(width), exact ? height : PowerOfTwoEdge(height), 1, format);
    // A target made on demand gets no kept pixels, and SetupD3DTexture relies on that to tell it
    // from a plain texture.
    if (!(renderTarget && OnDemand()) && !AllocatePixels(record))
    {
        GR_D3DTexture_Delete(record);
        return nullptr;
    }
    if (!OnDemand())
    {
        // Without a device, creation at once fails like a refused texture, but nothing is logged.
        gfx::Result result = GR_D3DDevice() != nullptr ? CreateDeviceObjects(record, renderTarget, pool)
                                                       : gfx::Err::NotAvailable;
        if (!gfx::Succeeded(result))
        {
            if (GR_D3DDevice() != nullptr) LogFailure("CreateTexture failed - %08x\n", result);
            // Also releases the objects that were made before the failing step.
            GR_D3DTexture_Delete(record);
            return nullptr;
        }
        TakeLevelZeroSurface(record);
    }
    // UploadKept reads the pool from these flags, so they have to be set before the first upload.
    record->flags = PoolFlags(pool);
    return record;
}

D3DTextureRecord* GR_D3DTexture_CreateFromPixels32(const uint8_t* pixels, uint32_t width, uint32_t height,
                                                   TextureImageInfo* info)
{
    // The info below repeats the rounding done in this call and does not depend on the record, so
    // a caller gets usable scales even when the result is null.
    D3DTextureRecord* record = GR_D3DTexture_Create(width, height, false, kTextureFormatA8R8G8B8);
    *info = TextureImageInfo{OnDemand() ? width : PowerOfTwoEdge(width),
                             OnDemand() ? height : PowerOfTwoEdge(height), 32, 1, kTextureFormatA8R8G8B8};
    // On demand this also builds the device texture right away, because GR_D3DTexture_UpdatePixels
    // sets up a record that has none.
    if (record != nullptr) GR_D3DTexture_UpdatePixels(record, 0, width, height, pixels);
    return record;
}

D3DTextureRecord* GR_D3DTexture_CreateFromImage(const uint8_t* data, size_t size, TextureImageInfo* info,
                                                uint32_t format)
{
    *info = TextureImageInfo{};
    if (!IsRaw(data, size)) return CreateFromEncoded(data, size, info, format);
    RawBlock raw;
    // A RAW block with a bad header gives null, and the info stays as it was reset above.
    return ReadRaw(data, size, &raw) ? CreateFromRaw(raw, info) : nullptr;
}

D3DTextureRecord* GR_D3DTexture_CreateFromDecoded(const uint8_t* pixels, uint32_t width, uint32_t height,
                                                  TextureImageInfo* info, uint32_t format)
{
    // A null image still yields a record, of size 0 x 0 and without a texture.
    if (pixels == nullptr) width = height = 0;
    *info = TextureImageInfo{width, height, 32, 1, format};
    D3DTextureRecord* record = NewRecord(width, height, 1, format);
    if (pixels != nullptr) CreateFromDecoded(record, pixels, width, height);
    return record;
}

// An index outside the built-in images gives null before any image is looked up.
D3DTextureRecord* GR_D3DTexture_CreateEmbedded(int32_t n)
{
    if (n < 0 || n >= kBuiltInImageCount) return nullptr;
    std::span<const uint8_t> image = BuiltInImage(n);
    TextureImageInfo info;
    return GR_D3DTexture_CreateFromImage(image.data(), image.size(), &info, kTextureFormatDefault);
}

void SetupD3DTexture(D3DTextureRecord* record)
{
    gfx::Device* device = GR_D3DDevice();
    if (record == nullptr || device == nullptr) return;
    // Has to be tested before the kept pixels: a record made from an encoded image has none either
    // and would be taken for a render target below.
    if (record->imageData != nullptr)
    {
        const EncodedPixels image(record->imageData, record->imageSize);
        if (image.Decoded()) CreateFromDecoded(record, image);
        return;
    }
    // Missing kept pixels mark a render target, which is built empty; a plain texture is filled
    // from them after it is made.
    const bool renderTarget = record->pixels == nullptr;
    gfx::Result result =
        CreateDeviceObjects(record, renderTarget, renderTarget ? gfx::Pool::Default : DevicePool());
    if (!gfx::Succeeded(result))
        LogFailure("SetupD3DTexture failed - %08x\n", result);
    else if (!renderTarget)
        UploadKept(record, 0);
    TakeLevelZeroSurface(record);
}

// A null texture stands for both not built yet and evicted, so the same test serves the first bind
// and the rebuild.
void GR_D3DTexture_Ensure(D3DTextureRecord* record)
{
    if (record != nullptr && record->texture == nullptr) SetupD3DTexture(record);
}

// Textures made at creation need no prefetch, so nothing happens outside on-demand mode.
void GR_D3DTexture_Prefetch(D3DTextureRecord* record)
{
    if (OnDemand()) GR_D3DTexture_Ensure(record);
}

bool GR_D3DTexture_UpdatePixels(D3DTextureRecord* record, uint32_t level, uint32_t width, uint32_t height,
                                const uint8_t* pixels)
{
    // Records made from decoded or encoded images keep no pixels, so they cannot be updated this
    // way.
    if (record == nullptr || record->pixels == nullptr || pixels == nullptr) return false;
    // The cells were measured on the former pixels and could mark a part as empty that now shows
    // something.
    record->coverage.Forget();
    KeepRows(record, pixels, width, height, PixelConversion::None);
    if (OnDemand() && record->texture == nullptr)
    {
        // Setup uploads the kept pixels that were just written, so no second upload follows.
        SetupD3DTexture(record);
        return record->texture != nullptr;
    }
    return UploadKept(record, level);
}

bool GR_D3DTexture_UploadRect(D3DTextureRecord* record, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (record == nullptr || record->pixels == nullptr) return false;
    record->coverage.Forget();
    // The kept pixels already hold the change, and the texture is filled from them when it is
    // built.
    if (record->texture == nullptr) return true;
    // Summed in 64 bits so that a large x plus width cannot overflow. With x = -8 and width 32 the
    // strip runs from 0 to 24.
    const int64_t right = std::min<int64_t>(int64_t{x} + width, record->width);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, record->height);
    const int64_t left = std::max(x, 0), top = std::max(y, 0);
    if (left >= right || top >= bottom) return true;
    // A texture in the default pool is not written directly, so the whole image goes through the
    // copy in WriteLevel.
    if ((record->flags & kTextureManagedPool) == 0) return UploadKept(record, 0);
    const gfx::Rect rect{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
    // The source pointer starts at the rectangle's corner while the stride spans a full kept row:
    // for left 8 and top 2 in a 32-bit record 64 wide, 2 * 256 + 8 * 4 = 544 bytes in.
    const uint8_t* first = record->pixels + size_t(top) * KeptStride(record) +
                           size_t(left) * UploadBytesPerPixel(record->format);
    return gfx::Succeeded(record->texture->WriteRect(0, &rect, first, KeptStride(record)));
}

void GR_D3D_SetTexture(uint32_t stage, D3DTextureRecord* record)
{
    gfx::Device* device = GR_D3DDevice();
    if (stage > 8 || device == nullptr) return;
    if (record != nullptr)
    {
        // The order matters: a resolve needs the device objects, and it may make or drop the
        // snapshot, so the texture to sample is chosen after both.
        if (OnDemand()) GR_D3DTexture_Ensure(record);
        if (record->flags & kTextureResolveNeeded) GR_D3DTexture_Resolve(record);
    }
    gfx::Texture* texture = record != nullptr ? SampledTextureOf(record) : nullptr;
    // Compared with the previous call whatever its stage: binding A, A and then B to begin with
    // counts two changes. The device call below is made even when nothing changed.
    if (texture != g_records.lastBound) ++g_records.changes;
    g_records.lastBound = texture;
    device->SetTexture(stage, texture);
}

void GR_D3D_SetTextureBlending(bool on)
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr) return;
    using gfx::TextureStageState;
    // On, the texture is multiplied by the diffuse colour, in colour and alpha alike. Off, the
    // first argument passes through alone and the diffuse one has no effect.
    uint32_t op = on ? gfx::TexOp::Modulate : gfx::TexOp::SelectArg1;
    device->SetTextureStageState(0, TextureStageState::ColorOp, op);
    device->SetTextureStageState(0, TextureStageState::ColorArg1, gfx::TexArg::Texture);
    device->SetTextureStageState(0, TextureStageState::ColorArg2, gfx::TexArg::Diffuse);
    device->SetTextureStageState(0, TextureStageState::AlphaOp, op);
    device->SetTextureStageState(0, TextureStageState::AlphaArg1, gfx::TexArg::Texture);
    device->SetTextureStageState(0, TextureStageState::AlphaArg2, gfx::TexArg::Diffuse);
}

uint32_t GR_D3D_TextureChanges()
{
    return g_records.changes;
}

void GR_D3DTexture_Resolve(D3DTextureRecord* record)
{
    if (record == nullptr) return;
    // Cleared before the checks, so a record that cannot be resolved now is not tried again at
    // each bind.
    record->flags &= ~kTextureResolveNeeded;
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr || record->texture == nullptr || record->surface == nullptr) return;
    gfx::Surface* level = nullptr;
    if (!gfx::Succeeded(record->texture->GetSurfaceLevel(0, &level))) return;
    // A different surface means the target is drawn into one of its own, and copying it here
    // resolves it. The same surface means the texture already holds the drawing, and what remains
    // is to take a snapshot while it is still the target or to drop it afterwards.
    if (level != record->surface)
        device->StretchRect(record->surface, nullptr, level, nullptr, gfx::TexFilter::Linear);
    else if (GR_D3D_IsTargetRecord(record))
        TakeTargetSnapshot(record, level);
    else
        DropTargetSnapshot(record);
    // Gives back the reference that GetSurfaceLevel added.
    level->Release();
}

void GR_D3DTexture_Evict(D3DTextureRecord* record)
{
    // Textures made at creation stay, since a record made from a decoded image has nothing to be
    // rebuilt from.
    if (record == nullptr || !OnDemand()) return;
    // The batch and the target state are told while the device objects still exist; the release
    // comes last.
    VertexBatch_ForgetTexture(record);
    GR_D3D_ForgetTargetRecord(record);
    ReleaseDeviceObjects(record);
}

void GR_D3DTexture_Delete(D3DTextureRecord* record)
{
    if (record == nullptr) return;
    VertexBatch_ForgetTexture(record);
    GR_D3D_ForgetTargetRecord(record);
    ReleaseDeviceObjects(record);
    // Frees the block as it was allocated, not the aligned pointer inside it. The encoded image
    // belongs to the caller and is left alone.
    MemoryManager::Free(record->pixelBlock);
    // Has to precede the delete, because unlinking reads the record's next pointer.
    Unlink(record);
    delete record;
}

// Skips a texture that is not built and does not build it; GR_D3DTexture_Prefetch is the call for
// that.
void GR_D3DTexture_PreLoad(D3DTextureRecord* record)
{
    if (record != nullptr && record->texture != nullptr) record->texture->PreLoad();
}

// The priority goes to the device texture and is not stored in the record, so one built later or
// rebuilt after an eviction does not receive it.
void GR_D3DTexture_SetPriority(D3DTextureRecord* record, uint32_t priority)
{
    if (record != nullptr && record->texture != nullptr) record->texture->SetPriority(priority);
}

// Follow next from here to visit the records. A loop that deletes them must read next before each
// deletion.
D3DTextureRecord* GR_D3DTexture_First()
{
    return g_records.first;
}
