#pragma once
// The draw state every untextured primitive starts from: the draw colour and
// alpha, the circle tables behind circles, ellipses and round corners, and the
// pixel offset that moves lines and far edges onto the pixels they name. It
// also holds the switches of the textured-quad writers and of vector sprites,
// and the pixel helpers of the screen savers. Main thread only; the state
// lives for the whole run and is not reset between steps, rooms or frames.

#include <cstdint>

#include "graphics/RenderStateBlock.h"

// The draw colour as a vertex colour (alpha << 24 | red << 16 | green << 8 |
// blue); its alpha byte always equals GR_DrawAlpha.
extern uint32_t GR_DrawColour;
// The draw alpha as a byte 0..255.
extern uint32_t GR_DrawAlpha;

// Added to some coordinates of the untextured primitives. The 2-D projection
// is always installed with its half-pixel shift, so both stay 1 for the run.
struct PixelOffset
{
    float x = 1.0f;
    float y = 1.0f;
};
extern PixelOffset GR_PixelOffset;

// Steps round circles, ellipses and round-rectangle corners: a multiple of 4
// in 4..64. The tables hold cos and sin of i x 2 pi / precision for i = 0 to
// precision, the last entry equal to the first.
constexpr int32_t kCirclePrecisionMin = 4;
constexpr int32_t kCirclePrecisionMax = 64;
constexpr int32_t kCirclePrecisionDefault = 24;
extern int32_t GR_CirclePrecision;
extern float GR_CircleCos[kCirclePrecisionMax + 1];
extern float GR_CircleSin[kCirclePrecisionMax + 1];

// The textured-quad writers put corner ids into the low bits of each vertex
// colour (shader_enable_corner_id).
extern bool GR_CornerIds;
// Antialiased fringes for vector sprites, and their level 0..1.
extern bool GR_VectorAntialias;
extern float GR_VectorAntialiasLevel;

// A script colour (red in the low byte) as a vertex colour with the draw alpha.
inline uint32_t GR_WithDrawAlpha(uint32_t colour)
{
    return Colour_ToARGB8(colour, GR_DrawAlpha);
}

void GR_SetColour(uint32_t colour);
// Clamped to 0..1; the byte is truncated, so 0.5 gives 127.
void GR_SetAlpha(float alpha);
// The draw colour as a script colour in bits 0-23 with the alpha byte on top.
int32_t GR_GetColour();
// The alpha byte / 255.
float GR_GetAlpha();

// red + green x 256 + blue x 65536 in 32-bit integers, without masking.
int32_t Colour_MakeRGB(int32_t red, int32_t green, int32_t blue);
int32_t Colour_MakeRGBBytes(uint8_t red, uint8_t green, uint8_t blue);

// Clamped to 4..64 and rounded down to a multiple of 4; the tables are filled
// again only when the precision changes.
void GR_SetCirclePrecision(int32_t n);
void GR_SetCirclePrecisionDefault();

// Clamped to 0..1.
void GR_SetVectorAntialiasLevel(float level);

// Over a width x height block of 4-byte pixels, in place: bytes 0 and 2 change
// places; byte 3 becomes 255. Nothing for an empty block.
void Pixels_SwapRedBlue(uint8_t* pixels, int32_t width, int32_t height);
void Pixels_SetOpaque(uint8_t* pixels, int32_t width, int32_t height);

// The end of a game: the draw colour and alpha go back to their start values.
// The circle tables and the switches live for the whole run, so a restarted
// game keeps them.
void DrawState_Reset();
// Everything back to its process-start value, the user primitive too (tests).
void DrawState_ResetAll();
