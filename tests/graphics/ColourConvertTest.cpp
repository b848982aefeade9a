// Colour conversions: hue, saturation and value bytes of runner colours and
// back, the per-channel merge with its rounding and wrapping, and the colour
// built-ins that read and make colours.

#include "graphics/ColourConvert.h"

#include <gtest/gtest.h>

#include "graphics/DrawFunctions.h"
#include "graphics/DrawState.h"
#include "support/BuiltInCall.h"

namespace
{

// Checks the colour conversions against tables of exact integers, mostly running a row through
// both the C++ function and the matching built-in so that the two cannot drift apart. Runner
// colours hold red in the low byte, so 0x0000FF is red and 0xFF0000 is blue. Hue, saturation and
// value are bytes, with 255 steps of hue to the full turn.
struct HSV
{
    int hue, saturation, value;
};

TEST(ColourConvertTest, RunnerColoursTakeTheirHueSaturationAndValueBytes)
{
    struct Case
    {
        // Hue is degrees x 255 / 360: green at 120 gives 85, blue at 240 gives 170. Magenta at 300
        // gives 212.5 and is expected as 213, so this half goes up. Greys and black have no hue
        // and answer 0.
        uint32_t colour;
        HSV hsv;
    } cases[] = {
        {0x0000FF, {0, 255, 255}},   {0xFFFFFF, {0, 0, 255}},     {0x000000, {0, 0, 0}},
        {0x00FF00, {85, 255, 255}},  {0xFF0000, {170, 255, 255}}, {0x808080, {0, 0, 128}},
        {0xFF00FF, {213, 255, 255}}, // magenta: 300 degrees
    };
    for (const Case& c : cases)
    {
        const ColourTriple hsv = Colour_ToHSV(c.colour);
        EXPECT_EQ(hsv.b0, c.hsv.hue) << std::hex << c.colour;
        EXPECT_EQ(hsv.b1, c.hsv.saturation) << std::hex << c.colour;
        EXPECT_EQ(hsv.b2, c.hsv.value) << std::hex << c.colour;
        EXPECT_EQ(CallBuiltIn(F_ColourGetHue, {int(c.colour)}).Real(), c.hsv.hue);
        EXPECT_EQ(CallBuiltIn(F_ColourGetSaturation, {int(c.colour)}).Real(), c.hsv.saturation);
        EXPECT_EQ(CallBuiltIn(F_ColourGetValue, {int(c.colour)}).Real(), c.hsv.value);
    }
}

TEST(ColourConvertTest, HueSaturationAndValueBytesMakeRunnerColours)
{
    struct Case
    {
        HSV hsv;
        uint32_t colour;
    } cases[] = {
        {{85, 255, 255}, 0x00FF00},  // hue 85 is 120 degrees
        {{255, 255, 255}, 0x0000FF}, // 360 degrees is taken as 0
        {{0, 255, 255}, 0x0000FF},   {{170, 255, 255}, 0xFF0000}, {{0, 0, 128}, 0x808080},
        {{0, 255, 0}, 0x000000},     {{0, 128, 255}, 0x7F7FFF}, // 255 x (1 - 128/255) + 0.5 truncates to 127
    };
    for (const Case& c : cases)
    {
        // The three bytes are in the order hue, saturation, value, the same order in which
        // Colour_ToHSV fills them.
        ColourTriple hsv;
        hsv.Set(uint8_t(c.hsv.hue), uint8_t(c.hsv.saturation), uint8_t(c.hsv.value));
        EXPECT_EQ(Colour_FromHSV(hsv), c.colour) << c.hsv.hue << " " << c.hsv.saturation;
        EXPECT_EQ(CallBuiltIn(F_MakeColourHSV, {c.hsv.hue, c.hsv.saturation, c.hsv.value}).Real(),
                  double(c.colour));
    }
}

TEST(ColourConvertTest, MergesRoundHalvesToEvenAndWrapOutsideZeroToOne)
{
    struct Case
    {
        uint32_t a, b;
        double t;
        // Each channel is a + (b - a) x t, rounded, with only its low 8 bits kept: 510 - 256 is
        // 254, and -255 + 256 is 1. A result far beyond the integer range, as with 1e30, is
        // expected to give 0.
        uint32_t merged;
    } cases[] = {
        {0, 255, 0.5, 128}, // 127.5 rounds to the even 128
        {0, 200, 0.5, 100},
        {0, 5, 0.5, 2},     // 2.5 rounds to 2
        {0, 255, 2.0, 254}, // 510 keeps its low 8 bits
        {0x0000FF, 0x00FF00, 0.5, 0x008080},
        {0x123456, 0xABCDEF, 0, 0x123456},
        {0x123456, 0xABCDEF, 1, 0xABCDEF},
        {0, 255, -1.0, 1}, // -255 wraps to 1
        {0, 255, 1e30, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Colour_Merge(c.a, c.b, float(c.t)), c.merged) << c.a << " " << c.b << " " << c.t;
        EXPECT_EQ(CallBuiltIn(F_MergeColour, {int(c.a), int(c.b), c.t}).Real(), double(c.merged));
    }
}

TEST(ColourConvertTest, ChannelsAreSignedRemaindersAndMadeColoursAreUnmasked)
{
    EXPECT_EQ(CallBuiltIn(F_MakeColourRGB, {255, 0, 0}).Real(), 255);
    EXPECT_EQ(CallBuiltIn(F_MakeColourRGB, {0x12, 0x34, 0x56}).Real(), 0x563412);
    // A channel is not cut to a byte before it is moved into place: 256 in blue is 256 x 65536 =
    // 16777216, beyond 24 bits.
    EXPECT_EQ(CallBuiltIn(F_MakeColourRGB, {0, 0, 256}).Real(), 16777216);
    EXPECT_EQ(CallBuiltIn(F_MakeColourRGB, {-1, 0, 0}).Real(), -1);
    EXPECT_EQ(Colour_MakeRGBBytes(1, 2, 3), 0x030201);

    struct Case
    {
        int colour;
        // Channels come from division that truncates towards zero, then a signed remainder by 256.
        // For -1 red is -1, but green is -1 / 256 = 0; a shift would give -1 there. For -65536
        // green is -256 % 256 = 0 and blue is -1.
        int red, green, blue;
    } cases[] = {
        {0x563412, 0x12, 0x34, 0x56},
        {-1, -1, 0, 0},
        {-65536, 0, 0, -1},
        {0x7FFFFFFF, 255, 255, 255},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CallBuiltIn(F_ColourGetRed, {c.colour}).Real(), c.red) << c.colour;
        EXPECT_EQ(CallBuiltIn(F_ColourGetGreen, {c.colour}).Real(), c.green) << c.colour;
        EXPECT_EQ(CallBuiltIn(F_ColourGetBlue, {c.colour}).Real(), c.blue) << c.colour;
    }
}

} // namespace
