#pragma once
// Art drawn by the generators of content/art/: each frame rendered with
// cairo on a frame with a border that must stay empty (a generator that
// draws outside its size fails the build), then cached per family under a
// key made from the family's source and every call's parameters, so that a
// build redraws only the families whose source or manifest entries changed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/contentc/Art.h"
#include "tools/contentc/Manifest.h"

namespace contentc
{

struct ArtRequest
{
    std::string label; // names the entry in errors
    std::string name;  // seeds the drawing
    int width = 1, height = 1, xorigin = 0, yorigin = 0, frames = 1;
    uint32_t colour = 0; // 0xRRGGBB
    GeneratorCall call;
};

// The request of an entry that names a generator (backgrounds are drawn
// about their centre, one frame).
ArtRequest SpriteRequest(const SpriteEntry& entry);
ArtRequest BackgroundRequest(const BackgroundEntry& entry);

// The frames of one request, drawn now. Throws ManifestError naming the
// entry when the generator is unknown, fails or draws outside the frame.
std::vector<Image> DrawRequest(const ArtRequest& request);

// The family (source file) of a request's generator; throws as above.
std::string FamilyOf(const ArtRequest& request);

// The frames of every request, by request. Families whose cache under
// `cacheFolder` matches are read back; the others are drawn on every core
// and their cache rewritten.
std::vector<std::vector<Image>> DrawGenerated(const std::vector<ArtRequest>& requests,
                                              const std::filesystem::path& cacheFolder);

} // namespace contentc
