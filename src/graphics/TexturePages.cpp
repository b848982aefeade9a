#include "graphics/TexturePages.h"

#include <algorithm>

#include "core/RunnerOptions.h"
#include "graphics/ImageDecode.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "platform/ResidentMemory.h"

namespace
{

// Made at once, a PNG page is decoded into `decoded`, which the pages share:
// a fresh buffer for each page would fault in its megabytes anew, a large
// part of the page's decode. Any other page is made on its own.
int32_t MakePageTexture(const uint8_t* data, size_t size, PngPixels* decoded)
{
    if (g_RunnerOptions.texturesOnDemand || Image_Sniff(data, size) != ImageKind::Png)
        return GR_Texture_CreateFromPage(data, size);
    const bool ok = PNG_Decode(data, size, decoded);
    return GR_Texture_CreateFromDecodedPage(ok ? decoded->pixels.data() : nullptr, decoded->width,
                                            decoded->height);
}

} // namespace

bool TXTR_Load(const ChunkData& txtr, std::vector<int32_t>* pageTextures)
{
    pageTextures->clear();
    auto count = txtr.ChunkU32(0);
    if (!count || !txtr.InChunk(4, size_t{*count} * 4)) return false;
    pageTextures->assign(*count, -1);
    PngPixels decoded;
    for (uint32_t i = 0; i < *count; ++i)
    {
        const uint32_t record = *txtr.ChunkU32(4 + size_t{i} * 4);
        if (record == 0) continue;
        if (record < txtr.chunkOffset) return false;
        auto image = txtr.ChunkU32(size_t{record} - txtr.chunkOffset + 4);
        if (!image || !txtr.InContainer(*image, 0)) return false;
        const size_t available = std::min(txtr.chunkSize, txtr.containerSize - *image);
        (*pageTextures)[i] = MakePageTexture(txtr.container + *image, available, &decoded);
    }
    // Made at once, the pages are on the device now and their images are
    // not read again, so the chunk, the bulk of the game data, need not stay
    // resident. Made on demand, every first bind still decodes them.
    if (!g_RunnerOptions.texturesOnDemand) Platform_ReleaseResidentPages(txtr.Chunk(), txtr.chunkSize);
    return TexturePageEntries_AssignTextures(*pageTextures);
}
