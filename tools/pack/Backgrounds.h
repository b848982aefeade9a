#pragma once
// BGND records for the container writer: a custom chunk writer, so a game
// description names its backgrounds as `customChunks["BGND"] = Backgrounds(...)`.

#include <optional>
#include <string>
#include <vector>

#include "tools/pack/GameData.h"

namespace pack
{

// One background; `pageEntry` indexes the game's texture-page entries (-1 writes 0, no entry).
struct Background
{
    std::string name{};
    bool transparent = false, smooth = false, preload = true;
    int32_t pageEntry = -1;
};

// The writer of a BGND chunk holding the backgrounds (an empty entry is an empty slot).
ChunkBodyWriter Backgrounds(std::vector<std::optional<Background>> backgrounds);

} // namespace pack
