#include "graphics/TexturePages.h"

#include <algorithm>

#include "core/RunnerOptions.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "platform/ResidentMemory.h"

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
    // Made at once, the pages are on the device now and their images are
    // not read again, so the chunk, the bulk of the game data, need not stay
    // resident. Made on demand, every first bind still decodes them.
    if (!g_RunnerOptions.texturesOnDemand) Platform_ReleaseResidentPages(txtr.Chunk(), txtr.chunkSize);
    return TexturePageEntries_AssignTextures(*pageTextures);
}
