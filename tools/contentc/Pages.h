#pragma once
// Texture pages: every frame, background and font image placed on 2048 x 2048
// pages by the rectangle packer, each page then stored as a PNG image; the
// last page is cut to the part its images reach. Sprite frames are stored
// without their fully transparent border (but for one pixel of it): the
// entry's target offset puts the stored part back in its frame, so they
// draw as they did, and the pages hold little that is never drawn. Images of the same pixels are
// stored once.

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
    // Adds a sprite frame cut to its pixels that are not fully transparent
    // and one pixel around them.
    int AddTrimmed(const Image& image, const std::string& owner);
    // Places every image; fills the game's texture-page entries and pages.
    void Build(pack::Game& game);

  private:
    // An image as stored on its page, where it lies in its full frame, and
    // the full frame's size.
    struct Stored
    {
        Image image;
        int targetX = 0, targetY = 0;
        int fullWidth = 0, fullHeight = 0;
    };
    // For each image, the images that share its pixels, itself first, when
    // it is the first with them; else none.
    std::vector<std::vector<size_t>> SharedImages() const;
    static pack::TexturePageEntry EntryOf(const Stored& stored, int x, int y, uint16_t page);

    std::vector<Stored> images_;
};

} // namespace contentc
