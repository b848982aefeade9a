// The decoding by sniffed kind on inputs too short to be any image: each is a
// failure, never a read past the bytes; and the run-time sprite road, which
// takes only JPEG, GIF and PNG by their first bytes and cuts the image into
// frames that must fit in it. (Damaged images of each format are the fuzz
// targets' work: targets/ImageTargets.cpp.)

#include <gtest/gtest.h>

#include "assets/ImageSource.h"
#include "assets/Sprite.h"
#include "graphics/ImageDecode.h"
#include "graphics/Texture.h"
#include "tests/assets/ImageFixtures.h"

namespace
{

TEST(ImageDecodeFuzz, EmptyAndTinyInputsFail)
{
    DecodedImage image;
    const uint8_t bytes[4] = {0x89, 'P', 'N', 'G'};
    for (size_t n = 0; n <= 4; ++n)
        EXPECT_FALSE(Image_Decode(bytes, n, &image));
    EXPECT_FALSE(Image_Decode(nullptr, 0, &image));
}

TEST(ImageDecodeFuzz, RunTimeImagesAreChosenByFirstBytesAndFramesFitTheImage)
{
    const fixtures::Bytes bmp = fixtures::EncodeBmp(4, 2, 24, fixtures::Bytes(4 * 2 * 3, 9));
    const fixtures::Bytes jpeg = fixtures::EncodeJpeg(6, 2, 1, fixtures::Bytes(6 * 2, 90));
    DecodedImage decoded;
    EXPECT_TRUE(Image_Decode(bmp.data(), bmp.size(), &decoded));
    EXPECT_FALSE(Image_DecodeRunTime(bmp.data(), bmp.size(), &decoded));
    const fixtures::Bytes truncated(jpeg.begin(), jpeg.begin() + 20);
    EXPECT_FALSE(Image_DecodeRunTime(truncated.data(), truncated.size(), &decoded));
    const struct
    {
        int32_t frames;
        bool loaded;
        int32_t frameCount, width;
    } strips[] = {{-5, true, 1, 6}, {0, true, 1, 6}, {4, true, 4, 1}, {6, true, 6, 1}, {7, false, 0, 1}};
    for (const auto& strip : strips)
    {
        CSprite sprite;
        EXPECT_EQ(sprite.LoadFromData(jpeg.data(), jpeg.size(), SpriteLoadOptions{.frames = strip.frames}),
                  strip.loaded)
            << strip.frames;
        EXPECT_EQ(sprite.frameCount, strip.frameCount) << strip.frames;
        EXPECT_EQ(sprite.width, strip.width) << strip.frames;
    }
    GR_Texture_ClearTable();
}

} // namespace
