#pragma once
// The SHDR chunk of a container: one entry per shader, each with its name,
// type, eight source texts, vertex-attribute names and, for an extended entry,
// its version and blob words.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/pack/GameData.h"

namespace pack
{

struct ShaderEntry
{
    std::string name{};
    uint32_t type = 2;
    // Four pairs of vertex and fragment sources; the third pair is compiled.
    std::array<std::optional<std::string>, 8> sources{};
    std::vector<std::string> attributes{};
    // Set: an extended entry of this version, its blobs empty.
    std::optional<uint32_t> version{};
};

// The Direct3D 9 pair of an entry.
ShaderEntry ShaderOf(std::string name, std::string vertexSource, std::string fragmentSource,
                     uint32_t type = 2);

// A writer for Game::customChunks["SHDR"]; absent entries leave offset 0.
ChunkBodyWriter ShaderChunkWriter(std::vector<std::optional<ShaderEntry>> shaders);

} // namespace pack
