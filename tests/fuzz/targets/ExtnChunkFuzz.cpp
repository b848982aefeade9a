// The EXTN reader on the extension chunk of a container, and the name lookup
// over what it accepted. The starting inputs are containers of the pack
// library with packages, empty slots, files of several kinds and functions
// with argument kinds past the sixteenth.

#include <optional>

#include "services/Extension.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tools/pack/ExtensionWriter.h"
#include "tools/pack/GameData.h"

namespace
{

using fuzz::Bytes;

std::vector<Bytes> Containers()
{
    pack::ExtensionFunction add{"ext_add", 3, 12, 2, "fx_add2", {2, 2}};
    pack::ExtensionFunction join{"ext_join", 9, 11, 1, "fx_join", {1, 1}};
    pack::ExtensionFunction wide{"ext_wide", 0, 12, 2, std::nullopt, std::vector<uint32_t>(18, 2)};
    pack::ExtensionFile native{"lib.so", "ext_join", "ext_add", 1, {add, join}};
    pack::ExtensionFile other{std::nullopt, std::nullopt, std::nullopt, 4, {wide}};
    pack::ExtensionPackage package{"pkg", "a", std::nullopt, {native, std::nullopt, other}};
    std::vector<Bytes> containers;
    for (const auto& packages : std::vector<std::vector<std::optional<pack::ExtensionPackage>>>{
             {}, {package}, {std::nullopt, package, pack::ExtensionPackage{"VeskGames"}}})
    {
        pack::Game game;
        game.customChunks["EXTN"] = pack::ExtensionChunk(packages);
        containers.push_back(pack::PackGame(game));
    }
    return containers;
}

bool ReadExtensions(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto exact = fuzz::ExactCopy(data, size);
            const std::optional<ChunkData> chunk = fuzz::FindChunk(exact.get(), size, "EXTN");
            const bool read = chunk && Extension_Load(*chunk);
            if (read) Extension_FindFunction("ext_join");
            Extension_Reset();
            return read;
        });
}

const fuzz::Registration kTargets{{"chunk_extn", ReadExtensions, Containers}};

} // namespace
