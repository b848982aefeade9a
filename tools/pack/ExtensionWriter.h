#pragma once
// EXTN: the extension packages of a game. A package's files carry the
// functions scripts call by name; an empty package or file entry is an empty
// slot (offset 0). A text left unset is written as no text.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/pack/GameData.h"

namespace pack
{

struct ExtensionFunction
{
    std::optional<std::string> name{};
    uint32_t id = 0;
    uint32_t callKind = 12;
    uint32_t resultKind = 2; // 1 text, anything else real
    std::optional<std::string> externalName{};
    std::vector<uint32_t> argumentKinds{}; // per argument: 1 text, anything else real
};

struct ExtensionFile
{
    std::optional<std::string> fileName{};
    std::optional<std::string> finalisationFunction{};
    std::optional<std::string> initialisationFunction{};
    uint32_t kind = 1; // 1 native library
    std::vector<ExtensionFunction> functions{};
};

struct ExtensionPackage
{
    std::optional<std::string> name{};
    std::optional<std::string> textA{};
    std::optional<std::string> textB{};
    std::vector<std::optional<ExtensionFile>> files{};
};

// The writer of an EXTN chunk holding these packages, for Game::customChunks.
ChunkBodyWriter ExtensionChunk(std::vector<std::optional<ExtensionPackage>> packages);

} // namespace pack
