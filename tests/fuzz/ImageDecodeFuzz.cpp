// The decoding by sniffed kind on inputs too short to be any image: each is a
// failure, never a read past the bytes. (Damaged images of each format are the
// fuzz targets' work: targets/ImageTargets.cpp.)

#include <gtest/gtest.h>

#include "assets/ImageDecode.h"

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

} // namespace
