// Pixels between the device and memory: reading a rectangle of the current
// render target or of a texture, writing into a texture, copying between
// textures, and the snapshot of the screen into a PNG file. Blocks handed out
// are memory-manager blocks of width x height pixels in the device's byte
// order (blue, green, red, alpha), rows top first; the caller frees them.
// Every rectangle a script gives is clipped to source and destination with
// its sizes held in 64 bits.
#pragma once

#include <cstdint>

class IBitmap;

// A rectangle of the current render target 0 (the back buffer, or the
// surface set there) bounded by bw x bh; x and y below 0 move to 0 without
// shortening. The clipped size is written back; null when nothing is read.
uint8_t* GR_ReadFrame(int32_t bw, int32_t bh, int32_t x, int32_t y, int32_t* width, int32_t* height);
// A new zero-filled block of width x height pixels holding the part of the
// texture that the rectangle covers at its top left; null on failure.
uint8_t* GR_D3DTexture_ReadPixels(int32_t texture, int32_t x, int32_t y, int32_t width, int32_t height);
// Writes the block (rows of width pixels) into the texture, clipped.
void GR_D3DTexture_WritePixels(const uint8_t* pixels, int32_t texture, int32_t x, int32_t y, int32_t width,
                               int32_t height);
// Copies a rectangle from one texture into another, clipped to both.
void GR_D3DTexture_CopyRect(int32_t destination, int32_t dx, int32_t dy, int32_t source, int32_t sx,
                            int32_t sy, int32_t width, int32_t height);
// Copies the top left width x height texels of the texture, texel for texel,
// into the current render target 0 with their corner at (x, y); false, with
// nothing copied, when the rectangle does not lie wholly inside both or the
// device cannot copy.
bool GR_D3DTexture_CopyToTarget(int32_t texture, int32_t width, int32_t height, int32_t x, int32_t y);
// The whole frame as a PNG file in the save area, alpha as read.
void Screen_SaveToPNG(const char* name);

// A new 32-bit bitmap of a rectangle of the current render target, bounded
// by the view rectangle's size (a corner below 0 moves to 0); null when
// nothing lies inside, a bitmap without pixels when the read fails.
IBitmap* GR_Screen_GrabToBitmap(int32_t x, int32_t y, int32_t width, int32_t height);
// The pixel as a script colour with the alpha in the top byte; 0 when it
// cannot be read.
uint32_t GR_Screen_GetPixel(int32_t x, int32_t y);
