#pragma once
// Contact sheets of the generated art, for people to look at after an art
// change: one PNG per family, every frame of its sprites on the deep violet
// of space with its name, its origin's cross and its collision mask's
// outline. The sheets are not shipped.

#include <filesystem>

#include "tools/contentc/Manifest.h"

namespace contentc
{

// Writes <family>.png into `folder`, drawing through the art cache.
void WriteSheets(const Manifest& manifest, const std::filesystem::path& cacheFolder,
                 const std::filesystem::path& folder);

} // namespace contentc
