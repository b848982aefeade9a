// The generated backdrop of space must not give its tricks away: no star
// layer may hold a landmark that marks where its tile repeats, so a
// zoomed-out view shows no grid; and a planet drawn as one quarter mirrored
// four times must not read as a kaleidoscope, so what lies by the mirror
// axes runs across them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The light a star layer adds over its empty sky, per pixel of its tile:
// grey weighted by coverage, less the plain backdrop some layers paint.
struct StarLight
{
    int width = 0, height = 0;
    std::vector<double> value;
    double At(int x, int y) const
    {
        x = (x % width + width) % width; // the tile wraps
        y = (y % height + height) % height;
        return value[size_t(y) * size_t(width) + size_t(x)];
    }
};

StarLight LightOfStarLayer(const contentc::BackgroundEntry& layer)
{
    const contentc::Image image = contentc::DrawRequest(contentc::BackgroundRequest(layer)).at(0);
    StarLight light{image.width, image.height, {}};
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    {
        const uint8_t* p = &image.rgba[i];
        light.value.push_back(p[3] / 255.0 * (p[0] + p[1] + p[2]) / (3 * 255.0));
    }
    const double sky = *std::min_element(light.value.begin(), light.value.end());
    for (double& v : light.value)
        v -= sky;
    return light;
}

struct SeenStar
{
    int x = 0, y = 0;
    double energy = 0; // the light summed around the star's peak
};

// Every star is a local peak of light; its energy is what it adds close by.
std::vector<SeenStar> StarsSeenIn(const StarLight& light)
{
    constexpr double kFaintestPeak = 0.01;
    constexpr int kReach = 4;
    std::vector<SeenStar> stars;
    for (int y = 0; y < light.height; ++y)
        for (int x = 0; x < light.width; ++x)
        {
            const double here = light.At(x, y);
            bool peak = here > kFaintestPeak;
            for (int dy = -1; dy <= 1 && peak; ++dy)
                for (int dx = -1; dx <= 1 && peak; ++dx)
                {
                    const double other = light.At(x + dx, y + dy);
                    const bool earlier = dy < 0 || (dy == 0 && dx < 0);
                    peak = (dx == 0 && dy == 0) || other < here || (other == here && !earlier);
                }
            if (!peak) continue;
            SeenStar star{x, y, 0};
            for (int dy = -kReach; dy <= kReach; ++dy)
                for (int dx = -kReach; dx <= kReach; ++dx)
                    star.energy += light.At(x + dx, y + dy);
            stars.push_back(star);
        }
    return stars;
}

double BrightestOverTypicalStar(std::vector<SeenStar> stars)
{
    std::sort(stars.begin(), stars.end(),
              [](const SeenStar& a, const SeenStar& b) { return a.energy < b.energy; });
    return stars.back().energy / stars[stars.size() / 2].energy;
}

// The largest gap between the stars counted in one block of a grid over the
// tile and the mean count of a block, as a share of that mean. The grid is
// as fine as lets a block hold some sixteen stars.
double WorstBlockCountSpread(const StarLight& light, const std::vector<SeenStar>& stars)
{
    constexpr double kStarsPerBlock = 16;
    const int blocksPerSide = std::max(2, int(std::sqrt(double(stars.size()) / kStarsPerBlock)));
    std::vector<int> counts(size_t(blocksPerSide) * size_t(blocksPerSide), 0);
    for (const SeenStar& star : stars)
        ++counts[size_t(star.y * blocksPerSide / light.height * blocksPerSide +
                        star.x * blocksPerSide / light.width)];
    const double mean = double(stars.size()) / counts.size();
    double worst = 0;
    for (const int count : counts)
        worst = std::max(worst, std::fabs(count - mean) / mean);
    return worst;
}

// Every tile of a layer is the same, so whatever marks one place in it (a
// star far brighter than the rest, a clump or an empty patch) comes back at
// the same place of every tile and shows the grid on a zoomed-out view.
TEST(GeneratedSpaceArtTest, StarLayersHaveNoLandmarkThatMarksTheirRepeat)
{
    const auto layers = StarLayers();
    ASSERT_EQ(layers.size(), 3u);
    for (const contentc::BackgroundEntry* layer : layers)
    {
        SCOPED_TRACE(layer->name);
        const StarLight light = LightOfStarLayer(*layer);
        const std::vector<SeenStar> stars = StarsSeenIn(light);
        ASSERT_GE(stars.size(), 32u);
        EXPECT_LT(BrightestOverTypicalStar(stars), 10.0);
        EXPECT_LT(WorstBlockCountSpread(light, stars), 0.35);
    }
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
