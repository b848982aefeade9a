#include "tools/contentc/Pages.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <future>
#include <map>
#include <stdexcept>
#include <tuple>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include "tools/contentc/Manifest.h"

namespace contentc
{
namespace
{

// A gap between images, so that filtering at an edge never reads a neighbour.
constexpr int kPadding = 2;
// Transparent pixels kept around a trimmed frame's ink.
constexpr int kTrimMargin = 1;
// The row filters a page's encoder may choose among.
constexpr int kPageRowFilters = PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP;

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("texture page: the PNG encoder failed");
    }
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    // Placeholder pages are mostly empty; the fastest level keeps them small.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The runner decodes every page at start-up. Undoing the average and
    // Paeth filters takes the decoder a byte at a time with a prediction per
    // byte, a third of a page's decoding; rows filtered by their left or
    // upper neighbour, or not at all, are undone by one add per byte.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kPageRowFilters);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgba.data() + size_t(y) * size_t(width) * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The part of a frame that is kept: every pixel that is not fully
// transparent and a pixel of the frame around them, as {left, top, width,
// height}. A filtered draw reads a texel beyond the ink's edge; that texel
// stays the frame's own, so a scaled or rotated frame keeps its soft edge. A
// frame with no ink keeps its top-left pixel, so that it still has an entry.
std::array<int, 4> KeptExtent(const Image& image)
{
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.Alpha(x, y) != 0)
            {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {0, 0, 1, 1};
    left = std::max(left - kTrimMargin, 0), top = std::max(top - kTrimMargin, 0);
    right = std::min(right + kTrimMargin, image.width - 1),
    bottom = std::min(bottom + kTrimMargin, image.height - 1);
    return {left, top, right - left + 1, bottom - top + 1};
}

Image CutOut(const Image& image, int left, int top, int width, int height)
{
    Image part{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    for (int row = 0; row < height; ++row)
        std::memcpy(&part.rgba[size_t(row) * size_t(width) * 4],
                    &image.rgba[(size_t(top + row) * size_t(image.width) + size_t(left)) * 4],
                    size_t(width) * 4);
    return part;
}

void CheckFitsAPage(const Image& image, const std::string& owner)
{
    if (image.width + 2 * kPadding > kPageSize || image.height + 2 * kPadding > kPageSize)
        throw ManifestError(owner + ": " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                            " does not fit a " + std::to_string(kPageSize) + "x" + std::to_string(kPageSize) +
                            " texture page");
}

// The width and height the placed rectangles (padding included) reach.
void UsedExtent(const std::vector<stbrp_rect>& placed, int* width, int* height)
{
    *width = *height = 1;
    for (const stbrp_rect& rect : placed)
    {
        *width = std::max(*width, rect.x + rect.w);
        *height = std::max(*height, rect.y + rect.h);
    }
}

} // namespace

int PageBuilder::Add(Image image, const std::string& owner)
{
    CheckFitsAPage(image, owner);
    const int width = image.width, height = image.height;
    images_.push_back(Stored{std::move(image), 0, 0, width, height});
    return int(images_.size()) - 1;
}

int PageBuilder::AddTrimmed(const Image& image, const std::string& owner)
{
    CheckFitsAPage(image, owner);
    const std::array<int, 4> kept = KeptExtent(image);
    images_.push_back(Stored{CutOut(image, kept[0], kept[1], kept[2], kept[3]), kept[0], kept[1], image.width,
                             image.height});
    return int(images_.size()) - 1;
}

std::vector<std::vector<size_t>> PageBuilder::SharedImages() const
{
    std::map<std::tuple<int, int, const std::vector<uint8_t>&>, size_t> first;
    std::vector<std::vector<size_t>> sharers(images_.size());
    for (size_t i = 0; i < images_.size(); ++i)
    {
        const Image& image = images_[i].image;
        sharers[first.try_emplace({image.width, image.height, image.rgba}, i).first->second].push_back(i);
    }
    return sharers;
}

void PageBuilder::Build(pack::Game& game)
{
    // Images with the same pixels (repeated frames, sprites drawn alike) are
    // stored once; each keeps an entry of its own for its place in its frame.
    const std::vector<std::vector<size_t>> sharers = SharedImages();
    std::vector<stbrp_rect> waiting;
    for (size_t i = 0; i < images_.size(); ++i)
        if (!sharers[i].empty())
            waiting.push_back(stbrp_rect{int(i), images_[i].image.width + 2 * kPadding,
                                         images_[i].image.height + 2 * kPadding, 0, 0, 0});
    game.texturePageEntries.assign(images_.size(), std::nullopt);
    std::vector<stbrp_node> nodes(kPageSize);
    // Pages are encoded side by side while the packer fills the next.
    std::vector<std::future<std::vector<uint8_t>>> encoded;
    while (!waiting.empty())
    {
        stbrp_context context;
        stbrp_init_target(&context, kPageSize, kPageSize, nodes.data(), int(nodes.size()));
        // Best fit leaves fewer gaps under the skyline than bottom-left.
        stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_BF_sortHeight);
        stbrp_pack_rects(&context, waiting.data(), int(waiting.size()));
        const uint16_t page = uint16_t(encoded.size());
        std::vector<stbrp_rect> placed, left;
        for (const stbrp_rect& rect : waiting)
            (rect.was_packed ? placed : left).push_back(rect);
        if (placed.empty()) throw std::logic_error("texture page: the packer placed nothing");
        // The last page is only as large as what it holds: the runner makes
        // each page's texture at the page image's size.
        int width = kPageSize, height = kPageSize;
        if (left.empty()) UsedExtent(placed, &width, &height);
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
        for (const stbrp_rect& rect : placed)
        {
            const Image& image = images_[size_t(rect.id)].image;
            const int x = rect.x + kPadding, y = rect.y + kPadding;
            for (int row = 0; row < image.height; ++row)
                std::memcpy(&pixels[(size_t(y + row) * size_t(width) + size_t(x)) * 4],
                            &image.rgba[size_t(row) * size_t(image.width) * 4], size_t(image.width) * 4);
            for (const size_t sharer : sharers[size_t(rect.id)])
                game.texturePageEntries[sharer] = EntryOf(images_[sharer], x, y, page);
        }
        encoded.push_back(std::async(std::launch::async, [pixels = std::move(pixels), width, height]
                                     { return EncodePng(pixels, width, height); }));
        waiting = std::move(left);
    }
    for (std::future<std::vector<uint8_t>>& image : encoded)
        game.textures.push_back(pack::Texture{0, image.get()});
}

pack::TexturePageEntry PageBuilder::EntryOf(const Stored& stored, int x, int y, uint16_t page)
{
    const auto w = uint16_t(stored.image.width), h = uint16_t(stored.image.height);
    return pack::TexturePageEntry{uint16_t(x),
                                  uint16_t(y),
                                  w,
                                  h,
                                  uint16_t(stored.targetX),
                                  uint16_t(stored.targetY),
                                  w,
                                  h,
                                  uint16_t(stored.fullWidth),
                                  uint16_t(stored.fullHeight),
                                  page};
}

} // namespace contentc
