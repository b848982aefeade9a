#pragma once
// Texture pages: every frame, background and font image placed on 2048 x 2048
// pages by the rectangle packer, each page then stored as a PNG image; the
// last page is cut to the part its images reach.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentc/Art.h"
#include "tools/pack/GameData.h"

namespace contentc
{

inline constexpr int kPageSize = 2048;

class PageBuilder
{
  public:
    // Adds an image; answers its texture-page entry index. `owner` names it
    // in the error of an image too large for a page.
    int Add(Image image, const std::string& owner);
    // Places every image; fills the game's texture-page entries and pages.
    void Build(pack::Game& game);

  private:
    std::vector<Image> images_;
};

} // namespace contentc
