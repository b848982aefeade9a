// Textures made from the game data's texture pages. Until the device makes
// real textures, a page texture only remembers where its image is.
#pragma once

#include <cstddef>
#include <cstdint>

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
