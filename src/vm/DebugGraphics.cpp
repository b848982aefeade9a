// What the debugger sees of the drawing: the render state, the surfaces and
// the pixels of a surface or texture.

#include "core/MemoryManager.h"
#include "graphics/DrawContext.h"
#include "graphics/DrawState.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/PixelTransfer.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TextureRecord.h"
#include "graphics/Transform.h"
#include "graphics/VertexBatch.h"
#include "vm/DebugLinkState.h"

namespace
{

// Answers the debugger's questions about drawing by appending words, and for images raw pixels, to
// a reply. The state and surface writers take a switch and send a single zero when it is off. The
// image writer resolves a surface to its texture and copies the pixels out of it.
constexpr uint32_t kRenderStateWords = 32;
constexpr int32_t kNoImage = -1;

} // namespace

void Debug_WriteRenderState(DebugReply& reply, bool on)
{
    if (!on)
    {
        Debug_PutU32(reply, 0);
        return;
    }
    // The number of words that follow: 32 render states plus colour, alpha and the 3D flag, 35 in
    // all.
    Debug_PutU32(reply, kRenderStateWords + 3);
    for (uint32_t index = 1; index <= kRenderStateWords; ++index)
        Debug_PutU32(reply, RenderStateBlock_GetRenderState(index));
    Debug_PutU32(reply, static_cast<uint32_t>(GR_GetColour()));
    Debug_PutU32(reply, GR_DrawAlpha);
    Debug_PutU32(reply, g_Transform.in3DMode ? 1 : 0);
}

void Debug_WriteSurfaceList(DebugReply& reply, bool on)
{
    if (!on)
    {
        Debug_PutU32(reply, 0);
        return;
    }
    const int32_t textures = GR_Texture_Count();
    Debug_PutS32(reply, textures);
    // With no textures the answer ends after the count, so it reads the same as the switched-off
    // one.
    if (textures <= 0) return;
    Debug_PutS32(reply, ApplicationSurface);
    const std::vector<int32_t> ids = Surface_Ids();
    Debug_PutU32(reply, static_cast<uint32_t>(ids.size()));
    for (int32_t id : ids)
        Debug_PutS32(reply, id);
}

void Debug_WriteSurfaceImage(DebugReply& reply, int32_t id, bool isTexture)
{
    int32_t texture = id;
    int32_t surface = -1;
    if (!isTexture)
    {
        const SurfaceRecord* record = Surface_Find(id);
        // An unknown surface becomes texture -1, which the check below answers with kNoImage.
        texture = record != nullptr ? record->texture : -1;
        surface = id;
    }
    const D3DTextureRecord* record = texture >= 0 ? GR_Texture_Get(texture) : nullptr;
    if (GR_D3DDevice() == nullptr || record == nullptr)
    {
        Debug_PutS32(reply, kNoImage);
        return;
    }
    // The pixels are not even read when they could not go.
    const size_t imageBytes = size_t(record->width) * record->height * 4;
    // Five words precede the pixels, so a 64 by 64 image needs 16384 + 20 = 16404 bytes. Without
    // that room this function writes nothing, not even kNoImage.
    if (!Debug_ReplyHasRoom(reply, imageBytes + 5 * 4)) return;
    // Submits batched drawing first, so that the pixels read include it.
    GraphicsFlush();
    const auto width = static_cast<int32_t>(record->width);
    const auto height = static_cast<int32_t>(record->height);
    uint8_t* pixels = GR_D3DTexture_ReadPixels(texture, 0, 0, width, height);
    if (pixels == nullptr)
    {
        Debug_PutS32(reply, kNoImage);
        return;
    }
    Debug_PutS32(reply, texture);
    Debug_PutS32(reply, surface);
    Debug_PutU32(reply, record->width);
    Debug_PutU32(reply, record->height);
    Debug_PutU32(reply, static_cast<uint32_t>(imageBytes));
    Debug_PutBytes(reply, pixels, imageBytes);
    // The pixel buffer belongs to this function once read, and the reply has its own copy by now.
    MemoryManager::Free(pixels);
}
