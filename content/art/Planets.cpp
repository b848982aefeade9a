// Planet discs seen from above. A disc is drawn as one whole planet about
// the sprite's origin and cut to the sprite: the runner mirrors the quarter
// about the origin for the other three, so every shade is a function of the
// distance from the two mirror axes and the four blocks meet without a seam.
//
// Mirroring turns any small shape that touches an axis into a butterfly
// that gives the trick away, so near the axes the surface is drawn to run
// straight across them: the noise there is sampled on a coordinate that
// stops changing at the axis, and what lies by a seam is the same on both
// sides of it, stretched across as a band rather than reflected.

#include <algorithm>
#include <cmath>

#include "content/art/Generators.h"

namespace art
{
namespace
{

Palette PaletteOf(const Frame& f)
{
    const std::string family = f.params.Text("palette", "");
    if (!family.empty()) return FindPalette(family);
    return Palette{"", f.colour, Scale(f.colour, 0.6), Mix(f.colour, Rgb{1, 1, 1}, 0.6)};
}

// The share of the radius either side of a mirror axis over which the
// surface runs across the axis instead of along its own course.
constexpr double kSeamReach = 0.32;

// An offset from a mirror axis (in radii) with its slope eased to 0 at the
// axis: within kSeamReach it grows with the square of the offset, beyond it
// runs on at full slope, so noise sampled on it is level across the axis.
double EasedFromAxis(double offset)
{
    if (offset >= kSeamReach) return offset - kSeamReach / 2;
    return offset * offset / (2 * kSeamReach);
}

// Where a pixel lies against the disc: its mirrored offsets, scaled to the
// radius, the same eased at the axes, its distance and the anti-aliased
// coverage of its centre.
struct DiscPoint
{
    double u, v, easedU, easedV, distance, coverage;
};

DiscPoint Locate(const Frame& f, double radius, int x, int y)
{
    const double dx = std::fabs(x + 0.5 - f.xorigin), dy = std::fabs(y + 0.5 - f.yorigin);
    const double distance = std::hypot(dx, dy);
    const double u = dx / radius, v = dy / radius;
    return DiscPoint{u, v, EasedFromAxis(u), EasedFromAxis(v), distance, Clamp01(radius - distance + 0.5)};
}

// Large soft continents; by the axes only their broadest layers remain, so
// no small shape sits on a seam to be reflected.
double Continents(uint32_t seed, const DiscPoint& p)
{
    const double detail = SmoothStep(0, kSeamReach, std::min(p.u, p.v));
    const double broad = Fbm(seed, p.easedU * 3, p.easedV * 3, 2);
    return broad + detail * (Fbm(seed, p.easedU * 3, p.easedV * 3, 5) - broad);
}

// The limb darkens towards the edge and a thin rim light sits on it.
Rgb Lit(Rgb surface, const Palette& palette, double distance, double radius)
{
    const double edge = distance / radius;
    const Rgb limb = Scale(surface, 1.0 - 0.4 * std::pow(edge, 4));
    return Mix(limb, palette.rim, 0.75 * SmoothStep(radius - 7, radius - 0.5, distance));
}

} // namespace

void DrawPlanet(cairo_t* cr, const Frame& f)
{
    const Palette palette = PaletteOf(f);
    const double radius = QuarterReach(f);
    const bool bands = f.params.Text("style", "") == "bands";
    PaintPixels(cr, f.width, f.height,
                [&](int x, int y)
                {
                    const DiscPoint p = Locate(f, radius, x, y);
                    if (p.coverage <= 0) return Rgba{};
                    const double large =
                        bands ? Fbm(f.seed, p.easedU * 0.8, p.easedV * 7, 4) : Continents(f.seed, p);
                    const double fine = Fbm(f.seed + 1, p.easedU * 24, p.easedV * 24, 2);
                    Rgb surface = Mix(palette.base, palette.shade, SmoothStep(0.42, 0.62, large));
                    surface = Scale(surface, 0.93 + 0.14 * fine);
                    const Rgb lit = Lit(surface, palette, p.distance, radius);
                    return Rgba{lit.r, lit.g, lit.b, p.coverage};
                });
}

void DrawLand(cairo_t* cr, const Frame& f)
{
    const Palette palette = PaletteOf(f);
    const double radius = QuarterReach(f);
    const double sea = f.params.Number("sea", 0.55);
    PaintPixels(cr, f.width, f.height,
                [&](int x, int y)
                {
                    const DiscPoint p = Locate(f, radius, x, y);
                    if (p.coverage <= 0) return Rgba{};
                    const double height = Fbm(f.seed, p.u * 2.6, p.v * 2.6, 5);
                    const double land = SmoothStep(sea - 0.008, sea + 0.008, height);
                    if (land <= 0) return Rgba{};
                    const double inland = SmoothStep(sea, sea + 0.18, height);
                    const Rgb surface =
                        Mix(palette.rim, Mix(palette.base, palette.shade, inland), std::min(1.0, inland * 6));
                    const Rgb lit = Lit(surface, palette, p.distance, radius);
                    return Rgba{lit.r, lit.g, lit.b, land * p.coverage};
                });
}

// The collision disc of the planets. The flight's layout nodes are visible
// instances of it, so it is all but transparent: an alpha of 1/255 keeps
// every pixel of the disc without showing it.
void DrawPlanetMask(cairo_t* cr, const Frame& f)
{
    const double cx = f.width / 2.0, cy = f.height / 2.0, radius = std::min(f.width, f.height) / 2.0;
    PaintPixels(cr, f.width, f.height,
                [&](int x, int y)
                {
                    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                    if (dx * dx + dy * dy > radius * radius) return Rgba{};
                    return Rgba{f.colour.r, f.colour.g, f.colour.b, 1.0 / 255.0};
                });
}

} // namespace art
