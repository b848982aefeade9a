// The texture pages of the game data (the TXTR chunk): one texture per page,
// made from the page's image (PNG or any format the runner decodes, or a RAW
// block), then every texture-page entry is given its page's texture id.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ChunkData.h"

// Reads a count, the offsets of the page records inside the chunk and each
// record's image offset inside the container; `pageTextures` receives one
// texture id per page (-1 for an empty slot). False when an offset lies
// outside its bounds or a page entry's stored image outside its page. A page's image is handed over with the
// bytes up to the chunk's size or the container's end, whichever comes first, since the record does not store
// the image's length.
bool TXTR_Load(const ChunkData& txtr, std::vector<int32_t>* pageTextures);
