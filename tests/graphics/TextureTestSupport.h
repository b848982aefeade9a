#pragma once
// Helpers of the texture tests: RAW image blocks made in code and the pixels
// a record's device texture holds.

#include <cstring>
#include <vector>

#include "graphics/TextureRecord.h"
#include "platform/gfx/GfxDevice.h"

namespace texturetest
{

// A "RAW " block of width x height copies of one stored pixel.
inline std::vector<uint8_t> RawBlock(uint32_t width, uint32_t height, uint32_t kind,
                                     const std::vector<uint8_t>& pixel)
{
    std::vector<uint8_t> block(kRawImageHeaderSize);
    const uint32_t header[4] = {kRawImageMagic, width, height, kind};
    std::memcpy(block.data(), header, sizeof header);
    for (size_t i = 0; i < size_t{width} * height; ++i)
        block.insert(block.end(), pixel.begin(), pixel.end());
    return block;
}

// Level 0 of the record's texture as 32-bit words, rows top first; empty
// without a texture.
inline std::vector<uint32_t> TexturePixels(D3DTextureRecord* record)
{
    if (record == nullptr || record->texture == nullptr) return {};
    gfx::SurfaceDesc desc;
    record->texture->GetLevelDesc(0, &desc);
    std::vector<uint32_t> pixels(size_t{desc.width} * desc.height);
    gfx::LockedRect locked;
    if (record->texture->LockRect(0, &locked, nullptr, gfx::Lock::ReadOnly) != gfx::Err::Ok) return {};
    for (uint32_t y = 0; y < desc.height; ++y)
        std::memcpy(&pixels[size_t{y} * desc.width],
                    static_cast<const uint8_t*>(locked.bits) + size_t{y} * locked.pitch,
                    size_t{desc.width} * 4);
    record->texture->UnlockRect(0);
    return pixels;
}

} // namespace texturetest
