// The background records of a container: the TPAG chunk's page entries, then
// the BGND chunk's records with their entries resolved. Every background read
// must report its entry's full size, and one without an entry no size. The
// starting inputs are containers of the pack library.

#include <optional>

#include "assets/Background.h"
#include "core/ChunkData.h"
#include "graphics/TexturePageEntry.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tools/pack/Backgrounds.h"
#include "tools/pack/GameData.h"

namespace
{

using fuzz::Bytes;

void CheckBackgrounds()
{
    for (int32_t i = 0; i < Background_Count(); ++i)
    {
        const CBackground* background = Background_Data(i);
        if (background == nullptr) continue;
        const TexturePageEntry* entry = background->pageEntry;
        fuzz::Check(entry != nullptr
                        ? background->width == entry->fullWidth && background->height == entry->fullHeight
                        : background->width == 0 && background->height == 0);
        fuzz::Check(Background_Name(i) != nullptr);
    }
}

bool ReadBackgrounds(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto container = fuzz::ExactCopy(data, size);
            std::optional<ChunkData> tpag = fuzz::FindChunk(container.get(), size, "TPAG");
            std::optional<ChunkData> bgnd = fuzz::FindChunk(container.get(), size, "BGND");
            const bool read = tpag && bgnd && TexturePageEntries_Load(*tpag) && Background_Load(*bgnd) &&
                              Background_ResolvePageEntries();
            if (read) CheckBackgrounds();
            Background_Init();
            TexturePageEntries_Free();
            return read;
        });
}

std::vector<Bytes> BackgroundSeeds()
{
    pack::Game game;
    game.texturePageEntries = {
        pack::TexturePageEntry{.sourceWidth = 3, .sourceHeight = 2, .fullWidth = 512, .fullHeight = 512},
        std::nullopt, pack::TexturePageEntry{.targetX = 1, .fullWidth = 9}};
    game.customChunks["BGND"] = pack::Backgrounds({
        pack::Background{.name = "bStars", .transparent = true, .pageEntry = 0},
        std::nullopt,
        pack::Background{.name = "bDust", .smooth = true, .pageEntry = 2},
        pack::Background{.name = "bNone"},
    });
    return {pack::PackGame(game)};
}

const fuzz::Registration kTargets{
    {"background_chunks", ReadBackgrounds, BackgroundSeeds},
};

} // namespace
