#include "graphics/TexturePages.h"

#include <algorithm>
#include <optional>

#include "core/RunnerOptions.h"
#include "graphics/PageDecoder.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "platform/ResidentMemory.h"

namespace
{

// The images of the pages up to the first damaged record: `damaged` tells
// whether there was one. An empty slot has no data.
std::vector<PageImage> PageImages(const ChunkData& txtr, uint32_t count, bool* damaged)
{
    std::vector<PageImage> images;
    *damaged = false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t record = *txtr.ChunkU32(4 + size_t{i} * 4);
        if (record == 0)
        {
            images.push_back(PageImage{});
            continue;
        }
        std::optional<uint32_t> image;
        if (record >= txtr.chunkOffset) image = txtr.ChunkU32(size_t{record} - txtr.chunkOffset + 4);
        if (!image || !txtr.InContainer(*image, 0))
        {
            *damaged = true;
            break;
        }
        const size_t available = std::min(txtr.chunkSize, txtr.containerSize - *image);
        images.push_back(PageImage{txtr.container + *image, available});
    }
    return images;
}

// Made on demand, a page is only looked at now; made at once, PNG pages
// are decoded on workers and made here in page order, any other page here.
void MakePageTextures(const std::vector<PageImage>& images, std::vector<int32_t>* pageTextures)
{
    if (g_RunnerOptions.texturesOnDemand)
    {
        for (size_t i = 0; i < images.size(); ++i)
            if (images[i].data != nullptr)
                (*pageTextures)[i] = GR_Texture_CreateFromPage(images[i].data, images[i].size);
        return;
    }
    PageDecoder decoder(images, PageDecoder::WorkersFor(images.size()));
    for (size_t i = 0; i < images.size(); ++i)
    {
        const PngPixels* decoded = decoder.Take(i);
        if (images[i].data == nullptr) continue;
        if (decoded == nullptr)
            (*pageTextures)[i] = GR_Texture_CreateFromPage(images[i].data, images[i].size);
        else
            (*pageTextures)[i] = GR_Texture_CreateFromDecodedPage(
                decoded->width != 0 ? decoded->pixels.data() : nullptr, decoded->width, decoded->height);
    }
}

} // namespace

bool TXTR_Load(const ChunkData& txtr, std::vector<int32_t>* pageTextures)
{
    pageTextures->clear();
    auto count = txtr.ChunkU32(0);
    if (!count || !txtr.InChunk(4, size_t{*count} * 4)) return false;
    pageTextures->assign(*count, -1);
    bool damaged = false;
    const std::vector<PageImage> images = PageImages(txtr, *count, &damaged);
    MakePageTextures(images, pageTextures);
    if (damaged) return false;
    // Made at once, the pages are on the device now and their images are
    // not read again, so the chunk, the bulk of the game data, need not stay
    // resident. Made on demand, every first bind still decodes them.
    if (!g_RunnerOptions.texturesOnDemand) Platform_ReleaseResidentPages(txtr.Chunk(), txtr.chunkSize);
    return TexturePageEntries_AssignTextures(*pageTextures);
}
