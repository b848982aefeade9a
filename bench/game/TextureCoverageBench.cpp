// Measuring which cells of a texture can show anything, on the game's own
// texture pages: the work every page costs when it is made, at each start of
// the game.

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "game/GameLink.h"
#include "graphics/ImageDecode.h"
#include "graphics/TextureCoverage.h"
#include "tests/support/ContainerChunks.h"

namespace
{

// The game's pages, decoded as they are before they become textures.
std::vector<DecodedImage> GamePages()
{
    std::vector<DecodedImage> pages;
    const auto txtr = containers::FindChunk(Game_StoredContainer(), Game_StoredContainerSize(), "TXTR");
    if (!txtr) return pages;
    const uint32_t count = txtr->ChunkU32(0).value_or(0);
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto record = txtr->ChunkU32(4 + size_t{i} * 4);
        if (!record || *record < txtr->chunkOffset) continue;
        const auto image = txtr->ChunkU32(*record - txtr->chunkOffset + 4);
        if (!image || !txtr->InContainer(*image, 0)) continue;
        DecodedImage page;
        if (Image_Decode(txtr->container + *image, txtr->containerSize - *image, &page))
            pages.push_back(page);
    }
    return pages;
}

void BM_MeasureTheGamePages(benchmark::State& state)
{
    static const std::vector<DecodedImage> pages = GamePages();
    if (pages.empty()) state.SkipWithError("no texture pages in the stored game data");
    size_t texels = 0;
    for (auto _ : state)
        for (const DecodedImage& page : pages)
        {
            TextureCoverage coverage;
            coverage.Measure(reinterpret_cast<const uint8_t*>(page.pixels.data()), page.width, page.height,
                             page.width * 4);
            benchmark::DoNotOptimize(coverage.Known());
            texels += size_t(page.width) * page.height;
        }
    state.counters["pages"] = double(pages.size());
    state.counters["texels/s"] = benchmark::Counter(double(texels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeasureTheGamePages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
