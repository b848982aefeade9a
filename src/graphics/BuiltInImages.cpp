/*
 * Draws the built-in pictures from formulas and a coverage table, and keeps each encoded file for
 * the life of the process. BuiltInImage has MakeImage draw an entry on its first request: shapes
 * evaluate a coverage function per pixel, the splash mixes a glow with a gradient, and the font
 * takes its alpha from kDebugFontCoverage. Shapes and font pass through EncodeDxt5Dds, which puts
 * a DDS header before the CompressDxt5 blocks, while the splash becomes a PNG. The cache has no
 * lock, so calls must not overlap between threads.
 */
#include "graphics/BuiltInImages.h"

#include <squish.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/DebugFontData.h"
#include "graphics/PngWriter.h"

namespace
{

using Bytes = std::vector<uint8_t>;

constexpr int kShapeSize = 64;
constexpr int kSplashSize = 1024;
constexpr float kPi = 3.14159265f;

// A particle shape's coverage at (x, y) in -1..1, centre 0: 0 transparent, 1 opaque.
using Coverage = float (*)(float x, float y);

float Radius(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

float Angle(float x, float y)
{
    // The result lies in -pi..pi with 0 along +x. Rows run downwards, so growing angles turn
    // clockwise in the picture.
    return std::atan2(y, x);
}

// 1 inside `edge`, falling to 0 over `soft` outside it.
float Inside(float distance, float edge, float soft = 0.05f)
{
    // With edge 0.9 and soft 0.05, a distance of 0.925 gives 0.5 and one of 0.95 gives 0.
    return std::clamp((edge - distance) / soft + 1.0f, 0.0f, 1.0f);
}

float Dot(float x, float y)
{
    return Inside(Radius(x, y), 0.3f, 0.4f);
}
float Pixel(float x, float y)
{
    // Pixel centres lie 1/32 apart, at 0.0156, 0.0469 and 0.0781 from the middle, so this edge
    // keeps just the central 4 x 4 pixels.
    return Inside(std::max(std::abs(x), std::abs(y)), 0.06f, 0.01f);
}
float Disk(float x, float y)
{
    return Inside(Radius(x, y), 0.9f);
}
float Square(float x, float y)
{
    return Inside(std::max(std::abs(x), std::abs(y)), 0.9f);
}
float Line(float x, float y)
{
    return Inside(std::abs(y), 0.06f) * Inside(std::abs(x), 0.95f);
}
float Star(float x, float y)
{
    // The absolute cosine peaks every 72 degrees starting at +x, which makes five arms, and the
    // fourth power narrows them. The edge runs from 0.3 between arms to 0.95 at their tips.
    const float arms = std::pow(std::abs(std::cos(2.5f * Angle(x, y))), 4.0f);
    return Inside(Radius(x, y), 0.3f + 0.65f * arms);
}
float Circle(float x, float y)
{
    // Measures the distance from the radius 0.85, giving a solid band from 0.79 to 0.91.
    return Inside(std::abs(Radius(x, y) - 0.85f), 0.06f);
}
float Ring(float x, float y)
{
    const float d = (Radius(x, y) - 0.65f) / 0.18f;
    return std::exp(-d * d);
}
float Sphere(float x, float y)
{
    return std::clamp(1.0f - Radius(x, y) * Radius(x, y), 0.0f, 1.0f);
}
float Flare(float x, float y)
{
    // At the centre the sum is 1 + 2 = 3 before the clamp; the factor 1 - radius fades the rays
    // out towards the unit circle.
    const float rays = std::exp(-std::abs(x) * 25.0f) + std::exp(-std::abs(y) * 25.0f);
    return std::clamp(std::exp(-Radius(x, y) * 5.0f) + rays * (1.0f - Radius(x, y)), 0.0f, 1.0f);
}
float Spark(float x, float y)
{
    const float horizontal = std::exp(-std::abs(y) * 30.0f) * (1.0f - std::abs(x));
    const float vertical = std::exp(-std::abs(x) * 30.0f) * (1.0f - std::abs(y));
    return std::clamp(std::max(horizontal, vertical), 0.0f, 1.0f);
}
float Explosion(float x, float y)
{
    const float r = Radius(x, y), a = Angle(x, y);
    // The product of sines moves the edge between 0.6 and 0.9, and the cosine below adds rings of
    // brightness between 0.2 and 1.
    const float ragged = 0.75f + 0.15f * std::sin(7.0f * a) * std::sin(11.0f * a + 3.0f * r);
    return Inside(r, ragged, 0.2f) * (0.6f + 0.4f * std::cos(9.0f * r));
}
// Overlapping soft blobs; `softness` widens them.
float Blobs(float x, float y, float softness)
{
    static constexpr float kCentres[][3] = {
        {-0.35f, 0.1f, 0.45f}, {0.3f, 0.15f, 0.5f}, {0.0f, -0.3f, 0.45f}, {0.05f, 0.35f, 0.4f}};
    float coverage = 0;
    // The fade ends at c[2] + 0.05 whatever the softness, which shrinks the solid core instead: a
    // 0.45 blob keeps a core of 0.30 at softness 0.15 and 0.15 at 0.3. Taking the largest value
    // keeps overlaps from adding up.
    for (const auto& c : kCentres)
        coverage = std::max(coverage, Inside(Radius(x - c[0], y - c[1]), c[2] - softness, softness + 0.05f));
    return coverage;
}
float Cloud(float x, float y)
{
    return Blobs(x, y, 0.15f);
}
float Smoke(float x, float y)
{
    return 0.7f * Blobs(x, y, 0.3f);
}
float Snow(float x, float y)
{
    const float r = Radius(x, y), a = Angle(x, y);
    // Folds the angle into 60-degree sectors and measures the arc length from the sector's middle.
    // On a sector border this equals pi / 6 * r, so the difference below is 0 there and the six
    // arms lie on the borders. Adding 2 pi keeps the operand positive, as fmod keeps the sign of
    // its first argument.
    const float arm = std::abs(std::fmod(a + 2 * kPi, kPi / 3.0f) - kPi / 6.0f) * r;
    return std::max(Inside(kPi / 6.0f * r - arm, 0.08f, 0.05f) * Inside(r, 0.9f), Inside(r, 0.15f));
}

// Entry 0 and the particle shapes, in their order.
constexpr Coverage kShapes[] = {Dot,    Pixel, Disk,  Square,    Line,  Star,  Circle, Ring,
                                Sphere, Flare, Spark, Explosion, Cloud, Smoke, Snow};
// MakeImage indexes this table directly with the entry number, and the font and splash take the
// numbers 15 and 16 right after it.
static_assert(std::size(kShapes) == 15);

void PutU32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// The pixels of the 4 x 4 block at (blockX, blockY) and the mask of those
// inside the image; pixels outside it are left out of the fit.
int GatherBlock(const uint8_t* rgba, int width, int height, int blockX, int blockY, uint8_t block[64])
{
    int mask = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int sx = blockX + x, sy = blockY + y;
            // A skipped pixel keeps the zeroes set by the caller and its mask bit stays clear. In
            // an image 6 pixels wide, the block at x = 4 has two columns inside, so the mask is
            // 0x3333 if all four rows fit.
            if (sx >= width || sy >= height) continue;
            std::memcpy(block + (y * 4 + x) * 4, rgba + (size_t(sy) * size_t(width) + size_t(sx)) * 4, 4);
            mask |= 1 << (y * 4 + x);
        }
    return mask;
}

} // namespace

Bytes CompressDxt5(const uint8_t* rgba, int width, int height)
{
    // The size counts partial blocks as whole ones, in step with the loops below: 64 x 64 pixels
    // make 16 x 16 blocks of 16 bytes, 4096 in all.
    Bytes blocks(size_t(squish::GetStorageRequirements(width, height, squish::kDxt5)));
    constexpr size_t kBlockBytes = 16;
    size_t at = 0;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4, at += kBlockBytes)
        {
            uint8_t block[64] = {};
            const int mask = GatherBlock(rgba, width, height, x, y, block);
            squish::CompressMasked(block, mask, blocks.data() + at, squish::kDxt5);
        }
    return blocks;
}

namespace
{

Bytes EncodeDxt5Dds(const Bytes& rgba, int width, int height)
{
    const int blockBytes = squish::GetStorageRequirements(width, height, squish::kDxt5);
    // The 128 bytes are the 4-byte signature and the 124-byte header; header fields not written
    // below stay zero.
    Bytes file(128 + size_t(blockBytes), 0);
    std::memcpy(file.data(), "DDS ", 4);
    PutU32(file, 4, 124);
    PutU32(file, 8, 0x81007); // caps, height, width, pixel format, linear size
    PutU32(file, 12, uint32_t(height));
    PutU32(file, 16, uint32_t(width));
    PutU32(file, 20, uint32_t(blockBytes));
    PutU32(file, 76, 32);
    PutU32(file, 80, 0x4); // four-character code
    std::memcpy(file.data() + 84, "DXT5", 4);
    PutU32(file, 108, 0x1000); // texture
    const Bytes blocks = CompressDxt5(rgba.data(), width, height);
    std::copy(blocks.begin(), blocks.end(), file.begin() + 128);
    return file;
}

Bytes ShapeImage(Coverage coverage)
{
    Bytes rgba(size_t(kShapeSize) * kShapeSize * 4);
    for (int y = 0; y < kShapeSize; ++y)
        for (int x = 0; x < kShapeSize; ++x)
        {
            // Sampling at pixel centres keeps the shape symmetric: the first column is at -0.984
            // and the last at 0.984.
            const float fx = (float(x) + 0.5f) / kShapeSize * 2 - 1,
                        fy = (float(y) + 0.5f) / kShapeSize * 2 - 1;
            uint8_t* p = &rgba[(size_t(y) * kShapeSize + size_t(x)) * 4];
            // Transparent pixels are white too, so filtering between neighbours does not darken
            // the rim of a shape.
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(std::clamp(coverage(fx, fy), 0.0f, 1.0f) * 255.0f));
        }
    return EncodeDxt5Dds(rgba, kShapeSize, kShapeSize);
}

// A pale glow over a night-blue fall of colour.
Bytes SplashImage()
{
    Bytes rgba(size_t(kSplashSize) * kSplashSize * 4);
    for (int y = 0; y < kSplashSize; ++y)
        for (int x = 0; x < kSplashSize; ++x)
        {
            const float fx = float(x) / kSplashSize * 2 - 1, fy = float(y) / kSplashSize * 2 - 1;
            // The glow is 1 at the point (0, -0.1), slightly above the middle, and falls off with
            // the squared distance.
            const float glow = std::exp(-4.0f * (fx * fx + (fy + 0.1f) * (fy + 0.1f)));
            const float sky = 0.5f + 0.5f * fy;
            uint8_t* p = &rgba[(size_t(y) * kSplashSize + size_t(x)) * 4];
            p[0] = uint8_t(std::min(255.0f, 20 + 235 * glow));
            p[1] = uint8_t(std::min(255.0f, 24 + 10 * sky + 220 * glow));
            p[2] = uint8_t(std::min(255.0f, 60 + 40 * sky + 170 * glow));
            p[3] = 255;
        }
    return PNG_Encode(rgba.data(), kSplashSize, kSplashSize);
}

// White pixels carrying the generated coverage as alpha, so the vertex
// colour tints the text.
Bytes DebugFontImage()
{
    Bytes rgba(size_t(kDebugFontImageWidth) * kDebugFontImageHeight * 4, 255);
    // The table has to follow the image's row order and hold no more than width x height entries,
    // or the writes would run past the pixels.
    for (size_t i = 0; i < std::size(kDebugFontCoverage); ++i)
        rgba[i * 4 + 3] = kDebugFontCoverage[i];
    return EncodeDxt5Dds(rgba, kDebugFontImageWidth, kDebugFontImageHeight);
}

Bytes MakeImage(int32_t n)
{
    if (n == kBuiltInDebugFontImage) return DebugFontImage();
    if (n == kBuiltInSplashImage) return SplashImage();
    return ShapeImage(kShapes[n]);
}

} // namespace

std::span<const uint8_t> BuiltInImage(int32_t n)
{
    static std::array<Bytes, kBuiltInImageCount> images;
    static std::array<bool, kBuiltInImageCount> made{};
    if (n < 0 || n >= kBuiltInImageCount) return {};
    if (!made[size_t(n)])
    {
        images[size_t(n)] = MakeImage(n);
        // Set after the image is stored, so an exception while making it leaves the entry to be
        // tried again. A finished entry is not changed any more, which keeps spans handed out
        // earlier valid.
        made[size_t(n)] = true;
    }
    return images[size_t(n)];
}
