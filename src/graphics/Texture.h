// Textures made from the game data's texture pages. Until the device makes
// real textures, a page texture only remembers where its image is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gfx
{
class Texture;
}

struct PageTexture
{
    const uint8_t* image; // the page's image file inside the container
    size_t available;     // bytes from the image to the container's end
    bool flag;            // the page record's flag bit 0
};

// Makes a texture from a page's image file; answers its id.
int GR_Texture_CreateFromPage(const uint8_t* image, size_t available, int mipLevels, bool flag);
// The texture of an id, null for an unknown id.
const PageTexture* GR_Texture_Get(int id);
void GR_Texture_FreeAll();

// The device-level texture behind a texture id, as the vertex batch and the
// drawing code hold it.
struct D3DTextureRecord
{
    gfx::Texture* texture = nullptr;
};
// Binds the record's texture to a stage; null unbinds.
void GR_D3D_SetTexture(uint32_t stage, D3DTextureRecord* record);
// Stage 0's colour and alpha: the texture modulated by the vertex colour when
// on, the texture alone when off. Set on the device at once.
void GR_D3D_SetTextureBlending(bool on);
