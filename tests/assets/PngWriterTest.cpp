/*
 * Sends a two-pixel image through the PNG writer and back through the image decoder, and checks
 * that a path that cannot be opened leaves no file behind.
 */
#include "assets/PngWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "assets/ImageDecode.h"

namespace
{

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(PngWriterTest, WritesRgbaThatDecodesBack)
{
    auto path = std::filesystem::temp_directory_path() / "qb_png_writer_test.png";
    const uint8_t pixels[8] = {10, 20, 30, 40, 250, 0, 128, 255};
    write_png_file(path.c_str(), pixels, 2, 1);
    // ReadFile's stream closes when it returns, so the file can be removed before the decoded
    // bytes are checked.
    auto file = ReadFile(path);
    std::filesystem::remove(path);
    DecodedImage image;
    ASSERT_TRUE(Image_Decode(file.data(), file.size(), &image));
    ASSERT_EQ(image.width, 2u);
    EXPECT_EQ(image.pixels[0], 0x280A141Eu); // red 10, green 20, blue 30, alpha 40
    // The writer takes bytes in the order R, G, B, A and the decoder answers ARGB words: 250, 0,
    // 128, 255 becomes FF FA 00 80.
    EXPECT_EQ(image.pixels[1], 0xFFFA0080u);
}

TEST(PngWriterTest, UnwritablePathWritesNothing)
{
    const uint8_t pixel[4] = {1, 2, 3, 4};
    write_png_file("/nonexistent-folder/x.png", pixel, 1, 1);
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder/x.png"));
}

} // namespace
