// Texture-page entries: where one image lies on a texture page. The game's
// entries are read from the TPAG chunk into records of their own, which the
// resources that name an entry by its container offset find here; the page
// index each one holds becomes the id of its page's texture once the pages
// are loaded. The container's bytes are never written, so the same game data
// can be read again after a change of game.
#pragma once

#include <cstdint>
#include <span>

#include "core/ChunkData.h"

struct TexturePageEntry
{
    int16_t sourceX = 0; // the stored image on the page
    int16_t sourceY = 0;
    int16_t sourceWidth = 0;
    int16_t sourceHeight = 0;
    int16_t targetX = 0; // where the stored image lies inside the full frame
    int16_t targetY = 0;
    int16_t targetWidth = 0;
    int16_t targetHeight = 0;
    int16_t fullWidth = 0; // the full, untrimmed frame
    int16_t fullHeight = 0;
    int16_t texture = 0; // the page index, then the texture id of the page
};

// Size of a TPAG record in the container.
constexpr size_t kTexturePageEntrySize = 22;

// Reads the TPAG chunk: a count, then the container offsets of the records (0
// leaves a slot empty). False when an offset or a record lies outside the chunk.
bool TexturePageEntries_Load(const ChunkData& tpag);
// Gives every entry the texture id of its page; a page index outside the list
// logs "what!!!!\n" and stays. False when a stored image does not lie inside
// its page.
bool TexturePageEntries_AssignTextures(std::span<const int32_t> pageTextures);
// The entry read from the record at a container offset, or null.
TexturePageEntry* TexturePageEntry_At(uint32_t offset);
void TexturePageEntries_Free();
