// Planet discs seen from above. The runner draws the sprite, one quarter of
// the disc about its origin, four times mirrored about the origin, so every
// shade is a function of the distance from the two mirror axes and the four
// blocks meet without a seam.
//
// Mirroring shows any shape standing free in a quarter four times, two by
// two about each axis, and turns a small one by an axis into a butterfly:
// a kaleidoscope. So the surface is built from what looks natural mirrored.
// A disc is a globe seen side on, its equator on the horizontal axis: belts
// that follow latitude run across the vertical axis and are alike north and
// south, as a planet's climate is; what wanders off the belts fades out by
// the axes, and the noise there is sampled on coordinates that stop
// changing at the axis, so a belt edge or a coast crosses it smoothly.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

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

// The share of a quarter turn either side of a mirror axis over which the
// surface runs straight across the axis instead of along its own course.
constexpr double kSeamReach = 0.3;

// An offset from a mirror axis with its slope eased to 0 at the axis:
// within `reach` it grows with the square of the offset, beyond it runs on
// at full slope, so noise sampled on it is level across the axis.
double EasedFromAxis(double offset, double reach = kSeamReach)
{
    if (offset >= reach) return offset - reach / 2;
    return offset * offset / (2 * reach);
}

// Where a pixel lies against the disc: its mirrored offsets scaled to the
// radius, its distance and the anti-aliased coverage of its centre, and the
// spot of the globe it shows, seen side on with the origin on its equator:
// latitude and longitude as shares of a quarter turn, both 0 on the axes.
struct DiscPoint
{
    double u, v, distance, coverage, latitude, longitude;
};

DiscPoint Locate(const Frame& f, double radius, int x, int y)
{
    const double dx = std::fabs(x + 0.5 - f.xorigin), dy = std::fabs(y + 0.5 - f.yorigin);
    const double distance = std::hypot(dx, dy);
    const double u = std::min(dx / radius, 1.0), v = std::min(dy / radius, 1.0);
    const double ring = std::sqrt(std::max(1 - v * v, 1e-9));
    const double latitude = std::asin(v) / (std::numbers::pi / 2);
    const double longitude = std::asin(std::min(u / ring, 1.0)) / (std::numbers::pi / 2);
    return DiscPoint{u, v, distance, Clamp01(radius - distance + 0.5), latitude, longitude};
}

// Fractal noise sampled on axes turned off the noise lattice, so that no
// square cell shows.
double TurnedFbm(uint32_t seed, double x, double y, int octaves)
{
    return Fbm(seed, 0.8 * x - 0.6 * y, 0.6 * x + 0.8 * y, octaves);
}

// Noise level across both mirror axes, over offsets `x` and `y` from them
// (in radii or quarter turns) with `xCells` and `yCells` noise cells to one
// unit. It is level over a third of a cell either side of an axis: enough
// that a coast or a belt crosses the axis smoothly instead of folding back
// at it, little enough not to draw shapes out into bars along the axis.
// Streaks (more cells one way) keep to the lattice, which runs along the
// belts.
double SurfaceNoise(uint32_t seed, double x, double y, double xCells, double yCells, int octaves)
{
    const double across = EasedFromAxis(x, std::min(kSeamReach, 0.35 / xCells)) * xCells;
    const double along = EasedFromAxis(y, std::min(kSeamReach, 0.35 / yCells)) * yCells;
    if (xCells != yCells) return Fbm(seed, across, along, octaves);
    return TurnedFbm(seed, across, along, octaves);
}

// How far a spot lies from the nearer mirror axis, 0 on it to 1 from
// kSeamReach on, eased at both ends. Detail weighted by it needs no easing
// of its own: its weight leaves the axis level.
double AwayFromAxes(double x, double y)
{
    return SmoothStep(0, kSeamReach, std::min(x, y));
}

// The same over the globe's face, in longitude and latitude.
double GlobeNoise(uint32_t seed, const DiscPoint& p, double along, double across, int octaves)
{
    return SurfaceNoise(seed, p.longitude, p.latitude, along, across, octaves);
}

// The shares of a quarter turn either side of the equator over which the
// belts hold the equator's own shade, and from which on they take their
// own course: a belt edge by the equator would be mirrored into a thin
// band hugging the axis.
constexpr double kEquatorCalm = 0.1, kEquatorReach = 0.22;

// A profile over latitude alone: belts that run round the globe, the same
// north and south of the equator as a planet's climate is.
double Belts(uint32_t seed, double latitude, double count, int octaves)
{
    const double equator = Fbm(seed, 0.37, 0, octaves);
    const double profile = Fbm(seed, 0.37, latitude * count, octaves);
    return equator + SmoothStep(kEquatorCalm, kEquatorReach, latitude) * (profile - equator);
}

// Gas worlds: many belts of uneven width with their edges a little wavy.
double Banded(uint32_t seed, const DiscPoint& p)
{
    const double wave = 0.03 * (GlobeNoise(seed + 3, p, 2, 6, 3) - 0.5);
    return Belts(seed, std::max(0.0, p.latitude + SmoothStep(kEquatorCalm, kEquatorReach, p.latitude) * wave),
                 9, 3);
}

// Solid worlds: broad climate belts, bowed about the central meridian into
// one wide shape across the face, whose edges the large soft continents
// push about. By the axes the continents fade out, so the belts run
// straight across every seam and nothing there is reflected into a pair;
// drawn out along the belts, they read as the belts' own wandering.
double Continents(uint32_t seed, const DiscPoint& p)
{
    const double bow = Random(seed).Range(-0.18, 0.18) * std::cos(std::numbers::pi * p.longitude);
    const double land = Fbm(seed + 4, p.longitude * 2.5, p.latitude * 5, 3) - 0.5;
    return Belts(seed, p.latitude * (1 + bow), 3.2, 2) + 0.35 * AwayFromAxes(p.longitude, p.latitude) * land;
}

// The offsets (in quarter turns) from an axis between which the grain
// fades in. Mirrored grain on an axis would show as a seam of tiny
// butterflies.
constexpr double kGrainCalm = 0.04, kGrainReach = 0.2;

// How bright the surface is at a spot besides its belts, about 0: fine
// grain, and on gas worlds streaks drawn out along the belts; both calm
// down by the axes, so the surface there runs on smoothly across them.
double Grain(uint32_t seed, const DiscPoint& p, bool bands)
{
    const double grain = GlobeNoise(seed + 1, p, 30, 30, 2) - 0.5;
    const double streaks = bands ? GlobeNoise(seed + 2, p, 8, 60, 2) - 0.5 : grain;
    const double calm = SmoothStep(kGrainCalm, kGrainReach, std::min(p.longitude, p.latitude));
    return calm * 0.5 * (grain + streaks);
}

// The limb darkens towards the edge and a thin rim light sits on it.
Rgb Lit(Rgb surface, const Palette& palette, double distance, double radius)
{
    const double edge = distance / radius;
    const Rgb limb = Scale(surface, 1.0 - 0.4 * std::pow(edge, 4));
    return Mix(limb, palette.rim, 0.75 * SmoothStep(radius - 7, radius - 0.5, distance));
}

// One seed for a numbered family of pictures ("land3" and "land7" share
// "land"), so that their shared land agrees.
uint32_t StemSeed(std::string_view name)
{
    return SeedOf(name.substr(0, name.find_last_not_of("0123456789") + 1));
}

// The land's height at a spot of one picture. Each block of a water planet
// shows any one of its stem's pictures, so by the mirror axes every picture
// takes the height its stem shares: any two of them meet without a seam,
// and the coasts there run across the axis instead of being cut by it.
double LandHeight(const Frame& f, const DiscPoint& p)
{
    const double shared = SurfaceNoise(StemSeed(f.name), p.u, p.v, 2.6, 2.6, 2);
    const double own = TurnedFbm(f.seed, p.u * 2.6, p.v * 2.6, 5);
    return shared + AwayFromAxes(p.u, p.v) * (own - shared);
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
                    const double large = bands ? Banded(f.seed, p) : Continents(f.seed, p);
                    const double fine = Grain(f.seed, p, bands);
                    Rgb surface = Mix(palette.base, palette.shade, SmoothStep(0.42, 0.62, large));
                    surface = Scale(surface, 1 + 0.14 * fine);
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
                    const double height = LandHeight(f, p);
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
