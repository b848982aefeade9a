// The surface features' generated art: kinds that stand side by side on a
// rim read apart by their outlines alone, so do the variants of one kind,
// landforms carry the marks of their kind (snow, a crater's glow, glints on
// ice), their collision outline is what the player sees, and the human
// buildings show lit windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// How far apart (OutlineDistance) the outlines of two landform kinds and of
// two variants of one kind are at the least.
constexpr double kLandformKindsApart = 0.15, kVariantsApart = 0.1;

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

struct Kind
{
    const char* what;
    std::vector<std::string> sprites;
};

// Every sprite of every kind against every sprite of every other kind.
void ExpectKindsApart(const std::vector<Kind>& kinds, double leastDistance)
{
    std::vector<std::vector<contentc::Image>> drawn;
    for (const Kind& kind : kinds)
    {
        drawn.emplace_back();
        for (const std::string& name : kind.sprites)
            drawn.back().push_back(DrawnFeature(EntryNamed(name)));
    }
    for (size_t a = 0; a < kinds.size(); ++a)
        for (size_t b = a + 1; b < kinds.size(); ++b)
            for (size_t i = 0; i < drawn[a].size(); ++i)
                for (size_t j = 0; j < drawn[b].size(); ++j)
                    EXPECT_GT(OutlineDistance(drawn[a][i], drawn[b][j]), leastDistance)
                        << kinds[a].sprites[i] << " against " << kinds[b].sprites[j];
}

// Two sprites of each kind, so that a kind is told apart from the others
// and not from one chance drawing.
TEST(GeneratedFeatureArtTest, EachKindHasAnOutlineOfItsOwn)
{
    ExpectKindsApart({{"tree", {"sPlanetForestTree1", "sXForestTree1"}},
                      {"palm", {"sXPalm1", "sTropicalTree"}},
                      {"mushroom", {"sMushroom1", "sXMushroom1"}},
                      {"cactus", {"sPlanetDesertCactus1", "sXCactus2"}},
                      {"alien dome", {"sAlienBuilding1", "sAlienBuilding5"}},
                      {"alien spire", {"sAlienBuilding2", "sAlienBuilding6"}},
                      {"alien tiers", {"sAlienBuilding3", "sAlienBuilding7"}},
                      {"alien arch", {"sAlienBuilding4", "sAlienBuilding8"}}},
                     0.3);
}

// The large landforms share one frame size, so only their shapes tell them
// apart.
TEST(GeneratedFeatureArtTest, EachLandformKindHasAnOutlineOfItsOwn)
{
    ExpectKindsApart({{"mountain", {"sBlueMountain1", "sPlanetForestMountain3"}},
                      {"dune", {"sPlanetDesertDune1", "sPGlacial_Dune2"}},
                      {"cliff", {"sCliff1", "sCliff4"}},
                      {"glacier", {"sPGlacial_Glacier1", "sPGlacial_Glacier6"}},
                      {"volcano", {"sPlanetVolcanicVolcano1", "sTropicalMountain2"}},
                      {"hoodoo", {"sHoodoo1", "sHoodoo2"}},
                      {"sea stack", {"sWaterPillar1", "sWaterPillar2"}}},
                     kLandformKindsApart);
}

// Every two sprites of a series a feature picks from differ in outline.
TEST(GeneratedFeatureArtTest, VariantsOfOneKindLookDifferent)
{
    const struct Series
    {
        const char* prefix;
        int count;
    } series[] = {{"sPlanetDesertCactus", 5}, {"sXCactus", 5},      {"sPlanetDesertCactusDistant", 4},
                  {"sPlanetBushBush", 4},     {"sCliff", 5},        {"sPlanetVolcanicVolcano", 5},
                  {"sPGlacial_Glacier", 8},   {"sBlueMountain", 7}, {"sHoodoo", 5},
                  {"sReddishRock", 6},        {"sPile", 5},         {"sPlanetDesertDune", 3}};
    for (const Series& s : series)
    {
        std::vector<contentc::Image> drawn;
        for (int i = 1; i <= s.count; ++i)
            drawn.push_back(DrawnFeature(EntryNamed(s.prefix + std::to_string(i))));
        for (int a = 0; a < s.count; ++a)
            for (int b = a + 1; b < s.count; ++b)
                EXPECT_GT(OutlineDistance(drawn[size_t(a)], drawn[size_t(b)]), kVariantsApart)
                    << s.prefix << a + 1 << " against " << s.prefix << b + 1;
    }
}

// A mountain is a broad mass, not a spike: near its top it is still a good
// share of its frame across, so stretched away from the rim as the game
// draws it, it keeps a crown instead of thinning to a needle.
TEST(GeneratedFeatureArtTest, MountainsKeepABroadCrown)
{
    constexpr double kNearTheTop = 0.9, kLeastCrown = 0.135; // of its length; of the frame's height
    for (const char* name : {"sBlueMountain1", "sBlueMountain2", "sBlueMountain3", "sBlueMountain7",
                             "sMountain", "sHotMountain4", "sPlanetForestMountain1", "sXMountain3"})
    {
        SCOPED_TRACE(name);
        const contentc::Image drawn = DrawnFeature(EntryNamed(name));
        int top = 0;
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x)
                if (drawn.Alpha(x, y) > 0) top = std::max(top, x);
        const int column = int(top * kNearTheTop);
        int across = 0;
        for (int y = 0; y < drawn.height; ++y)
            across += drawn.Alpha(column, y) > 0;
        std::printf("%s: %.3f of the frame across near its top\n", name, double(across) / drawn.height);
        EXPECT_GE(across, kLeastCrown * drawn.height);
    }
}

struct Rgba8
{
    int r, g, b, a;
};

Rgba8 PixelAt(const contentc::Image& image, int x, int y)
{
    const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

int CountPixels(const contentc::Image& image, bool (*mark)(const Rgba8& p))
{
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            count += mark(PixelAt(image, x, y));
    return count;
}

// Snow and glints: solid and nearly white, a little blue at most.
bool IsSnowWhite(const Rgba8& p)
{
    return p.a == 255 && std::min({p.r, p.g, p.b}) >= 225;
}

// Lava and a crater's glow: solid, hot and bright.
bool IsGlowing(const Rgba8& p)
{
    return p.a == 255 && p.r >= 230 && p.g >= 100 && p.b <= 140 && p.r > p.b + 120;
}

// Snow on the tall peaks, none where the manifest says the mountains are
// bare; a glowing crater and lava on every volcano, near or far; points of
// light on the ice.
TEST(GeneratedFeatureArtTest, LandformsCarryTheMarksOfTheirKind)
{
    const struct Mark
    {
        std::vector<std::string> sprites;
        bool (*mark)(const Rgba8& p);
        int least, most;
    } marks[] = {
        {{"sMountain", "sBlueMountain2", "sPlanetForestMountain1", "sXMountain3"}, IsSnowWhite, 150, 1 << 30},
        {{"sHotMountain1", "sPlanetBushMountain2"}, IsSnowWhite, 0, 0},
        {{"sPlanetVolcanicVolcano1", "sXVolcano4", "sTropicalMountain3"}, IsGlowing, 25, 1 << 30},
        {{"sPlanetVolcanicBare2", "sTropicalMountainDist1"}, IsGlowing, 4, 1 << 30},
        {{"sPGlacial_Glacier2", "sPGlacial_Glacier7"}, IsSnowWhite, 4, 1 << 30},
    };
    for (const Mark& m : marks)
        for (const std::string& name : m.sprites)
        {
            const int count = CountPixels(DrawnFeature(EntryNamed(name)), m.mark);
            EXPECT_GE(count, m.least) << name;
            EXPECT_LE(count, m.most) << name;
        }
}

// The precise collision mask takes every pixel with any ink, so a glow's
// faint fringe (round a crater, a plume, a glint) would be an obstacle the
// player cannot see: every inked pixel of a landform lies within three
// steps of ink drawn at least half strong.
TEST(GeneratedFeatureArtTest, LandformOutlinesAreWhatThePlayerSees)
{
    constexpr int kReach = 3, kStrong = 128;
    int checked = 0;
    for (const contentc::SpriteEntry& e : FeatureManifest().sprites)
    {
        if (!e.generator || e.generator->name != "landform") continue;
        const contentc::Image image = DrawnFeature(e);
        int unseen = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                if (image.Alpha(x, y) == 0) continue;
                bool seen = false;
                for (int dy = -kReach; dy <= kReach && !seen; ++dy)
                    for (int dx = -kReach; dx <= kReach && !seen; ++dx)
                    {
                        const int nx = x + dx, ny = y + dy;
                        seen = nx >= 0 && ny >= 0 && nx < image.width && ny < image.height &&
                               image.Alpha(nx, ny) >= kStrong;
                    }
                unseen += !seen;
            }
        EXPECT_EQ(unseen, 0) << e.name;
        ++checked;
    }
    EXPECT_GT(checked, 250);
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
