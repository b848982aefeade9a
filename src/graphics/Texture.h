// The texture table: the list of textures that sprites, backgrounds, fonts,
// surfaces and page entries name by id. An entry holds the device record and
// the image's own size with the scales that turn its pixels into texture
// coordinates (the texture may be larger, a power of two). A freed id is
// handed out again, the lowest free one first; entries live as long as the
// table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/TextureRecord.h"

struct TextureEntry
{
    D3DTextureRecord* record = nullptr;
    uint16_t width = 0; // of the image, not of the texture
    uint16_t height = 0;
    float uScale = 1.0f; // 1 / texture width: pixel x to texture coordinate
    float vScale = 1.0f;
    bool used = false;
};

// A new texture of width x height; the id exists even when the device
// refuses the texture (its record is then null and its scales 1).
int32_t GR_Texture_Create(uint32_t width, uint32_t height, bool renderTarget);
int32_t GR_Texture_CreateFromD3D(D3DTextureRecord* record, uint32_t width, uint32_t height);
// `size` = width x height x 4: raw 32-bit pixels; any other size: an encoded image.
int32_t GR_Texture_CreateFromPixels(uint32_t width, uint32_t height, const uint8_t* data, size_t size);
// A texture page's image (encoded or a RAW block).
int32_t GR_Texture_CreateFromPage(const uint8_t* data, size_t size);
// The same entry from a page's image already decoded into 32-bit pixels
// (null: the image failed to decode); only for textures made at once.
int32_t GR_Texture_CreateFromDecodedPage(const uint8_t* pixels, uint32_t width, uint32_t height);
// White pixels whose alpha is one coverage byte each (rows of width bytes); -1 when the upload fails.
int32_t GR_Texture_CreateFromAlpha8(uint32_t width, uint32_t height, const uint8_t* coverage);

bool GR_Texture_Exists(int32_t id);
// The record of a used id, else null.
D3DTextureRecord* GR_Texture_Get(int32_t id);
// The entry of a used id, else null.
TextureEntry* GR_Texture_Entry(int32_t id);
// Deletes the record and frees the id.
void GR_Texture_Free(int32_t id);
// The part of the texture the image covers (texture_get_width/height); 1 for a bad id.
float GR_Texture_GetUExtent(int32_t id);
float GR_Texture_GetVExtent(int32_t id);
void GR_Texture_Preload(int32_t id);
void GR_Texture_SetPriority(int32_t id, uint32_t priority);
// Drops every record's device objects (on-demand creation only).
void GR_Texture_EvictAll();
// Empties the table, deleting the records of its used entries.
void GR_Texture_ClearTable();
// Empties the table and frees every surface.
void GR_Texture_FreeAll();
// Entries in the table, used or free.
int32_t GR_Texture_Count();
