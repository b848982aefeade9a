// The surface features' generated art: kinds that stand side by side on a
// rim read apart by their outlines alone, and the human buildings show lit
// windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/contentc/GeneratedArt.h"
#include "tools/contentc/Manifest.h"

namespace
{

const contentc::Manifest& FeatureManifest()
{
    static const contentc::Manifest manifest = contentc::ReadManifest(QB_GAME_MANIFEST);
    return manifest;
}

const contentc::SpriteEntry& EntryNamed(const std::string& name)
{
    for (const contentc::SpriteEntry& e : FeatureManifest().sprites)
        if (e.name == name) return e;
    throw std::runtime_error("no sprite " + name);
}

contentc::Image DrawnFeature(const contentc::SpriteEntry& e)
{
    return contentc::DrawRequest(contentc::SpriteRequest(e)).at(0);
}

// The share of the two outlines' union that only one of them covers.
double OutlineDistance(const contentc::Image& a, const contentc::Image& b)
{
    int both = 0, either = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const bool inA = a.Alpha(x, y) > 0, inB = b.Alpha(x, y) > 0;
            both += inA && inB;
            either += inA || inB;
        }
    return either == 0 ? 0.0 : 1.0 - double(both) / either;
}

// Two sprites of each kind, so that a kind is told apart from the others
// and not from one chance drawing.
TEST(GeneratedFeatureArtTest, EachKindHasAnOutlineOfItsOwn)
{
    constexpr double kLeastDistance = 0.3;
    struct Kind
    {
        const char* what;
        std::vector<std::string> sprites;
    } kinds[] = {{"tree", {"sPlanetForestTree1", "sXForestTree1"}},
                 {"palm", {"sXPalm1", "sTropicalTree"}},
                 {"mushroom", {"sMushroom1", "sXMushroom1"}},
                 {"cactus", {"sPlanetDesertCactus1", "sXCactus2"}},
                 {"alien dome", {"sAlienBuilding1", "sAlienBuilding5"}},
                 {"alien spire", {"sAlienBuilding2", "sAlienBuilding6"}},
                 {"alien tiers", {"sAlienBuilding3", "sAlienBuilding7"}},
                 {"alien arch", {"sAlienBuilding4", "sAlienBuilding8"}}};
    std::vector<std::vector<contentc::Image>> drawn;
    for (const Kind& kind : kinds)
    {
        drawn.emplace_back();
        for (const std::string& name : kind.sprites)
            drawn.back().push_back(DrawnFeature(EntryNamed(name)));
    }
    for (size_t a = 0; a < std::size(kinds); ++a)
        for (size_t b = a + 1; b < std::size(kinds); ++b)
            for (size_t i = 0; i < drawn[a].size(); ++i)
                for (size_t j = 0; j < drawn[b].size(); ++j)
                    EXPECT_GT(OutlineDistance(drawn[a][i], drawn[b][j]), kLeastDistance)
                        << kinds[a].sprites[i] << " against " << kinds[b].sprites[j];
}

int Luminance(const contentc::Image& image, int x, int y)
{
    const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
}

// A lit window pixel: warm, and clearly brighter than the solid wall three
// pixels away on every side, which a smooth shading never is.
bool IsLitWindow(const contentc::Image& image, int x, int y)
{
    constexpr int kStep = 3, kContrast = 40;
    const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    if (p[3] != 255 || p[0] < p[2] + 40) return false;
    const int around[4][2] = {{kStep, 0}, {-kStep, 0}, {0, kStep}, {0, -kStep}};
    for (const auto& [dx, dy] : around)
    {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height || image.Alpha(nx, ny) != 255)
            return false;
        if (Luminance(image, x, y) - Luminance(image, nx, ny) < kContrast) return false;
    }
    return true;
}

TEST(GeneratedFeatureArtTest, ColoniesAndCitiesShowLitWindows)
{
    int checked = 0;
    for (const contentc::SpriteEntry& e : FeatureManifest().sprites)
    {
        if (e.name.rfind("sColony", 0) != 0 && e.name.rfind("sCity", 0) != 0) continue;
        SCOPED_TRACE(e.name);
        const contentc::Image image = DrawnFeature(e);
        int lit = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                lit += IsLitWindow(image, x, y);
        EXPECT_GE(lit, 3);
        ++checked;
    }
    EXPECT_EQ(checked, 28);
}

} // namespace
