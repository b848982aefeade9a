// Textured quads: how every bitmap image reaches the vertex batch. The
// texture routines draw a whole texture-table entry; the page-entry routines
// draw the stored part of a texture-page entry placed inside its full,
// untrimmed frame. A quad is two triangles of six vertices in one
// reservation, so consecutive quads of one texture share a draw; the writers
// allocate nothing and change no state.
//
// Every routine answers false and draws nothing when its texture id (or the
// entry's) is not in use, the entry is null or there is no device. Angles are
// in radians; positive angles turn the image counter-clockwise on screen.
#pragma once

#include <cstdint>

struct D3DTextureRecord;
struct TexturePageEntry;

// A script colour (red + green x 256 + blue x 65536) and an alpha as a vertex
// colour; the alpha byte is trunc(alpha x 255) clamped to 0..255.
uint32_t ColourToARGB(uint32_t colour, float alpha);

// Corners of a quad in the order top-left, top-right, bottom-right, bottom-left
// of the unturned image.
struct QuadCorners
{
    float x[4];
    float y[4];
};

bool GR_Texture_Draw(int32_t id, float x, float y);
bool GR_Texture_DrawExt(int32_t id, float xorigin, float yorigin, float x, float y, float xscale,
                        float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t colourTL, uint32_t colourTR,
                            uint32_t colourBR, uint32_t colourBL, float alpha);
// Tiles the image over the area (each tile a draw of its own).
bool GR_Texture_DrawTiled(int32_t id, float xorigin, float yorigin, float x, float y, float xscale,
                          float yscale, bool htiled, bool vtiled, float areaX, float areaY, float areaWidth,
                          float areaHeight, uint32_t colour, float alpha);

bool GR_TPE_Draw(TexturePageEntry* entry, float x, float y);
bool GR_TPE_DrawPos(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3,
                    float x4, float y4, uint32_t colour, float alpha);
bool GR_TPE_DrawExt(TexturePageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                    float yscale, float angle, uint32_t colour, float alpha);
// A part given in full-frame pixels, clipped to the stored image.
bool GR_TPE_DrawPart(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                     float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool GR_TPE_DrawGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                        float y, float xscale, float yscale, float angle, uint32_t colourTL,
                        uint32_t colourTR, uint32_t colourBR, uint32_t colourBL, float alpha);
// Tiles cover the current view; the area arguments are not used.
bool GR_TPE_DrawTiled(TexturePageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                      float yscale, bool htiled, bool vtiled, float areaX, float areaY, float areaWidth,
                      float areaHeight, uint32_t colour, float alpha);

// Corner ids into the low bits of colours TL, TR, BR, BL when they are on.
void GR_MarkCorners(uint32_t colours[4]);

// Six vertices TL, TR, BR, BR, BL, TL of the record's texture.
void GR_WriteQuad(D3DTextureRecord* record, const QuadCorners& corners, float uMin, float vMin, float uMax,
                  float vMax, const uint32_t colours[4]);
