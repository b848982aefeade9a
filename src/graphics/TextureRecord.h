// Texture records: the device-level object behind a texture id. A record owns
// its device texture (and, for a render target, its render and depth
// surfaces), a kept copy of its pixels where it was made from pixels, and the
// logic that creates and uploads the device objects, at once or, with
// on-demand creation, the first time the record is bound, targeted or read.
//
// Encoded images go through the runner's own decoders into a 32-bit texture
// of one level. RAW blocks are converted into the record's own pixels, never
// in the caller's bytes: the game data is walked again after a change of game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/TextureCoverage.h"

namespace gfx
{
class Texture;
class Surface;
} // namespace gfx

// Format codes of texture records and the device format each one selects.
enum TextureFormatCode : uint32_t
{
    kTextureFormatDefault = 0, // whatever the image holds: 32-bit pixels here
    kTextureFormatDXT1 = 1,
    kTextureFormatDXT5 = 5,
    kTextureFormatA8R8G8B8 = 6,
    kTextureFormatD32 = 7,
    kTextureFormatD24S8 = 8,
    kTextureFormatR16F = 9,
    kTextureFormatR32F = 10,
    kTextureFormatA4R4G4B4 = 11,
};

// Record flags.
constexpr uint32_t kTextureResolveNeeded = 1; // the render surface holds newer pixels than the texture
constexpr uint32_t kTextureDefaultPool = 8;
constexpr uint32_t kTextureManagedPool = 16; // lockable

struct D3DTextureRecord
{
    uint32_t format = kTextureFormatDefault;
    // The size the record was made with: the texture size for records made
    // from pixels or as render targets, the source image's size otherwise.
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 1;
    uint32_t flags = 0;
    gfx::Texture* texture = nullptr;
    // Multisampled render target: its own render surface, resolved into the
    // texture; else level 0 of the texture, drawn into directly.
    gfx::Surface* surface = nullptr;
    gfx::Surface* depthSurface = nullptr; // render targets only
    // A render target drawn into directly that was resolved while it was the
    // target: its texture as it was then, sampled instead of the texture
    // until a later resolve.
    gfx::Texture* snapshot = nullptr;
    // Kept pixels, rows of width x bytes per pixel, 16-byte aligned inside the block.
    uint8_t* pixelBlock = nullptr;
    uint8_t* pixels = nullptr;
    // Kept encoded image the texture is (re)made from; not owned.
    const uint8_t* imageData = nullptr;
    uint32_t imageSize = 0;
    // What of the texture can show: measured when it is made from a decoded
    // image, forgotten when its pixels are written any other way.
    TextureCoverage coverage;
    D3DTextureRecord* next = nullptr; // every record made here, newest first
};

// What the creation routines tell their caller: the size of the device
// texture for raw pixels and RAW blocks made at once, the size of the source
// image otherwise.
struct TextureImageInfo
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t mipLevels = 0;
    uint32_t format = 0;
};

// The "RAW " image block: magic, width, height, kind, then the pixels.
constexpr uint32_t kRawImageMagic = 0x20574152;
constexpr size_t kRawImageHeaderSize = 16;
constexpr uint32_t kRawImageMaxEdge = 16384;

// The largest texture edge: the smaller of the device's two caps, 8192 when
// either is 0.
uint32_t GR_D3DTexture_MaxSize();

// A record of a texture of width x height (rounded up to powers of two
// within the largest edge unless it is a render target or textures are made
// on demand); null when the device refuses the texture.
D3DTextureRecord* GR_D3DTexture_Create(uint32_t width, uint32_t height, bool renderTarget, uint32_t format);
// A record holding 32-bit pixels (rows of width pixels).
D3DTextureRecord* GR_D3DTexture_CreateFromPixels32(const uint8_t* pixels, uint32_t width, uint32_t height,
                                                   TextureImageInfo* info);
// A record made from an encoded image or a RAW block of `size` bytes; null
// for a RAW block that is damaged or of an unknown kind. Made on demand, an
// encoded image is decoded at first use: its bytes must outlive the record.
D3DTextureRecord* GR_D3DTexture_CreateFromImage(const uint8_t* data, size_t size, TextureImageInfo* info,
                                                uint32_t format);
// Made at once from an encoded image already decoded into 32-bit pixels (rows
// of width pixels): the record CreateFromImage makes from that image. Null
// pixels stand for an image that failed to decode: a record of no size and
// no texture.
D3DTextureRecord* GR_D3DTexture_CreateFromDecoded(const uint8_t* pixels, uint32_t width, uint32_t height,
                                                  TextureImageInfo* info, uint32_t format);
// A record of built-in image n; null past the table.
D3DTextureRecord* GR_D3DTexture_CreateEmbedded(int32_t n);

// Creates the device objects from what the record keeps.
void SetupD3DTexture(D3DTextureRecord* record);
void GR_D3DTexture_Ensure(D3DTextureRecord* record);
// With on-demand creation: the device objects now rather than at first use.
void GR_D3DTexture_Prefetch(D3DTextureRecord* record);

// Copies width x height pixels (rows of width pixels) into the kept pixels,
// clipped to the texture, and uploads the level; false when the upload fails.
bool GR_D3DTexture_UpdatePixels(D3DTextureRecord* record, uint32_t level, uint32_t width, uint32_t height,
                                const uint8_t* pixels);
// Uploads a rectangle of the kept pixels, clipped to the texture.
bool GR_D3DTexture_UploadRect(D3DTextureRecord* record, int32_t x, int32_t y, int32_t width, int32_t height);

// Binds a record (null: no texture) to stage 0..8; nothing without a device.
void GR_D3D_SetTexture(uint32_t stage, D3DTextureRecord* record);
// Stage 0's colour and alpha: the texture modulated by the vertex colour when
// on, the texture alone when off. Set on the device at once.
void GR_D3D_SetTextureBlending(bool on);
// Times the bound texture changed (the frame-statistics overlay shows it).
uint32_t GR_D3D_TextureChanges();

// Brings the texture up to date with the render surface (for a target drawn
// into directly and bound as a target now: the snapshot up to date with the
// texture) and clears the resolve flag.
void GR_D3DTexture_Resolve(D3DTextureRecord* record);
// With on-demand creation: drops the device objects until the next use.
void GR_D3DTexture_Evict(D3DTextureRecord* record);
// Releases everything the record holds, unlinks and deletes it.
void GR_D3DTexture_Delete(D3DTextureRecord* record);
void GR_D3DTexture_PreLoad(D3DTextureRecord* record);
void GR_D3DTexture_SetPriority(D3DTextureRecord* record, uint32_t priority);

// The newest record; the others follow through `next`.
D3DTextureRecord* GR_D3DTexture_First();
