#include "graphics/TexturePages.h"

#include <algorithm>

#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"

bool TXTR_Load(const ChunkData& txtr, std::vector<int32_t>* pageTextures)
{
    pageTextures->clear();
    auto count = txtr.ChunkU32(0);
    if (!count || !txtr.InChunk(4, size_t{*count} * 4)) return false;
    pageTextures->assign(*count, -1);
    for (uint32_t i = 0; i < *count; ++i)
    {
        const uint32_t record = *txtr.ChunkU32(4 + size_t{i} * 4);
        if (record == 0) continue;
        if (record < txtr.chunkOffset) return false;
        auto image = txtr.ChunkU32(size_t{record} - txtr.chunkOffset + 4);
        if (!image || !txtr.InContainer(*image, 0)) return false;
        const size_t available = std::min(txtr.chunkSize, txtr.containerSize - *image);
        (*pageTextures)[i] = GR_Texture_CreateFromPage(txtr.container + *image, available);
    }
    return TexturePageEntries_AssignTextures(*pageTextures);
}
