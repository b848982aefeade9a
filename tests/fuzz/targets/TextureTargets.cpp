// The texture pages of a container: the TPAG chunk's page entries, then the
// TXTR chunk's pages (RAW blocks and encoded images) on the shared recording
// device, with textures made on demand and, where the images claim a modest
// size, at once. Every page must end with an id of the texture table or none. The
// starting inputs are containers of the pack library.

#include <optional>

#include "core/ChunkData.h"
#include "core/RunnerOptions.h"
#include "graphics/ImageDecode.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TexturePages.h"
#include "tests/assets/ImageFixtures.h"
#include "tests/fuzz/DeviceFuzz.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tools/pack/GameData.h"

namespace
{

using fuzz::Bytes;

// Decoding a large image takes a gigabyte; the fuzzer is after the readers,
// not the allocator, so pages claiming more pixels than this are only read
// as on-demand textures (their headers alone).
constexpr uint64_t kPixelsDecoded = uint64_t{1} << 20;

bool ImagesAreModest(const ChunkData& txtr)
{
    auto count = txtr.ChunkU32(0);
    for (uint32_t i = 0; count && i < *count && txtr.InChunk(4 + size_t{i} * 4, 4); ++i)
    {
        const uint32_t record = *txtr.ChunkU32(4 + size_t{i} * 4);
        auto image =
            record >= txtr.chunkOffset ? txtr.ChunkU32(size_t{record} - txtr.chunkOffset + 4) : std::nullopt;
        if (!image || !txtr.InContainer(*image, 0)) continue;
        uint32_t width = 0, height = 0;
        ImageKind kind;
        if (Image_GetInfo(txtr.container + *image, txtr.containerSize - *image, &width, &height, &kind) &&
            uint64_t{width} * height > kPixelsDecoded)
            return false;
    }
    return true;
}

bool LoadPages(uint8_t* container, size_t size)
{
    std::optional<ChunkData> tpag = fuzz::FindChunk(container, size, "TPAG");
    std::optional<ChunkData> txtr = fuzz::FindChunk(container, size, "TXTR");
    std::vector<int32_t> pages;
    const bool read = tpag && txtr && TexturePageEntries_Load(*tpag) && TXTR_Load(*txtr, &pages);
    for (int32_t id : pages)
        fuzz::Check(id == -1 || GR_Texture_Exists(id));
    return read;
}

bool ReadTexturePages(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto container = fuzz::ExactCopy(data, size);
            const fuzz::RecordingDeviceInUse use;
            bool read = false;
            for (bool onDemand : {true, false})
            {
                std::optional<ChunkData> txtr = fuzz::FindChunk(container.get(), size, "TXTR");
                if (!onDemand && txtr && !ImagesAreModest(*txtr)) break;
                g_RunnerOptions.texturesOnDemand = onDemand;
                read = LoadPages(container.get(), size) || read;
                GR_Texture_ClearTable();
                TexturePageEntries_Free();
                use.device.ClearLog();
            }
            g_RunnerOptions.texturesOnDemand = false;
            return read;
        });
}

std::vector<Bytes> ContainerSeeds()
{
    Bytes rgba(4 * 4 * 4, 0x7F);
    pack::Game game;
    game.textures = {pack::Texture{0, texturetest::RawBlock(3, 2, 0, {1, 2, 3, 4})},
                     pack::Texture{0, texturetest::RawBlock(2, 5, 1, {0x34, 0x12})}, std::nullopt,
                     pack::Texture{0, fixtures::EncodePng(4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba)},
                     pack::Texture{0, fixtures::EncodeDds(8, 8, "DXT5", Bytes(16 * 4, 0x5A))}};
    game.texturePageEntries = {pack::TexturePageEntry{.sourceWidth = 3, .sourceHeight = 2, .page = 0},
                               pack::TexturePageEntry{.page = 3}, std::nullopt,
                               pack::TexturePageEntry{.page = 5}};
    // Pages of PNGs whose one chunk declares nearly 2 GB.
    pack::Game damaged;
    for (const char* type : fixtures::kUnreadPngChunks)
    {
        damaged.textures.push_back(pack::Texture{0, fixtures::PngWithHugeChunk(type)});
        damaged.texturePageEntries.push_back(
            pack::TexturePageEntry{.page = uint16_t(damaged.texturePageEntries.size())});
    }
    return {pack::PackGame(game), pack::PackGame(damaged)};
}

const fuzz::Registration kTargets{
    {"texture_pages", ReadTexturePages, ContainerSeeds},
};

} // namespace
