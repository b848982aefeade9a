#pragma once
// Fonts rasterised with FreeType from the faces of the Debian font packages:
// every character from first to last in one image of cells, with the glyph
// records the FONT chunk holds.

#include <filesystem>

#include "tools/contentc/Art.h"
#include "tools/contentc/Manifest.h"
#include "tools/pack/FontWriter.h"

namespace contentc
{

// The face file of a face, weight and slant.
std::filesystem::path FaceFile(FontFace face, bool bold, bool italic);

struct RasterisedFont
{
    pack::Font font; // its pageEntry left for the caller
    Image image;     // white ink, coverage in alpha
};

RasterisedFont RasteriseFont(const FontEntry& entry);

} // namespace contentc
