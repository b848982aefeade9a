// The runner's built-in images: their DXT5 blocks are the texture-compression
// library's own bytes, and making them leaves no threads behind.

#include "graphics/BuiltInImages.h"

#include <gtest/gtest.h>

#include <squish.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/ImageDecode.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// Device pixels (ARGB words) as the RGBA bytes the compressor reads.
Bytes ToRgba(const std::vector<uint32_t>& pixels)
{
    Bytes rgba;
    rgba.reserve(pixels.size() * 4);
    for (uint32_t p : pixels)
        rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    return rgba;
}

Bytes LibraryDxt5(const Bytes& rgba, int width, int height)
{
    Bytes blocks(size_t(squish::GetStorageRequirements(width, height, squish::kDxt5)));
    squish::CompressImage(rgba.data(), width, height, blocks.data(), squish::kDxt5);
    return blocks;
}

size_t ThreadCount()
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    {
        (void)entry;
        ++count;
    }
    return count;
}

struct CompressionCase
{
    std::string name;
    Bytes rgba;
    int width, height;
};

// Every DXT5 image of the table (entry 0, the particle shapes and the debug
// font) as decoded, and an image whose edges cut through blocks.
std::vector<CompressionCase> CompressionCases()
{
    std::vector<CompressionCase> cases;
    for (int32_t n = 0; n < kBuiltInSplashImage; ++n)
    {
        std::span<const uint8_t> image = BuiltInImage(n);
        DecodedImage decoded;
        if (!Image_Decode(image.data(), image.size(), &decoded)) continue;
        cases.push_back(
            {"image " + std::to_string(n), ToRgba(decoded.pixels), int(decoded.width), int(decoded.height)});
    }
    Bytes ragged(7 * 5 * 4);
    for (size_t i = 0; i < ragged.size(); ++i)
        ragged[i] = uint8_t(i * 37 + i / 4 * 11);
    cases.push_back({"7 x 5", ragged, 7, 5});
    return cases;
}

TEST(BuiltInImagesTest, BlockByBlockCompressionGivesTheLibrarysWholeImageBytes)
{
    const std::vector<CompressionCase> cases = CompressionCases();
    ASSERT_EQ(cases.size(), size_t(kBuiltInSplashImage) + 1);
    for (const CompressionCase& c : cases)
        EXPECT_EQ(CompressDxt5(c.rgba.data(), c.width, c.height), LibraryDxt5(c.rgba, c.width, c.height))
            << c.name;
}

TEST(BuiltInImagesTest, MakingTheImagesLeavesNoThreadsBehind)
{
    const size_t before = ThreadCount();
    for (int32_t n = 0; n < kBuiltInImageCount; ++n)
        ASSERT_FALSE(BuiltInImage(n).empty()) << n;
    EXPECT_EQ(ThreadCount(), before);
}

} // namespace
