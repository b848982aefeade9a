#pragma once
// The art generators by name. A generator draws one frame of a sprite or
// background with cairo; the family's source file names its cache entry, so
// a change to one family redraws only that family.

#include <cairo.h>

#include <span>
#include <string_view>

#include "content/art/ArtKit.h"

namespace art
{

using DrawFrame = void (*)(cairo_t* cr, const Frame& frame);

struct Generator
{
    const char* name;
    const char* family; // the source file in content/art/ that holds it
    DrawFrame draw;
};

std::span<const Generator> Generators();
// nullptr when no generator has the name.
const Generator* FindGenerator(std::string_view name);

// The generators of each family, defined in the family's file.
void DrawPlanet(cairo_t* cr, const Frame& frame);
void DrawLand(cairo_t* cr, const Frame& frame);
void DrawPlanetMask(cairo_t* cr, const Frame& frame);
void DrawAtmosphere(cairo_t* cr, const Frame& frame);
void DrawSun(cairo_t* cr, const Frame& frame);
void DrawFlare(cairo_t* cr, const Frame& frame);
void DrawBloom(cairo_t* cr, const Frame& frame);
void DrawRing(cairo_t* cr, const Frame& frame);
void DrawLander(cairo_t* cr, const Frame& frame);
void DrawThruster(cairo_t* cr, const Frame& frame);
void DrawStars(cairo_t* cr, const Frame& frame);
void DrawNebula(cairo_t* cr, const Frame& frame);
void DrawMoon(cairo_t* cr, const Frame& frame);
void DrawFeature(cairo_t* cr, const Frame& frame);
void DrawLandform(cairo_t* cr, const Frame& frame);
void DrawText(cairo_t* cr, const Frame& frame);
void DrawBanner(cairo_t* cr, const Frame& frame);
void DrawMedal(cairo_t* cr, const Frame& frame);
void DrawEmber(cairo_t* cr, const Frame& frame);
void DrawMuzzle(cairo_t* cr, const Frame& frame);
void DrawHud(cairo_t* cr, const Frame& frame);
void DrawControl(cairo_t* cr, const Frame& frame);
void DrawIcon(cairo_t* cr, const Frame& frame);
void DrawComet(cairo_t* cr, const Frame& frame);
void DrawDebris(cairo_t* cr, const Frame& frame);
void DrawShip(cairo_t* cr, const Frame& frame);
void DrawBarrel(cairo_t* cr, const Frame& frame);
void DrawMissile(cairo_t* cr, const Frame& frame);

} // namespace art
