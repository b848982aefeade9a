// The planets' generated art as the runner shows it, one quarter mirrored
// into four: the surface's shapes run across the mirror axes or round the
// centre, so the mirroring does not read as a kaleidoscope, and the land
// pictures of a water planet, which its blocks pick one by one, join along
// the axes whichever two meet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/contentc/GeneratedArt.h"
#include "tools/contentc/Manifest.h"

namespace
{

const contentc::Manifest& PlanetManifest()
{
    static const contentc::Manifest manifest = contentc::ReadManifest(QB_GAME_MANIFEST);
    return manifest;
}

std::vector<const contentc::SpriteEntry*> EntriesOf(const std::string& generator)
{
    std::vector<const contentc::SpriteEntry*> entries;
    for (const contentc::SpriteEntry& e : PlanetManifest().sprites)
        if (e.generator && e.generator->name == generator) entries.push_back(&e);
    return entries;
}

contentc::Image DrawnQuarter(const contentc::SpriteEntry& e)
{
    return contentc::DrawRequest(contentc::SpriteRequest(e)).at(0);
}

const uint8_t* PixelAt(const contentc::Image& image, int x, int y)
{
    return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
}

// The quarter's brightness in square cells counted out from the origin,
// each the mean of its pixels; cells reaching past `reach` radii are left
// out (NaN), so the rim and the darkest limb do not count.
struct CellGrid
{
    int count = 0; // cells a side
    std::vector<double> brightness;
    double At(int column, int row) const { return brightness[size_t(row) * size_t(count) + size_t(column)]; }
};

CellGrid BrightnessCells(const contentc::Image& image, int xorigin, int yorigin, int cell, double reach)
{
    const double radius = std::min(xorigin, yorigin);
    CellGrid grid{std::min(xorigin, yorigin) / cell, {}};
    grid.brightness.assign(size_t(grid.count) * size_t(grid.count), NAN);
    for (int row = 0; row < grid.count; ++row)
        for (int column = 0; column < grid.count; ++column)
        {
            const double farX = (column + 1) * cell, farY = (row + 1) * cell;
            if (std::hypot(farX, farY) > reach * radius) continue;
            double sum = 0;
            for (int j = 0; j < cell; ++j)
                for (int i = 0; i < cell; ++i)
                {
                    const uint8_t* p =
                        PixelAt(image, xorigin - 1 - (column * cell + i), yorigin - 1 - (row * cell + j));
                    sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
                }
            grid.brightness[size_t(row) * size_t(grid.count) + size_t(column)] = sum / (cell * cell);
        }
    return grid;
}

// What is left of the cells' brightness (RMS, in levels of 255) once the
// best sum of a profile over rows (belts running across the vertical axis,
// alike either side of the horizontal one) and one over rings about the
// centre (limb, rings, shapes centred on the disc) is taken away: the
// patches that the mirroring turns into pairs. Fitted by alternating means.
double PairedPatchContrast(const CellGrid& grid)
{
    const auto ring = [](int column, int row) { return size_t(std::hypot(column + 0.5, row + 0.5)); };
    std::vector<double> rows(size_t(grid.count), 0.0), rings(size_t(grid.count) * 2, 0.0);
    const auto fitProfile = [&](std::vector<double>& profile, const std::vector<double>& other, bool byRow)
    {
        std::vector<double> sum(profile.size(), 0.0), cells(profile.size(), 0.0);
        for (int row = 0; row < grid.count; ++row)
            for (int column = 0; column < grid.count; ++column)
            {
                if (std::isnan(grid.At(column, row))) continue;
                const size_t own = byRow ? size_t(row) : ring(column, row);
                const size_t theirs = byRow ? ring(column, row) : size_t(row);
                sum[own] += grid.At(column, row) - other[theirs];
                cells[own] += 1;
            }
        for (size_t k = 0; k < profile.size(); ++k)
            profile[k] = cells[k] > 0 ? sum[k] / cells[k] : 0.0;
    };
    for (int round = 0; round < 20; ++round)
    {
        fitProfile(rows, rings, true);
        fitProfile(rings, rows, false);
    }
    double squares = 0;
    int cells = 0;
    for (int row = 0; row < grid.count; ++row)
        for (int column = 0; column < grid.count; ++column)
        {
            if (std::isnan(grid.At(column, row))) continue;
            const double left = grid.At(column, row) - rows[size_t(row)] - rings[ring(column, row)];
            squares += left * left;
            ++cells;
        }
    return std::sqrt(squares / std::max(cells, 1));
}

// Shapes standing free in the middle of a quarter come back four times,
// two by two about each axis, and read as a kaleidoscope; belts across the
// face and rings about the centre look natural mirrored. So at the scale of
// continents (cells of 8 pixels), little of a planet's shading may lie
// outside belts and rings.
TEST(GeneratedPlanetArtTest, MirroredPlanetsShowBeltsAndRingsNotPairedPatches)
{
    constexpr int kCell = 8;
    constexpr double kInnerReach = 0.85;
    constexpr double kMostPatchContrast = 6.5;
    const auto planets = EntriesOf("planet");
    ASSERT_GE(planets.size(), 20U);
    for (const contentc::SpriteEntry* e : planets)
    {
        SCOPED_TRACE(e->name);
        const CellGrid grid = BrightnessCells(DrawnQuarter(*e), e->xorigin, e->yorigin, kCell, kInnerReach);
        EXPECT_LT(PairedPatchContrast(grid), kMostPatchContrast);
    }
}

// The stem of a land picture's name ("sWP2_" of "sWP2_3").
std::string StemOf(const std::string& name)
{
    return name.substr(0, name.find_last_not_of("0123456789") + 1);
}

// The largest difference of what two pictures put on the screen (colour
// channels weighted by alpha, and alpha) along the column and the row next
// to the origin, where their mirrored blocks meet.
double LargestSeamStep(const contentc::Image& a, const contentc::Image& b, int xorigin, int yorigin)
{
    double largest = 0;
    const auto compare = [&](int x, int y)
    {
        const uint8_t *pa = PixelAt(a, x, y), *pb = PixelAt(b, x, y);
        largest = std::max(largest, std::fabs(double(pa[3]) - pb[3]));
        for (int channel = 0; channel < 3; ++channel)
            largest = std::max(largest, std::fabs(double(pa[channel] * pa[3] - pb[channel] * pb[3])) / 255);
    };
    for (int k = 0; k < std::min(xorigin, yorigin); ++k)
    {
        compare(xorigin - 1, k);
        compare(k, yorigin - 1);
    }
    return largest;
}

// The four land blocks of a water planet each show any of their object's
// eight pictures, mirrored about the centre; whichever two meet, their
// coasts must carry on across the axis rather than stop at a straight cut.
TEST(GeneratedPlanetArtTest, LandPicturesOfOneStemJoinAlongTheAxes)
{
    constexpr double kMostStep = 3; // rounding of an all but level blend
    std::map<std::string, std::vector<std::pair<const contentc::SpriteEntry*, contentc::Image>>> stems;
    for (const contentc::SpriteEntry* e : EntriesOf("land"))
        stems[StemOf(e->name)].emplace_back(e, DrawnQuarter(*e));
    ASSERT_GE(stems.size(), 8U);
    int pairs = 0;
    for (const auto& [stem, pictures] : stems)
        for (size_t i = 0; i < pictures.size(); ++i)
            for (size_t j = i + 1; j < pictures.size(); ++j)
            {
                const contentc::SpriteEntry &a = *pictures[i].first, &b = *pictures[j].first;
                // Pictures cropped to other sizes hold other radii: only the same frames meet pixel for
                // pixel.
                if (a.width != b.width || a.height != b.height || a.xorigin != b.xorigin ||
                    a.yorigin != b.yorigin)
                    continue;
                SCOPED_TRACE(a.name + " beside " + b.name);
                EXPECT_LE(LargestSeamStep(pictures[i].second, pictures[j].second, a.xorigin, a.yorigin),
                          kMostStep);
                ++pairs;
            }
    EXPECT_GE(pairs, 100);
}

} // namespace
