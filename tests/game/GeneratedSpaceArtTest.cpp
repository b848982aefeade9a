// The generated backdrop of space must not give its tricks away: the three
// tiled star layers must not repeat together, so a zoomed-out view shows no
// grid, and a planet drawn as one quarter mirrored four times must not read
// as a kaleidoscope, so what lies by the mirror axes runs across them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/contentc/GeneratedArt.h"
#include "tools/contentc/Manifest.h"

namespace
{

const contentc::Manifest& SpaceArtManifest()
{
    static const contentc::Manifest manifest = contentc::ReadManifest(QB_GAME_MANIFEST);
    return manifest;
}

const char* const kStarLayerNames[] = {"bgStars", "bgStars2", "bgStars3"};

std::vector<const contentc::BackgroundEntry*> StarLayers()
{
    std::vector<const contentc::BackgroundEntry*> layers;
    for (const char* name : kStarLayerNames)
        for (const contentc::BackgroundEntry& e : SpaceArtManifest().backgrounds)
            if (e.name == name) layers.push_back(&e);
    return layers;
}

// Two tile lengths share a period when some whole numbers of each come
// within a few pixels of each other; below this many room pixels such a
// period would show on a zoomed-out screen.
constexpr int kShortestSharedPeriod = 8192;
constexpr int kCoincidenceSlack = 3;

bool ShareShortPeriod(int a, int b)
{
    for (int multiple = 1; multiple * a <= kShortestSharedPeriod; ++multiple)
    {
        const int span = multiple * a;
        const int nearest = int(std::lround(double(span) / b)) * b;
        if (std::abs(span - nearest) <= kCoincidenceSlack) return true;
    }
    return false;
}

TEST(GeneratedSpaceArtTest, StarLayerTilesShareNoShortPeriod)
{
    const auto layers = StarLayers();
    ASSERT_EQ(layers.size(), 3u);
    for (size_t i = 0; i < layers.size(); ++i)
        for (size_t j = i + 1; j < layers.size(); ++j)
        {
            SCOPED_TRACE(layers[i]->name + " and " + layers[j]->name);
            EXPECT_FALSE(ShareShortPeriod(layers[i]->width, layers[j]->width));
            EXPECT_FALSE(ShareShortPeriod(layers[i]->height, layers[j]->height));
        }
}

// A grey picture in row order.
struct GreyPicture
{
    int width = 0, height = 0;
    std::vector<double> value;
    double At(int x, int y) const { return value[size_t(y) * size_t(width) + size_t(x)]; }
};

// The three layers laid over each other as the room draws them, each moved
// by its own parallax offset, then halved by a 2 x 2 box as a zoomed-out
// view shows them.
GreyPicture ZoomedOutStarComposite(int screenWidth, int screenHeight)
{
    const int offsets[][2] = {{0, 0}, {173, 91}, {311, 257}};
    std::vector<contentc::Image> images;
    for (const contentc::BackgroundEntry* layer : StarLayers())
        images.push_back(contentc::DrawRequest(contentc::BackgroundRequest(*layer)).at(0));
    const auto roomGrey = [&](int x, int y)
    {
        double grey = 0;
        for (size_t i = 0; i < images.size(); ++i)
        {
            const contentc::Image& image = images[i];
            const int tx = (x + offsets[i][0]) % image.width, ty = (y + offsets[i][1]) % image.height;
            const uint8_t* p = &image.rgba[(size_t(ty) * size_t(image.width) + size_t(tx)) * 4];
            const double alpha = p[3] / 255.0;
            grey = grey * (1 - alpha) + alpha * (p[0] + p[1] + p[2]) / (3 * 255.0);
        }
        return grey;
    };
    GreyPicture screen{screenWidth, screenHeight, {}};
    screen.value.reserve(size_t(screenWidth) * size_t(screenHeight));
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            screen.value.push_back((roomGrey(2 * x, 2 * y) + roomGrey(2 * x + 1, 2 * y) +
                                    roomGrey(2 * x, 2 * y + 1) + roomGrey(2 * x + 1, 2 * y + 1)) /
                                   4);
    return screen;
}

// The normalised autocorrelation of the picture at a shift of (dx, dy).
double Autocorrelation(const GreyPicture& p, int dx, int dy)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y + dy < p.height; ++y)
        for (int x = 0; x + dx < p.width; ++x, ++count)
            sum += p.At(x, y);
    const double mean = sum / count;
    double shared = 0, spread = 0;
    for (int y = 0; y + dy < p.height; ++y)
        for (int x = 0; x + dx < p.width; ++x)
        {
            const double a = p.At(x, y) - mean, b = p.At(x + dx, y + dy) - mean;
            shared += a * b;
            spread += (a * a + b * b) / 2;
        }
    return shared / spread;
}

// A tile of 512 room pixels repeats every 256 pixels of a view zoomed out
// to half size: that repeat must be gone from the star composite.
TEST(GeneratedSpaceArtTest, ZoomedOutStarsDoNotRepeatAtAHalfKilopixelTile)
{
    const GreyPicture screen = ZoomedOutStarComposite(1024, 768);
    constexpr int kOldTileOnScreen = 256;
    EXPECT_LT(Autocorrelation(screen, kOldTileOnScreen, 0), 0.2);
    EXPECT_LT(Autocorrelation(screen, 0, kOldTileOnScreen), 0.2);
}

// The mean grey of square blocks of a planet quarter, counted outwards from
// the mirror axes: block (0, 0) touches the disc's centre.
struct QuarterBlocks
{
    int side = 0, count = 0;
    std::vector<double> grey; // < 0 where the block is not wholly inside the disc
    double At(int outX, int outY) const { return grey[size_t(outY) * size_t(count) + size_t(outX)]; }
};

QuarterBlocks BlocksOfQuarter(const contentc::SpriteEntry& e, const contentc::Image& image, double radius)
{
    QuarterBlocks blocks;
    blocks.side = std::max(1, int(radius / 32));
    blocks.count = int(radius) / blocks.side;
    blocks.grey.assign(size_t(blocks.count) * size_t(blocks.count), -1);
    const double inner = radius - 2 * blocks.side; // keep clear of the rim light
    for (int by = 0; by < blocks.count; ++by)
        for (int bx = 0; bx < blocks.count; ++bx)
        {
            const int right = e.xorigin - bx * blocks.side, bottom = e.yorigin - by * blocks.side;
            if (std::hypot(right - e.xorigin - blocks.side, bottom - e.yorigin - blocks.side) > inner)
                continue;
            double sum = 0;
            for (int y = bottom - blocks.side; y < bottom; ++y)
                for (int x = right - blocks.side; x < right; ++x)
                {
                    const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
                    sum += (p[0] + p[1] + p[2]) / 3.0;
                }
            blocks.grey[size_t(by) * size_t(blocks.count) + size_t(bx)] = sum / (blocks.side * blocks.side);
        }
    return blocks;
}

// How much the shading changes from block to block across one mirror axis,
// next to it (within `seamBlocks` of it) over the same change well away
// from both axes. `transpose` reads the horizontal axis instead of the
// vertical one.
double SeamShareOfChange(const QuarterBlocks& b, int seamBlocks, bool transpose)
{
    double seamSum = 0, inlandSum = 0;
    int seamCount = 0, inlandCount = 0;
    for (int along = 0; along < b.count; ++along)
        for (int out = 0; out + 1 < b.count; ++out)
        {
            const double here = transpose ? b.At(along, out) : b.At(out, along);
            const double next = transpose ? b.At(along, out + 1) : b.At(out + 1, along);
            if (here < 0 || next < 0) continue;
            const double step = std::fabs(next - here);
            if (out + 1 < seamBlocks && along >= seamBlocks)
            {
                seamSum += step;
                ++seamCount;
            }
            else if (out >= 3 * seamBlocks && along >= 3 * seamBlocks)
            {
                inlandSum += step;
                ++inlandCount;
            }
        }
    return (seamSum / std::max(seamCount, 1)) / std::max(inlandSum / std::max(inlandCount, 1), 1e-9);
}

// Next to a mirror axis the shading barely changes across the axis, so the
// mirrored copy carries it on instead of reflecting a shape; away from the
// axes the surface keeps its own detail.
TEST(GeneratedSpaceArtTest, PlanetSurfacesRunAcrossTheirMirrorAxes)
{
    constexpr int kSeamBlocks = 4; // an eighth of the radius
    int checked = 0;
    for (const contentc::SpriteEntry& e : SpaceArtManifest().sprites)
    {
        if (!e.generator || e.generator->name != "planet") continue;
        SCOPED_TRACE(e.name);
        const contentc::Image image = contentc::DrawRequest(contentc::SpriteRequest(e)).at(0);
        const double radius =
            std::min(std::max(e.xorigin, e.width - e.xorigin), std::max(e.yorigin, e.height - e.yorigin));
        const QuarterBlocks blocks = BlocksOfQuarter(e, image, radius);
        for (const bool transpose : {false, true})
            EXPECT_LT(SeamShareOfChange(blocks, kSeamBlocks, transpose), 0.45)
                << (transpose ? "rows" : "columns");
        ++checked;
    }
    EXPECT_GE(checked, 20);
}

} // namespace
