// The sprite records of a container: the TPAG chunk's page entries, then the
// SPRT chunk's records with their frames resolved onto those entries. Every
// sprite read must have masks of its frame size and an entry for every frame
// that names one. The starting inputs are containers of the pack library.

#include <optional>

#include "assets/Sprite.h"
#include "core/ChunkData.h"
#include "graphics/TexturePageEntry.h"
#include "tests/assets/VectorSpriteWriter.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tools/pack/GameData.h"

namespace
{

using fuzz::Bytes;

void CheckSprites()
{
    for (int32_t i = 0; i < Sprite_Count(); ++i)
    {
        const CSprite* sprite = Sprite_Data(i);
        if (sprite == nullptr) continue;
        for (const CollisionMask& mask : sprite->masks)
        {
            (void)mask.Solid(sprite->width, sprite->height); // unpacks a stored mask
            fuzz::Check(mask.bytes.size() == size_t(sprite->width) * size_t(sprite->height));
        }
        fuzz::Check(sprite->kind != SPRITE_KIND_BITMAP ||
                    sprite->pageEntries.size() == size_t(sprite->frameCount));
        // The tests read the masks within the frame whatever the placement.
        if (sprite->frameCount > 0 && sprite->kind == SPRITE_KIND_BITMAP)
            (void)sprite->CollisionPoint(SpritePlacement{-1, {0, 0, 3, 3}, 1, 1, 0.5f, 2.0f, 30.0f}, 2, 2);
    }
}

bool ReadSprites(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto container = fuzz::ExactCopy(data, size);
            std::optional<ChunkData> tpag = fuzz::FindChunk(container.get(), size, "TPAG");
            std::optional<ChunkData> sprt = fuzz::FindChunk(container.get(), size, "SPRT");
            const bool read = tpag && sprt && TexturePageEntries_Load(*tpag) && Sprite_Load(*sprt) &&
                              Sprite_ResolvePageEntries();
            if (read) CheckSprites();
            Sprite_Init();
            TexturePageEntries_Free();
            return read;
        });
}

std::vector<Bytes> SpriteSeeds()
{
    pack::Game game;
    game.texturePageEntries = {pack::TexturePageEntry{.sourceWidth = 3, .sourceHeight = 2}, std::nullopt,
                               pack::TexturePageEntry{.targetX = 1, .fullWidth = 9}};
    std::vector<uint8_t> cross(9 * 3, 0);
    cross[4] = cross[9] = cross[13] = cross[17] = cross[22] = 1;
    const std::vector<uint8_t> skeleton = {2, 0, 0, 0, 1, 0, 0, 0, 1,   0,   0,   0,
                                           4, 0, 0, 0, 4, 0, 0, 0, '{', '}', 'a', 'P'};
    game.sprites = {
        pack::Sprite{.name = "sCross", .width = 9, .height = 3, .frames = {0, 2, -1}, .masks = {cross}},
        std::nullopt,
        pack::Sprite{.name = "sEach",
                     .width = 2,
                     .height = 2,
                     .frames = {2, 0},
                     .masks = {{1, 0, 0, 1}, {0, 1, 1, 0}}},
        pack::Sprite{.name = "sVector",
                     .specialKind = 1,
                     .specialData = vectortest::Write(vectortest::Sprite{.frames = {{}}})},
        pack::Sprite{.name = "sSkeleton", .specialKind = 2, .specialData = skeleton}};
    return {pack::PackGame(game)};
}

const fuzz::Registration kTargets{
    {"sprite_chunks", ReadSprites, SpriteSeeds},
};

} // namespace
