/*
 * Keeps the process-wide settings that drawing works from: colour and alpha, pixel offset, circle
 * tables and vector antialiasing. The alpha is held twice, on its own and within the draw colour,
 * so the setters change both together. The circle tables are first filled during static
 * initialisation, and again whenever the precision changes.
 */
#include "graphics/DrawState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/UserPrimitive.h"

uint32_t GR_DrawColour = 0xFF000000u;
uint32_t GR_DrawAlpha = 255;
PixelOffset GR_PixelOffset;
float GR_CircleCos[kCirclePrecisionMax + 1] = {};
float GR_CircleSin[kCirclePrecisionMax + 1] = {};
bool GR_CornerIds = false;
bool GR_VectorAntialias = false;
float GR_VectorAntialiasLevel = 1.0f;

namespace
{

int32_t FillCircleTables(int32_t n)
{
    // Pi is the float value widened to double, and each angle is rounded to float; changing either
    // step could shift circle points slightly.
    const double pi = double(std::numbers::pi_v<float>);
    for (int32_t i = 0; i < n; ++i)
    {
        const float angle = float(double(i) * 2.0 * pi / double(n));
        GR_CircleCos[i] = float(std::cos(double(angle)));
        GR_CircleSin[i] = float(std::sin(double(angle)));
    }
    // The last step lands exactly where the first began, so outlines close.
    GR_CircleCos[n] = GR_CircleCos[0];
    GR_CircleSin[n] = GR_CircleSin[0];
    return n;
}

// Number of 4-byte pixels in a width x height block; 0 when either is below 1.
size_t PixelCount(int32_t width, int32_t height)
{
    // Widening before the product keeps large blocks from overflowing 32 bits.
    return width < 1 || height < 1 ? 0 : size_t(width) * size_t(height);
}

} // namespace

int32_t GR_CirclePrecision = FillCircleTables(kCirclePrecisionDefault);

void GR_SetColour(uint32_t colour)
{
    GR_DrawColour = GR_WithDrawAlpha(colour);
}

void GR_SetAlpha(float alpha)
{
    GR_DrawAlpha = Alpha_ToByte(alpha);
    GR_DrawColour = Colour_SetAlpha(GR_DrawColour, GR_DrawAlpha);
}

int32_t GR_GetColour()
{
    // Red and blue change places back.
    return int32_t(Colour_ToARGB8(GR_DrawColour, GR_DrawAlpha));
}

float GR_GetAlpha()
{
    return float(GR_DrawAlpha) / 255.0f;
}

int32_t Colour_MakeRGB(int32_t red, int32_t green, int32_t blue)
{
    // Unsigned sums wrap without undefined overflow. Red 300 alone gives 300, which reads back as
    // red 44 and green 1.
    return int32_t(uint32_t(red) + uint32_t(green) * 256u + uint32_t(blue) * 65536u);
}

int32_t Colour_MakeRGBBytes(uint8_t red, uint8_t green, uint8_t blue)
{
    return Colour_MakeRGB(red, green, blue);
}

void GR_SetCirclePrecision(int32_t n)
{
    // Clearing the two low bits rounds down to a multiple of four: 30, if within the limits,
    // becomes 28.
    n = std::clamp(n, kCirclePrecisionMin, kCirclePrecisionMax) & ~3;
    if (n == GR_CirclePrecision) return;
    GR_CirclePrecision = FillCircleTables(n);
}

void GR_SetCirclePrecisionDefault()
{
    GR_SetCirclePrecision(kCirclePrecisionDefault);
}

void GR_SetVectorAntialiasLevel(float level)
{
    GR_VectorAntialiasLevel = std::clamp(level, 0.0f, 1.0f);
}

void Pixels_SwapRedBlue(uint8_t* pixels, int32_t width, int32_t height)
{
    const size_t count = PixelCount(width, height);
    for (size_t i = 0; i < count; ++i)
        std::swap(pixels[i * 4], pixels[i * 4 + 2]);
}

void Pixels_SetOpaque(uint8_t* pixels, int32_t width, int32_t height)
{
    const size_t count = PixelCount(width, height);
    for (size_t i = 0; i < count; ++i)
        pixels[i * 4 + 3] = 255;
}

void DrawState_Reset()
{
    GR_DrawColour = 0xFF000000u;
    GR_DrawAlpha = 255;
}

// Goes further than DrawState_Reset, which restores only the colour and alpha.
void DrawState_ResetAll()
{
    DrawState_Reset();
    GR_PixelOffset = PixelOffset{};
    GR_SetCirclePrecisionDefault();
    GR_CornerIds = false;
    GR_VectorAntialias = false;
    GR_VectorAntialiasLevel = 1.0f;
    UserPrimitive_Reset();
}
