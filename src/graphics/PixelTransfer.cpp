/*
 * Copies rectangles of pixels between the screen or current render target, textures, bitmaps and
 * plain memory. GR_ReadFrame serves the PNG save, the bitmap grab and the single pixel read; the
 * GR_D3DTexture functions work on texture records. Batched drawing is flushed before pixels move,
 * so that copies see what was drawn so far. Textures that can be locked are copied directly, while
 * others go through a temporary lockable render target of the rectangle's size. Blocks handed out
 * hold four bytes a pixel and are the caller's to free with MemoryManager::Free.
 */
#include "graphics/PixelTransfer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/RunnerOptions.h"
#include "graphics/Bitmap.h"
#include "graphics/DrawState.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/PngWriter.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/Transform.h"
#include "graphics/VertexBatch.h"

namespace
{

// A rectangle clipped in 64 bits: its corner inside the image and the size
// left of it there.
struct Clipped
{
    int32_t x, y, width, height;
    bool Empty() const { return width < 1 || height < 1; }
};

// Cuts a size to what lies of it inside an edge from a corner at `at` (>= 0).
int32_t CutTo(int64_t at, int64_t size, int64_t edge)
{
    // With an edge of 640, a size of 100 at 600 is cut to 40; at 700 the space left is -60 and the
    // answer 0, which callers take as nothing to copy.
    return int32_t(std::max<int64_t>(0, std::min(size, edge - at)));
}

// A zero-filled block of width x height pixels; null when it cannot be held.
uint8_t* NewBlock(int64_t width, int64_t height)
{
    const int64_t bytes = width * height * 4;
    // The allocator takes a 32-bit size, so a block too large for it is refused rather than
    // wrapped to a small one: 32768 x 32768 pixels need 4294967296 bytes and give null.
    if (width < 1 || height < 1 || bytes > int64_t(std::numeric_limits<uint32_t>::max()) - 64) return nullptr;
    return static_cast<uint8_t*>(MemoryManager::Alloc(uint32_t(bytes), __FILE__, __LINE__, true));
}

bool DisplayModeReadable(gfx::Device* device)
{
    gfx::DisplayMode mode;
    // The mode itself is thrown away; only whether the device can answer counts, and the frame,
    // read and write functions give up when it cannot.
    return gfx::Succeeded(device->GetDisplayMode(0, &mode));
}

// Copies rows of `width` pixels between two pitches.
void CopyRows(uint8_t* to, int64_t toPitch, const uint8_t* from, int64_t fromPitch, int32_t width,
              int32_t height)
{
    // Row by row, because a locked surface may pad its rows: one memcpy of the whole would shift
    // every row after the first.
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(to + row * toPitch, from + row * fromPitch, size_t(width) * 4);
}

// The rectangle of a surface read through a lockable render target into the
// top left of `block` (rows `pitch` bytes apart).
bool ReadThroughTarget(gfx::Device* device, gfx::Surface* source, const gfx::Rect& rect, uint8_t* block,
                       int64_t pitch)
{
    const uint32_t w = uint32_t(rect.right - rect.left), h = uint32_t(rect.bottom - rect.top);
    gfx::Surface* copy = nullptr;
    // The target is exactly as large as the rectangle, so the stretch below does not scale and the
    // linear filter has nothing to blend.
    if (!gfx::Succeeded(device->CreateRenderTarget(w, h, gfx::Format::A8R8G8B8, 0, 0, true, &copy)))
        return false;
    const gfx::Rect whole{0, 0, int32_t(w), int32_t(h)};
    gfx::LockedRect locked;
    // The lock is tried only after the copy succeeded, and the unlock below runs only after a
    // successful lock. The temporary target is released on either outcome.
    bool read = gfx::Succeeded(device->StretchRect(source, &rect, copy, &whole, gfx::TexFilter::Linear)) &&
                gfx::Succeeded(copy->LockRect(&locked, nullptr, gfx::Lock::ReadOnly));
    if (read)
    {
        CopyRows(block, pitch, static_cast<const uint8_t*>(locked.bits), locked.pitch, int32_t(w),
                 int32_t(h));
        copy->UnlockRect();
    }
    copy->Release();
    return read;
}

// The record of a texture id with its device objects made; null without one.
D3DTextureRecord* ReadyRecord(int32_t texture)
{
    D3DTextureRecord* record = GR_Texture_Get(texture);
    // With textures made on demand, a record may exist before its device objects, so this has to
    // run before a caller looks at its texture or surface.
    if (record != nullptr && g_RunnerOptions.texturesOnDemand) GR_D3DTexture_Ensure(record);
    return record;
}

bool Lockable(const D3DTextureRecord* record)
{
    // Both conditions matter: callers lock record->texture straight away, and fall back on
    // record->surface when this is false.
    return (record->flags & kTextureManagedPool) != 0 && record->texture != nullptr;
}

// The corner moved inside the texture and the size cut to it.
Clipped ClipToRecord(const D3DTextureRecord* record, int32_t x, int32_t y, int64_t width, int64_t height)
{
    // Raising a negative corner to 0 does not shorten the size: x = -10 with width 50 becomes 0
    // and still 50, if the texture is that wide. MoveCornerInside, used for texture to texture
    // copies, does shorten it.
    const int64_t cx = std::max(x, 0), cy = std::max(y, 0);
    return {int32_t(cx), int32_t(cy), CutTo(cx, width, record->width), CutTo(cy, height, record->height)};
}

// A copy's corner below 0 moves to 0, the other side's corner moving with
// it and the size shrinking by as much.
void MoveCornerInside(int64_t& corner, int64_t& otherCorner, int64_t& size)
{
    if (corner >= 0) return;
    // The other corner and the size need the old negative value, so the corner is zeroed last.
    // Corner -10, other corner 5 and size 50 become 0, 15 and 40; a size driven below 1 is caught
    // by the caller.
    otherCorner -= corner;
    size += corner;
    corner = 0;
}

} // namespace

// Reads from the current render target, or from the back buffer when none is set. The size is
// passed in as wanted and comes back as what was cut to fit, and rows in the block are packed to
// that returned width, so callers must go on with the returned numbers.
uint8_t* GR_ReadFrame(int32_t bw, int32_t bh, int32_t x, int32_t y, int32_t* width, int32_t* height)
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr) return nullptr;
    GraphicsFlush();
    x = std::max(x, 0);
    y = std::max(y, 0);
    int32_t w = CutTo(x, *width, bw), h = CutTo(y, *height, bh);
    if (w < 1 || h < 1 || !DisplayModeReadable(device)) return nullptr;
    gfx::Surface* source = nullptr;
    const int32_t target = Surface_CurrentTarget(0);
    if (target < 0)
    {
        if (!gfx::Succeeded(device->GetBackBuffer(0, 0, &source))) return nullptr;
    }
    else
    {
        D3DTextureRecord* record = ReadyRecord(Surface_GetTexture(target));
        if (record == nullptr || record->surface == nullptr) return nullptr;
        source = record->surface;
        // GetBackBuffer hands out a reference of its own; taking one here too lets the single
        // Release at the end suit both sources.
        source->AddRef();
    }
    const gfx::SurfaceDesc desc = source->GetDesc();
    // The caller's frame size may be larger than the surface really read, so the size is cut again
    // by the surface itself. If nothing is left, NewBlock refuses the empty size and the answer is
    // null.
    w = CutTo(x, w, desc.width);
    h = CutTo(y, h, desc.height);
    *width = w;
    *height = h;
    uint8_t* block = NewBlock(w, h);
    const gfx::Rect rect{x, y, x + w, y + h};
    if (block != nullptr && !ReadThroughTarget(device, source, rect, block, int64_t(w) * 4))
    {
        MemoryManager::Free(block);
        block = nullptr;
    }
    source->Release();
    return block;
}

// The block has the full size asked for, whatever was clipped, with the pixels found in its top
// left and zeros elsewhere. Reading 32 columns at x = 48 from a texture 64 wide fills 16 columns
// of each row and leaves 16 zero, the rows staying 128 bytes apart.
uint8_t* GR_D3DTexture_ReadPixels(int32_t texture, int32_t x, int32_t y, int32_t width, int32_t height)
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr) return nullptr;
    GraphicsFlush();
    if (width < 1 || height < 1 || !DisplayModeReadable(device)) return nullptr;
    D3DTextureRecord* record = ReadyRecord(texture);
    if (record == nullptr) return nullptr;
    const Clipped part = ClipToRecord(record, x, y, width, height);
    if (part.Empty()) return nullptr;
    uint8_t* block = NewBlock(width, height);
    if (block == nullptr) return nullptr;
    const int64_t pitch = int64_t(width) * 4;
    const gfx::Rect rect{part.x, part.y, part.x + part.width, part.y + part.height};
    bool read = false;
    gfx::LockedRect locked;
    if (Lockable(record))
    {
        // The lock covers only the rectangle, and its bits are taken as the rectangle's top left,
        // so no offset is added for x and y.
        read = gfx::Succeeded(record->texture->LockRect(0, &locked, &rect, gfx::Lock::ReadOnly));
        if (read)
        {
            CopyRows(block, pitch, static_cast<const uint8_t*>(locked.bits), locked.pitch, part.width,
                     part.height);
            record->texture->UnlockRect(0);
        }
    }
    else if (record->surface != nullptr)
    {
        read = ReadThroughTarget(device, record->surface, rect, block, pitch);
    }
    if (!read)
    {
        // Failing to lock or copy, and having neither a lockable texture nor a surface, all end
        // here, so the caller gets null rather than a block of zeros.
        MemoryManager::Free(block);
        return nullptr;
    }
    return block;
}

void GR_D3DTexture_WritePixels(const uint8_t* pixels, int32_t texture, int32_t x, int32_t y, int32_t width,
                               int32_t height)
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr || pixels == nullptr) return;
    GraphicsFlush();
    if (width < 1 || height < 1 || !DisplayModeReadable(device)) return;
    D3DTextureRecord* record = ReadyRecord(texture);
    if (record == nullptr) return;
    const Clipped part = ClipToRecord(record, x, y, width, height);
    if (part.Empty()) return;
    // Done before the pixels change, and for both ways of writing below.
    record->coverage.Forget();
    // The source rows keep the caller's full width even when fewer columns are written; using the
    // clipped width here would slant the picture.
    const int64_t pitch = int64_t(width) * 4;
    const gfx::Rect rect{part.x, part.y, part.x + part.width, part.y + part.height};
    gfx::LockedRect locked;
    if (Lockable(record))
    {
        if (!gfx::Succeeded(record->texture->LockRect(0, &locked, &rect, 0))) return;
        CopyRows(static_cast<uint8_t*>(locked.bits), locked.pitch, pixels, pitch, part.width, part.height);
        record->texture->UnlockRect(0);
        return;
    }
    if (record->surface == nullptr) return;
    gfx::Surface* staging = nullptr;
    if (!gfx::Succeeded(device->CreateRenderTarget(uint32_t(part.width), uint32_t(part.height),
                                                   gfx::Format::A8R8G8B8, 0, 0, true, &staging)))
        return;
    // Discard fits because the rows copied below cover the whole staging surface, so nothing of
    // its old content is needed.
    if (gfx::Succeeded(staging->LockRect(&locked, nullptr, gfx::Lock::Discard)))
    {
        CopyRows(static_cast<uint8_t*>(locked.bits), locked.pitch, pixels, pitch, part.width, part.height);
        staging->UnlockRect();
        const gfx::Rect whole{0, 0, part.width, part.height};
        // Only a successful copy marks the record: the surface now holds newer pixels than the
        // texture, and GR_D3DTexture_CopyToTarget resolves on this flag before reading the
        // texture.
        if (gfx::Succeeded(
                device->StretchRect(staging, &whole, record->surface, &rect, gfx::TexFilter::Linear)))
            record->flags |= kTextureResolveNeeded;
    }
    staging->Release();
}

void GR_D3DTexture_CopyRect(int32_t destination, int32_t dx, int32_t dy, int32_t source, int32_t sx,
                            int32_t sy, int32_t width, int32_t height)
{
    gfx::Device* device = GR_D3DDevice();
    D3DTextureRecord* dst = ReadyRecord(destination);
    D3DTextureRecord* src = ReadyRecord(source);
    if (device == nullptr || dst == nullptr || src == nullptr) return;
    GraphicsFlush();
    // Held in 64 bits: a corner far outside moves the other corner as far.
    int64_t x0 = sx, y0 = sy, x1 = dx, y1 = dy, w = width, h = height;
    // Source corners are brought inside first, then destination corners. The second step can only
    // raise a source corner, so both end at 0 or above. With sx = -10, dx = -30 and width 50, the
    // first gives 0, -20 and 40, the second 20, 0 and 20.
    MoveCornerInside(x0, x1, w);
    MoveCornerInside(y0, y1, h);
    MoveCornerInside(x1, x0, w);
    MoveCornerInside(y1, y0, h);
    w = std::min({w, int64_t(dst->width) - x1, int64_t(src->width) - x0});
    h = std::min({h, int64_t(dst->height) - y1, int64_t(src->height) - y0});
    // With a size of at least 1 after the cuts, both rectangles lie inside their textures, which
    // is why the casts to 32 bits below lose nothing.
    if (w < 1 || h < 1 || dst->surface == nullptr || src->surface == nullptr) return;
    dst->coverage.Forget();
    const gfx::Rect from{int32_t(x0), int32_t(y0), int32_t(x0 + w), int32_t(y0 + h)};
    const gfx::Rect to{int32_t(x1), int32_t(y1), int32_t(x1 + w), int32_t(y1 + h)};
    if (gfx::Succeeded(device->StretchRect(src->surface, &from, dst->surface, &to, gfx::TexFilter::Linear)))
        dst->flags |= kTextureResolveNeeded;
}

// Copies the texture's top left to the current render target unscaled, and answers whether it did.
// Unlike the other copies it never clips, so a false answer means nothing was copied.
bool GR_D3DTexture_CopyToTarget(int32_t texture, int32_t width, int32_t height, int32_t x, int32_t y)
{
    gfx::Device* device = GR_D3DDevice();
    D3DTextureRecord* record = ReadyRecord(texture);
    if (device == nullptr || record == nullptr || record->texture == nullptr || width < 1 || height < 1 ||
        width > int32_t(record->width) || height > int32_t(record->height))
        return false;
    GraphicsFlush();
    // The pixels a draw would sample: a target's own surface resolved first.
    if (record->flags & kTextureResolveNeeded) GR_D3DTexture_Resolve(record);
    // Both start as null because a failed first call skips the second; the releases at the end
    // depend on that.
    gfx::Surface* source = nullptr;
    gfx::Surface* target = nullptr;
    bool copied = false;
    if (gfx::Succeeded(record->texture->GetSurfaceLevel(0, &source)) &&
        gfx::Succeeded(device->GetRenderTarget(0, &target)))
    {
        const gfx::SurfaceDesc desc = target->GetDesc();
        const gfx::Rect from{0, 0, width, height};
        const gfx::Rect to{x, y, x + width, y + height};
        // The sums are made in 64 bits for the test. One pixel over the edge refuses the copy:
        // width 200 at x = 100 on a target 256 wide reaches 300 and answers false.
        copied = x >= 0 && y >= 0 && int64_t(x) + width <= int64_t(desc.width) &&
                 int64_t(y) + height <= int64_t(desc.height) &&
                 gfx::Succeeded(device->StretchRect(source, &from, target, &to, gfx::TexFilter::Point));
    }
    if (source != nullptr) source->Release();
    if (target != nullptr) target->Release();
    return copied;
}

void Screen_SaveToPNG(const char* name)
{
    if (name == nullptr || name[0] == '\0')
    {
        Error_Report("Trying to save screen to empty image file name.", false);
        return;
    }
    const GraphicsDeviceContext& g = g_GraphicsDevice;
    int32_t w = g.clientLimitWidth, h = g.clientLimitHeight;
    uint8_t* pixels = GR_ReadFrame(w, h, 0, 0, &w, &h);
    if (pixels == nullptr) return;
    // The frame is read as A8R8G8B8, which lies in memory as blue, green, red, alpha, so red and
    // blue change places before the PNG is written.
    Pixels_SwapRedBlue(pixels, w, h);
    write_png_file(name, pixels, w, h);
    MemoryManager::Free(pixels);
}

// Null means the rectangle misses the view. When the frame cannot be read, the caller still gets a
// bitmap of the clipped size, only without pixels copied into it.
IBitmap* GR_Screen_GrabToBitmap(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const IntRect& view = g_Transform.viewRect;
    const int64_t bw = int64_t(view.right) - view.left, bh = int64_t(view.bottom) - view.top;
    x = std::max(x, 0);
    y = std::max(y, 0);
    int32_t w = CutTo(x, width, bw), h = CutTo(y, height, bh);
    if (w < 1 || h < 1) return nullptr;
    TBitmap* bitmap = TBitmap_Create();
    bitmap->SetFormat(kBitmap32);
    bitmap->SetWidth(w);
    bitmap->SetHeight(h);
    // The size may come back smaller than the bitmap made above; the copy uses the returned size,
    // so only the bitmap's top left is filled then.
    uint8_t* pixels = GR_ReadFrame(int32_t(std::min<int64_t>(bw, INT32_MAX)),
                                   int32_t(std::min<int64_t>(bh, INT32_MAX)), x, y, &w, &h);
    if (pixels == nullptr) return bitmap;
    uint8_t* row = nullptr;
    int32_t rowLength = 0;
    uint8_t* token = bitmap->Lock(0, &row, &rowLength);
    if (row != nullptr) CopyRows(row, rowLength, pixels, int64_t(w) * 4, w, h);
    bitmap->Unlock(token);
    MemoryManager::Free(pixels);
    return bitmap;
}

// Reads a 1 x 1 frame, so the corner rules of GR_ReadFrame hold: (-5, 3) reads the pixel at (0,
// 3), while a point beyond the right or bottom edge answers 0.
uint32_t GR_Screen_GetPixel(int32_t x, int32_t y)
{
    int32_t screenWidth = 0, screenHeight = 0;
    GR_GetScreenSize(&screenWidth, &screenHeight);
    int32_t w = 1, h = 1;
    uint8_t* pixels = GR_ReadFrame(screenWidth, screenHeight, x, y, &w, &h);
    if (pixels == nullptr) return 0;
    uint32_t p = 0;
    std::memcpy(&p, pixels, 4);
    MemoryManager::Free(pixels);
    // Swaps red and blue, leaving alpha and green in place: 0xFF112233 becomes 0xFF332211.
    return (p & 0xFF00FF00u) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16);
}
