#pragma once
// Conversions between runner colours (red + green x 256 + blue x 65536) and
// hue, saturation and value bytes, and the per-channel merge of two colours.
// A hue byte h stands for h x 360 / 255 degrees. The arithmetic is single
// precision throughout: scripts compare the resulting bytes exactly.

#include <cstdint>

// Three bytes read as an RGB triple (blue in b0, green in b1, red in b2) or as
// an HSV triple (hue in b0, saturation in b1, value in b2).
struct ColourTriple
{
    uint8_t b0 = 0;
    uint8_t b1 = 0;
    uint8_t b2 = 0;

    void SetRGB(uint8_t red, uint8_t green, uint8_t blue)
    {
        b2 = red;
        b1 = green;
        b0 = blue;
    }
    void Set(uint8_t first, uint8_t second, uint8_t third)
    {
        b0 = first;
        b1 = second;
        b2 = third;
    }
    // An RGB triple as a runner colour.
    uint32_t Pack() const { return uint32_t{b0} * 65536 + uint32_t{b1} * 256 + b2; }
};

// The HSV triple of a runner colour.
ColourTriple Colour_ToHSV(uint32_t colour);
// The HSV triple of a word with red in bits 16-23, green 8-15, blue 0-7.
ColourTriple Colour_RGBToHSV(uint32_t word);
ColourTriple Colour_HSVToRGB(ColourTriple hsv);
uint32_t Colour_FromHSV(ColourTriple hsv);
// Per channel round(a x (1 - t) + b x t), ties to even, keeping the low 8
// bits: an amount outside 0..1 is not clamped, so a channel may wrap.
uint32_t Colour_Merge(uint32_t a, uint32_t b, float t);
