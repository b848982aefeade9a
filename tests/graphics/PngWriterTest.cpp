#include "graphics/PngWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/Console.h"
#include "graphics/ImageDecode.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/FullDisk.h"
#include "tests/support/GameFolders.h"

namespace
{

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A save area of its own in a fresh temporary tree; names are given relative to it.
class PngWriterTest : public ::testing::Test
{
  protected:
    void SetUp() override { std::filesystem::create_directories(area_); }

    GameFolders folders_;
    std::filesystem::path area_ = std::filesystem::path(folders_.save).parent_path();
};

TEST_F(PngWriterTest, WritesRgbaIntoTheSaveAreaThatDecodesBack)
{
    const uint8_t pixels[8] = {10, 20, 30, 40, 250, 0, 128, 255};
    write_png_file("shots/a.png", pixels, 2, 1);
    auto file = ReadFile(area_ / "shots" / "a.png");
    DecodedImage image;
    ASSERT_TRUE(Image_Decode(file.data(), file.size(), &image));
    ASSERT_EQ(image.width, 2u);
    EXPECT_EQ(image.pixels[0], 0x280A141Eu); // red 10, green 20, blue 30, alpha 40
    EXPECT_EQ(image.pixels[1], 0xFFFA0080u);
}

TEST_F(PngWriterTest, RefusedOrFailedWritesLeaveNoFile)
{
    const uint8_t pixel[4] = {1, 2, 3, 4};
    // Outside the save area: refused by the write rule.
    write_png_file("/nonexistent-folder/x.png", pixel, 1, 1);
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder/x.png"));
    write_png_file("../escape.png", pixel, 1, 1);
    EXPECT_FALSE(std::filesystem::exists(area_.parent_path() / "escape.png"));
    // A width libpng refuses fails while the header is written, before any row is read.
    write_png_file("wide.png", pixel, 2000000, 1);
    EXPECT_FALSE(std::filesystem::exists(area_ / "wide.png"));
    EXPECT_TRUE(std::filesystem::is_empty(area_));
}

TEST_F(PngWriterTest, AnImageThatFillsTheDiskLeavesTheOldFileByteForByte)
{
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    std::ofstream(area_ / "shot.png", std::ios::binary).write(reinterpret_cast<const char*>(old.data()), 3);
    // Noise, so the image cannot shrink below the room on the disk.
    std::vector<uint8_t> pixels(64 * 64 * 4);
    uint32_t state = 12345;
    for (uint8_t& byte : pixels)
    {
        state = state * 1664525u + 1013904223u;
        byte = uint8_t(state >> 24);
    }
    const FullDiskOutcome outcome =
        RunOnFullDisk(1024,
                      [&]
                      {
                          ConsoleCapture log(g_RunnerLog);
                          write_png_file("shot.png", pixels.data(), 64, 64);
                          return log.text.find("Error! failed to save file 'shot.png'") != std::string::npos;
                      });
    EXPECT_EQ(outcome, FullDiskOutcome::ActAnsweredTrue);
    EXPECT_EQ(ReadFile(area_ / "shot.png"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(area_), {}), 1);
}

} // namespace
