// Pages decoded on workers come out in page order, each with its own pixels,
// though more pages than slots pass through the same buffers, PNG or not,
// damaged or not, and with one worker or several.

#include "graphics/PageDecoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "assets/ImageFixtures.h"

namespace
{

struct Page
{
    fixtures::Bytes image;
    fixtures::Bytes samples; // RGBA as decoded; empty: no pixels expected
    int width = 0;
};

// Pages of changing sizes, every fourth a RAW-looking block and every fifth
// a PNG cut short.
std::vector<Page> MixedPages(int count)
{
    std::vector<Page> pages;
    for (int i = 0; i < count; ++i)
    {
        Page page;
        const int width = 1 + (i * 5) % 9, height = 1 + (i * 3) % 7;
        if (i % 4 == 3)
        {
            page.image = {'R', 'A', 'W', ' ', uint8_t(i)};
        }
        else
        {
            page.samples.resize(size_t(width) * size_t(height) * 4);
            for (size_t s = 0; s < page.samples.size(); ++s)
                page.samples[s] = uint8_t(i * 31 + s * 7);
            page.image = fixtures::EncodePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, page.samples);
            page.width = width;
            if (i % 5 == 4)
            {
                page.image.resize(page.image.size() - 20);
                page.samples.clear();
                page.width = 0;
            }
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

TEST(PageDecoderTest, PagesComeOutInOrderWithTheirOwnPixels)
{
    const std::vector<Page> pages = MixedPages(17);
    std::vector<PageImage> images;
    for (const Page& page : pages)
        images.push_back(PageImage{page.image.data(), page.image.size()});
    for (size_t workers : {1u, 2u, 4u})
    {
        SCOPED_TRACE(workers);
        PageDecoder decoder(images, workers);
        for (size_t i = 0; i < pages.size(); ++i)
        {
            SCOPED_TRACE(i);
            const PngPixels* decoded = decoder.Take(i);
            if (i % 4 == 3)
            {
                EXPECT_EQ(decoded, nullptr);
                continue;
            }
            ASSERT_NE(decoded, nullptr);
            EXPECT_EQ(int(decoded->width), pages[i].width);
            if (pages[i].width == 0) continue;
            // Decoded pixels are B, G, R, A bytes.
            for (size_t p = 0; p < pages[i].samples.size(); p += 4)
            {
                const uint8_t* got = decoded->pixels.data() + p;
                const uint8_t* want = pages[i].samples.data() + p;
                ASSERT_EQ((std::vector<uint8_t>{got[0], got[1], got[2], got[3]}),
                          (std::vector<uint8_t>{want[2], want[1], want[0], want[3]}))
                    << "pixel " << p / 4;
            }
        }
    }
}

// A decoder given up before every page was taken still stops its workers.
TEST(PageDecoderTest, StopsWithPagesLeft)
{
    const std::vector<Page> pages = MixedPages(12);
    std::vector<PageImage> images;
    for (const Page& page : pages)
        images.push_back(PageImage{page.image.data(), page.image.size()});
    PageDecoder decoder(images, 2);
    ASSERT_NE(decoder.Take(0), nullptr);
}

} // namespace
