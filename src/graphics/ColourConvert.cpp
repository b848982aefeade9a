/*
 * Converts colours to and from HSV bytes and merges two colours channel by channel. Channels are
 * scaled to floats in 0..1, worked on and turned back into bytes by the helpers at the top. Those
 * differ at the limits: HSV and RGB results are clamped to a byte, while the merge keeps the low 8
 * bits and lets a channel wrap.
 */
#include "graphics/ColourConvert.h"

#include <algorithm>
#include <cmath>

#include "graphics/RenderStateBlock.h"

namespace
{

// trunc(x) kept within 0..255.
uint8_t ClampedByte(float x)
{
    // Written as a negated comparison so that a NaN gives 0 as well.
    if (!(x > 0.0f)) return 0;
    return x >= 255.0f ? 255 : uint8_t(x);
}

// trunc(unit x 255 + 0.5) kept within 0..255.
uint8_t UnitToByte(float unit)
{
    return ClampedByte(unit * 255.0f + 0.5f);
}

// The low 8 bits of x rounded to the nearest whole number (ties to even). A
// float of 2^32 or more is a multiple of 512, so its low bits are 0, as are a
// NaN's.
uint32_t LowByteRounded(float x)
{
    const float rounded = std::nearbyint(x);
    if (!(std::fabs(rounded) < 4294967296.0f)) return 0;
    // Going through int64_t keeps negative values defined: -3 gives 253.
    return uint32_t(int64_t(rounded)) & 0xFF;
}

// Degrees of a hue in 0..360 from the channels, mx the largest and d > 0 the spread.
float HueDegrees(float r, float g, float b, float mx, float d)
{
    float hue;
    // Exact comparison works because mx is a copy of one of the channels. Red 1, green 0, blue 0.5
    // gives -30, which becomes 330 below.
    if (r == mx)
        hue = 60.0f * (g - b) / d;
    else if (g == mx)
        hue = 60.0f * (b - r) / d + 120.0f;
    else
        hue = 60.0f * (r - g) / d + 240.0f;
    return hue < 0.0f ? hue + 360.0f : hue;
}

} // namespace

ColourTriple Colour_ToHSV(uint32_t colour)
{
    return Colour_RGBToHSV(Colour_ToARGB8(colour, 0));
}

ColourTriple Colour_RGBToHSV(uint32_t word)
{
    const float r = float((word >> 16) & 0xFF) / 255.0f;
    const float g = float((word >> 8) & 0xFF) / 255.0f;
    const float b = float(word & 0xFF) / 255.0f;
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    float saturation = 0.0f, hue = 0.0f;
    if (mx != 0.0f)
    {
        const float d = mx - mn;
        saturation = d / mx;
        // Greys have a spread of 0 and keep hue 0, which avoids a division by zero in HueDegrees.
        if (saturation != 0.0f) hue = HueDegrees(r, g, b, mx, d);
    }
    ColourTriple hsv;
    hsv.Set(ClampedByte(hue * 255.0f / 360.0f + 0.5f), UnitToByte(saturation), UnitToByte(mx));
    return hsv;
}

ColourTriple Colour_HSVToRGB(ColourTriple hsv)
{
    float h = float(hsv.b0) * 360.0f / 255.0f;
    // Hue byte 255 stands for 360 degrees. Without the wrap it would give sector 6 with f = 0 and
    // land in the default case, turning full red into magenta.
    if (h == 360.0f) h = 0.0f;
    const float s = float(hsv.b1) / 255.0f;
    const float v = float(hsv.b2) / 255.0f;
    float r = v, g = v, b = v;
    if (s != 0.0f)
    {
        const float hh = h / 60.0f;
        const int sector = int(hh);
        // f is the position within the 60-degree sector. Byte 85 is 120 degrees, so sector 2 with
        // f = 0; at full saturation p and t are 0 and the result is pure green.
        const float f = hh - float(sector);
        const float p = v * (1.0f - s);
        const float q = v * (1.0f - f * s);
        const float t = v * (1.0f - (1.0f - f) * s);
        switch (sector)
        {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
        }
    }
    ColourTriple rgb;
    rgb.SetRGB(UnitToByte(r), UnitToByte(g), UnitToByte(b));
    return rgb;
}

uint32_t Colour_FromHSV(ColourTriple hsv)
{
    return Colour_HSVToRGB(hsv).Pack();
}

uint32_t Colour_Merge(uint32_t a, uint32_t b, float t)
{
    const float u = 1.0f - t;
    uint32_t merged = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        // Channels 100 and 200 with t = 2 give -100 + 400 = 300, which is kept as 44. The loop
        // stops below bit 24, so the top byte of the result is 0.
        merged |= LowByteRounded(u * ca + t * cb) << shift;
    }
    return merged;
}
