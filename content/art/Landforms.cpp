// The landforms that stand on a planet's rim, drawn lying on their side like
// every surface feature: the foot is the frame's left edge and the landform
// grows to the right, across the frame's height. Each kind lays out a body
// of its own (ridged peaks, rippled dunes, stepped cliffs, faceted ice,
// boulders, capped pillars, cones with a glowing crater) and a shading of
// its own. The body is filled once as a coverage mask and the shading is
// painted through it, so the outline that the collision mask takes from the
// drawn alpha is the silhouette the player sees. Light falls from the upper
// side (negative v): the faces turned to it are lit, every edge open to the
// sky or to the light catches a rim, and the foot sinks into shadow.

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "content/art/Generators.h"

namespace art
{
namespace
{

constexpr Rgb kWhite{1, 1, 1};
const Rgb kSnowLit = FromHex(0xEEF4FF);
const Rgb kSnowShade = FromHex(0x9DB0D6);
const Rgb kIceDeep = FromHex(0x4F7FB4);
const Rgb kLava = FromHex(0xFF7A2A);
const Rgb kLavaCore = FromHex(0xFFD27A);
const Rgb kAsh = FromHex(0x4A4250);

// What a kind is asked to draw, in the landform's own frame: u runs up from
// the foot (the frame's x), v across it (0 at half height, negative on the
// lit side).
struct Terrain
{
    int width, height;
    double reach; // the longest u that stays inside the frame
    double half;  // the widest |v| that stays inside the frame
    Rgb colour;
    bool distant;
    bool snow;   // tall peaks wear snow
    int variant; // which form of its kind, from 0
    uint32_t seed;
};

// One pixel of the body as the shading sees it: where it is and how open
// its neighbourhood is towards the sky (+u), the lit side (-v) and the
// shaded side (+v), each 0 (closed within three pixels) to 1 (open at once).
struct Spot
{
    double u, v;
    double sky, lit, shaded;
};

using BodyOutline = std::function<void(cairo_t* cr)>;
using BodyShading = std::function<Rgb(const Spot& spot)>;

class Coverage
{
  public:
    explicit Coverage(cairo_surface_t* mask)
        : data_(cairo_image_surface_get_data(mask)), stride_(cairo_image_surface_get_stride(mask)),
          width_(cairo_image_surface_get_width(mask)), height_(cairo_image_surface_get_height(mask))
    {
    }
    // 0..255; the foot goes on into the ground beyond the frame's left edge.
    int At(int x, int y) const
    {
        if (y < 0 || y >= height_ || x >= width_) return 0;
        return data_[size_t(y) * size_t(stride_) + size_t(std::max(x, 0))];
    }
    // 1 when the pixel one step along (dx, dy) lies outside, falling to 0
    // when three steps stay inside.
    double Openness(int x, int y, int dx, int dy) const
    {
        for (int step = 1; step <= 3; ++step)
            if (At(x + step * dx, y + step * dy) < 128) return (4 - step) / 3.0;
        return 0;
    }

  private:
    const unsigned char* data_;
    int stride_, width_, height_;
};

// Rim light and shadow every body shares: the edges open to the sky and to
// the light catch a rim, the shaded edges darken, the foot sinks into the
// ground's shadow. Distant landforms keep it faint.
Rgb Finish(const Terrain& g, Rgb c, const Spot& s)
{
    const double strength = g.distant ? 0.45 : 1.0;
    const Rgb rim = Mix(g.colour, kWhite, 0.65);
    c = Mix(c, rim, strength * (0.5 * s.sky + 0.3 * s.lit));
    c = Scale(c, 1 - strength * 0.3 * s.shaded);
    return Scale(c, 0.7 + 0.3 * SmoothStep(0, 16, s.u));
}

// Fills what `outline` draws as the body and paints `shading` through it.
void PaintBody(cairo_t* cr, const Terrain& g, const BodyOutline& outline, const BodyShading& shading)
{
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, g.width, g.height);
    cairo_t* m = cairo_create(mask);
    cairo_translate(m, 0, g.height / 2.0);
    outline(m);
    cairo_destroy(m);
    cairo_surface_flush(mask);
    const Coverage cover(mask);
    // The layers are laid in the frame's own pixels, not the landform's.
    cairo_save(cr);
    cairo_translate(cr, 0, -g.height / 2.0);
    cairo_push_group(cr);
    PaintPixels(cr, g.width, g.height,
                [&](int x, int y)
                {
                    if (cover.At(x, y) == 0) return Rgba{};
                    const Spot spot{x + 0.5, y + 0.5 - g.height / 2.0, cover.Openness(x, y, 1, 0),
                                    cover.Openness(x, y, 0, -1), cover.Openness(x, y, 0, 1)};
                    const Rgb c = Finish(g, shading(spot), spot);
                    return Rgba{c.r, c.g, c.b, 1};
                });
    cairo_pop_group_to_source(cr);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

// Fills the area between the foot and a profile: how far the body reaches
// above the foot at each point across it.
void FillProfile(cairo_t* cr, const Terrain& g, const std::function<double(double v)>& profile)
{
    const double edge = g.height / 2.0;
    cairo_move_to(cr, 0, -edge);
    for (double v = -edge; v <= edge; v += 0.5)
        cairo_line_to(cr, std::clamp(profile(v), 0.0, g.reach), v);
    cairo_line_to(cr, 0, edge);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A small four-pointed sparkle: a soft core and two thin crossed rays.
void Sparkle(cairo_t* cr, double u, double v, double size, Rgb colour)
{
    RadialGlow(cr, u, v, size * 0.6, colour, {{0, 1}, {0.35, 0.8}, {0.7, 0.3}, {1, 0}});
    for (const auto& [du, dv] : {std::pair{1.0, 0.0}, std::pair{0.0, 1.0}})
    {
        cairo_pattern_t* ray =
            cairo_pattern_create_linear(u - du * size, v - dv * size, u + du * size, v + dv * size);
        cairo_pattern_add_color_stop_rgba(ray, 0, colour.r, colour.g, colour.b, 0);
        cairo_pattern_add_color_stop_rgba(ray, 0.5, colour.r, colour.g, colour.b, 0.95);
        cairo_pattern_add_color_stop_rgba(ray, 1, colour.r, colour.g, colour.b, 0);
        cairo_set_source(cr, ray);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, u - du * size, v - dv * size);
        cairo_line_to(cr, u + du * size, v + dv * size);
        cairo_stroke(cr);
        cairo_pattern_destroy(ray);
    }
}

// Streaks running down a face, from the crest to the foot.
double Gullies(const Terrain& g, double u, double v)
{
    return Fbm(g.seed + 5, v * 0.32, u * 0.045, 3);
}

// Which way a form faces: a kind with `forms` forms shows each of them
// first one way, then mirrored across the foot, as the variants run on.
double Facing(const Terrain& g, int forms)
{
    return (g.variant / forms) % 2 == 0 ? 1.0 : -1.0;
}

// ---- Peaks: mountains and crags ----

struct Peak
{
    double v, height, width;
    double lean; // how far across the ridge runs from the summit to the foot
};

struct PeakRange
{
    std::vector<Peak> peaks;
    double steepness; // above 1 the flanks hollow and the summits sharpen
    double roughness; // of the crest line, in pixels
    double massif;    // the broad shoulders the summits rise from, in the reach
    double crown = 1; // above 1 the summits round off and the flanks fall steeply at the foot
};

double RangeProfile(const Terrain& g, const PeakRange& range, double v)
{
    const double across = v / (g.height / 2.0);
    double reach = range.massif * g.reach * std::pow(Clamp01(1 - across * across), 0.6);
    for (const Peak& p : range.peaks)
        reach = std::max(reach,
                         p.height * std::pow(Clamp01(1 - std::pow(std::fabs(v - p.v) / p.width, range.crown)),
                                             range.steepness));
    const double jag = Fbm(g.seed + 1, v * 0.09, 0.5, 4) - 0.5;
    // The flanks come down to the ground at both ends of the foot.
    const double taper = std::pow(Clamp01((1 - std::fabs(across)) / 0.45), 0.8);
    return taper * (reach + range.roughness * jag * SmoothStep(0, g.reach * 0.3, reach));
}

double RidgeAt(const Terrain& g, const Peak& p, size_t index, double u)
{
    return p.v + p.lean * (1 - u / p.height) + 6 * (Fbm(g.seed + 11 + uint32_t(index), u * 0.07, 0, 2) - 0.5);
}

Rgb RangeShade(const Terrain& g, const PeakRange& range, const Spot& s)
{
    // The face a pixel lies on: the side of the nearest ridge that still
    // stands above it.
    double across = s.v;
    const Peak* owner = nullptr;
    for (size_t i = 0; i < range.peaks.size(); ++i)
    {
        const Peak& p = range.peaks[i];
        if (p.height <= s.u) continue;
        const double d = s.v - RidgeAt(g, p, i, s.u);
        if (owner == nullptr || std::fabs(d) < std::fabs(across)) across = d, owner = &p;
    }
    const bool lit = across < 0;
    Rgb c = lit ? Mix(g.colour, kWhite, 0.28 * SmoothStep(-40, 0, across))
                : Scale(g.colour, 0.55 + 0.12 * SmoothStep(0, 40, across));
    if (lit && across > -1.6) c = Mix(c, kWhite, 0.3);
    const double streak = Gullies(g, s.u, s.v);
    c = Scale(c, 0.8 + 0.4 * streak);
    if (g.snow && owner != nullptr && owner->height > g.reach * 0.45)
    {
        const double line =
            owner->height * 0.6 + 12 * (Fbm(g.seed + 9, s.v * 0.12, 0, 2) - 0.5) + 18 * (streak - 0.5);
        if (s.u > line) c = lit ? kSnowLit : kSnowShade;
    }
    return c;
}

void DrawRange(cairo_t* cr, const Terrain& g, const PeakRange& range)
{
    PaintBody(
        cr, g, [&](cairo_t* m) { FillProfile(m, g, [&](double v) { return RangeProfile(g, range, v); }); },
        [&](const Spot& s) { return RangeShade(g, range, s); });
}

// How a mountain of one, two or three summits stands: the massif they rise
// from, the tallest summit and how far each further one steps down (shares
// of the reach), and the summits' widths (shares of the half foot).
struct MountainForm
{
    double massifLeast, massifMost;
    double tallLeast, tallMost, stepDown;
    double widthLeast, widthMost;
};
constexpr MountainForm kMountainForms[] = {
    {0.34, 0.4, 0.74, 0.8, 0, 0.75, 0.9},      // a lone peak, off the middle
    {0.3, 0.36, 0.72, 0.78, 0.24, 0.55, 0.7},  // a saddle between two
    {0.46, 0.52, 0.64, 0.7, 0.12, 0.55, 0.65}, // a long ridge of three
};

// A broad massif over the whole foot with one to three rounded summits
// rising from it. However far a feature is stretched from the rim, its
// body stays wider than its summits are tall, so it reads as a mountain,
// not a spike.
void DrawMountain(cairo_t* cr, const Terrain& g, Random& random)
{
    const int summits = 1 + g.variant % 3;
    const MountainForm& form = kMountainForms[summits - 1];
    PeakRange range{{},
                    random.Range(0.9, 1.05),
                    g.reach * 0.05,
                    random.Range(form.massifLeast, form.massifMost),
                    random.Range(1.9, 2.3)};
    // The summits step down from the tallest. Every second round of forms
    // crowds them towards one end and steps them down further, so that its
    // forms are not the mirror images of the first round's.
    const double facing = Facing(g, 3);
    const bool crowded = (g.variant / 6) % 2 == 1;
    const double spread = crowded ? 0.75 : 1.0;
    for (int i = 0; i < summits; ++i)
    {
        const double centre = summits == 1 ? random.Range(0.4, 0.55) - (crowded ? 0.7 : 0.0)
                                           : -0.5 + spread * i / (summits - 1) + random.Range(-0.06, 0.06);
        const double tall =
            random.Range(form.tallLeast, form.tallMost) - form.stepDown * (crowded ? 1.6 : 1.0) * i;
        const double width = g.half * random.Range(form.widthLeast, form.widthMost);
        range.peaks.push_back({facing * centre * g.half, tall * g.reach, width,
                               width * (random.Uniform() < 0.5 ? -1 : 1) * random.Range(0.3, 0.5)});
    }
    DrawRange(cr, g, range);
}

// Needles of rock crowded on one foot, sharp and bare.
void DrawCrag(cairo_t* cr, const Terrain& g, Random& random)
{
    PeakRange range{{}, random.Range(1.3, 1.6), g.reach * 0.07, random.Range(0.22, 0.3)};
    const int needles = 3 + g.variant % 3;
    for (int i = 0; i < needles; ++i)
    {
        const double centre = -0.75 + 1.5 * (i + random.Range(0.2, 0.8)) / needles;
        range.peaks.push_back({centre * g.half, g.reach * random.Range(0.45, 0.97),
                               g.half * random.Range(0.3, 0.5), g.half * random.Range(-0.12, 0.12)});
    }
    const Terrain bare{g.width, g.height, g.reach, g.half, g.colour, g.distant, false, g.variant, g.seed};
    DrawRange(cr, bare, range);
}

// ---- Rolling ground: hills and dunes ----

// Two or three soft humps, a little lighter on their crowns.
void DrawHill(cairo_t* cr, const Terrain& g, Random& random)
{
    struct Hump
    {
        double v, height, width;
    };
    std::vector<Hump> humps;
    const int count = 2 + g.variant % 2;
    for (int i = 0; i < count; ++i)
        humps.push_back({g.half * (-0.5 + 1.0 * i / (count - 1) + random.Range(-0.1, 0.1)),
                         g.reach * random.Range(0.28, 0.5), g.half * random.Range(0.8, 1.1)});
    const auto profile = [&](double v)
    {
        double reach = 0;
        for (const Hump& h : humps)
            reach = std::max(reach, h.height * std::exp(-std::pow((v - h.v) / h.width, 2) * 2.2));
        return reach * std::pow(Clamp01((1 - std::fabs(v) / (g.height / 2.0)) / 0.3), 0.7);
    };
    PaintBody(
        cr, g, [&](cairo_t* m) { FillProfile(m, g, profile); },
        [&](const Spot& s)
        {
            const double below = profile(s.v) - s.u;
            Rgb c = Mix(Scale(g.colour, 0.55), Mix(g.colour, kWhite, 0.15), SmoothStep(g.half, -g.half, s.v));
            c = Mix(c, Mix(g.colour, kWhite, 0.3), 0.45 * SmoothStep(16, 0, below));
            // Grass and stones speckle the slopes.
            const double speckle = ValueNoise(g.seed + 3, s.u * 0.6, s.v * 0.6);
            return Scale(c, 0.9 + 0.2 * speckle);
        });
}

// One or two crests, each with a long windward slope on the lit side and a
// short, steep slip face in shade; wind ripples follow the slope.
void DrawDune(cairo_t* cr, const Terrain& g, Random& random)
{
    struct Crest
    {
        double v, height, windward, leeward;
    };
    std::vector<Crest> crests;
    const int count = 1 + g.variant % 2;
    for (int i = 0; i < count; ++i)
        crests.push_back({g.half * (count == 1 ? random.Range(0.1, 0.35) : -0.25 + 0.75 * i),
                          g.reach * random.Range(0.3, 0.5) * (i == 0 ? 1.0 : 0.8),
                          g.half * random.Range(0.9, 1.2), g.half * random.Range(0.3, 0.45)});
    const auto profile = [&](double v)
    {
        double reach = 0;
        for (const Crest& c : crests)
        {
            const double d = v - c.v;
            const double fall = d < 0 ? std::pow(-d / c.windward, 1.25) : std::pow(d / c.leeward, 0.9);
            reach = std::max(reach, c.height * (1 - Clamp01(fall)));
        }
        const double edge = Clamp01((g.height / 2.0 - std::fabs(v)) / 12);
        return edge * (reach + 0.8 * std::sin(v * 0.9) * SmoothStep(0, 12, reach));
    };
    PaintBody(
        cr, g, [&](cairo_t* m) { FillProfile(m, g, profile); },
        [&](const Spot& s)
        {
            bool slip = false;
            for (const Crest& c : crests)
                if (s.v > c.v && s.v < c.v + c.leeward && s.u < c.height) slip = profile(s.v) < c.height + 1;
            Rgb c = slip ? Scale(g.colour, 0.55) : Mix(g.colour, kWhite, 0.18);
            if (!slip)
            {
                const double below = profile(s.v) - s.u;
                const double wave = std::sin(below * 0.7 + 4 * Fbm(g.seed + 2, s.v * 0.05, s.u * 0.02, 2));
                c = Scale(c, 0.96 + 0.07 * wave);
            }
            return c;
        });
}

// ---- Stepped and layered rock: cliffs, hoodoos, sea pillars ----

// Rock laid down in bands: a stripe of shade every few pixels up the face.
double Strata(const Terrain& g, double u)
{
    return 0.8 + 0.35 * Fbm(g.seed + 4, u * 0.22, 0.5, 2);
}

// Terraces that climb across the foot: flat treads joined by steep risers.
void DrawCliff(cairo_t* cr, const Terrain& g, Random& random)
{
    // Terraces climbing across the foot, or up to a high middle, with three
    // to five treads.
    const bool toMiddle = g.variant % 2 == 1;
    const int steps = 3 + g.variant % 3;
    const double facing = Facing(g, 2);
    std::vector<double> treads; // the height of each terrace, across the foot
    for (int i = 0; i < steps; ++i)
    {
        const double along = facing > 0 ? i : steps - 1 - i;
        const double rank = toMiddle ? (steps - 1) / 2.0 - std::fabs(along - (steps - 1) / 2.0) : along;
        const double top = toMiddle ? (steps - 1) / 2.0 : steps - 1.0;
        treads.push_back(g.reach * (0.3 + 0.6 * (rank + random.Range(0, 0.3)) / (top + 0.3)));
    }
    const double stepWidth = g.height / double(steps);
    const auto profile = [&](double v)
    {
        const double along = (v + g.height / 2.0) / stepWidth;
        const int i = std::clamp(int(along), 0, steps - 1);
        const double into = along - i;
        double reach = treads[size_t(i)];
        // A riser leans a little; the last pixels of a tread slope down to the next.
        if (i + 1 < steps && into > 0.88)
            reach += (treads[size_t(i + 1)] - reach) * SmoothStep(0.88, 1, into);
        reach *= Clamp01(std::min(v + g.height / 2.0, g.height / 2.0 - v) / 6);
        return reach + 2.5 * (Fbm(g.seed + 1, v * 0.2, 0.5, 2) - 0.5);
    };
    PaintBody(
        cr, g, [&](cairo_t* m) { FillProfile(m, g, profile); },
        [&](const Spot& s)
        {
            // Lit on the upper side, banded by its layers, cut by cracks.
            Rgb c = Mix(Mix(g.colour, kWhite, 0.15), Scale(g.colour, 0.55), SmoothStep(-g.half, g.half, s.v));
            c = Scale(c, Strata(g, s.u) * (0.75 + 0.45 * Gullies(g, s.u, s.v)));
            // The lip of every tread catches the light; the face below it
            // lies in the lip's shadow.
            const double below = profile(s.v) - s.u;
            if (below < 3) return Mix(c, kWhite, 0.3);
            return Scale(c, 0.8 + 0.2 * SmoothStep(3, 10, below));
        });
}

struct Column
{
    double v, width, height; // width: the half width at the foot
};

// The half width of a column of layered rock at height u on one side (-1
// or 1): narrowing as it climbs, its layers of harder and softer rock
// standing out and falling back, rounded off at the crown.
double ColumnSide(const Terrain& g, const Column& c, double u, int side, double taper, double layers)
{
    const double band = std::floor(Fbm(g.seed + 7 + uint32_t(side + 1), u * 0.045, c.v, 2) * 5) / 5 - 0.5;
    const double crown = std::sqrt(Clamp01((c.height - u) / (c.width * 0.5)));
    return c.width * std::max(0.15, 1 - taper * u / c.height + layers * band) * crown;
}

// Fills columns whose sides `side` gives at each height.
void FillColumns(cairo_t* cr, const std::vector<Column>& columns,
                 const std::function<double(const Column& c, double u, int side)>& side)
{
    for (const Column& c : columns)
    {
        cairo_new_sub_path(cr);
        for (double u = 0; u <= c.height; u += 1)
            cairo_line_to(cr, u, c.v - side(c, u, -1));
        for (double u = c.height; u >= 0; u -= 1)
            cairo_line_to(cr, u, c.v + side(c, u, 1));
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

Rgb ColumnShade(const Terrain& g, const std::vector<Column>& columns, const Spot& s)
{
    double across = 0;
    for (const Column& c : columns)
        if (std::fabs(s.v - c.v) < c.width * 1.2) across = (s.v - c.v) / (c.width * 1.2);
    Rgb c = Mix(Mix(g.colour, kWhite, 0.25), Scale(g.colour, 0.5), SmoothStep(-0.7, 0.8, across));
    return Scale(c, Strata(g, s.u));
}

// Spires of soft rock in bands, pinched under a darker, wider cap stone
// that shelters them.
void DrawHoodoo(cairo_t* cr, const Terrain& g, Random& random)
{
    std::vector<Column> columns;
    const int count = 1 + g.variant % 3;
    for (int i = 0; i < count; ++i)
    {
        const double v = count == 1 ? random.Range(-0.1, 0.1) : -0.55 + 1.1 * i / (count - 1);
        columns.push_back({v * g.half + random.Range(-4, 4),
                           g.half * random.Range(0.3, 0.4) * (count == 1 ? 1.5 : 1),
                           g.reach * random.Range(0.5, 0.78)});
    }
    const auto side = [&](const Column& c, double u, int s)
    {
        // The neck under the cap, where the soft rock wears fastest.
        const double neck = 0.25 * SmoothStep(c.height * 0.6, c.height * 0.85, u);
        return ColumnSide(g, c, u, s, 0.35, 0.22) * (1 - neck);
    };
    PaintBody(
        cr, g,
        [&](cairo_t* m)
        {
            // A low apron of scree joins the columns at the foot.
            FillProfile(m, g, [&](double v) { return g.reach * 0.1 * (1 - std::pow(v / g.half, 2)); });
            FillColumns(m, columns, side);
        },
        [&](const Spot& s) { return ColumnShade(g, columns, s); });
    const Rgb capColour = Mix(Scale(g.colour, 0.55), FromHex(0x3A2A30), 0.3);
    for (const Column& c : columns)
    {
        const double capWidth = c.width * random.Range(0.75, 0.95), capHeight = c.width * 0.55;
        RoundedRect(cr, c.height - capHeight, c.v - capWidth, capHeight, capWidth * 2, capHeight * 0.4);
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, c.v - capWidth, 0, c.v + capWidth);
        const Rgb lit = Mix(capColour, kWhite, 0.3), dark = Scale(capColour, 0.6);
        cairo_pattern_add_color_stop_rgb(shade, 0, lit.r, lit.g, lit.b);
        cairo_pattern_add_color_stop_rgb(shade, 1, dark.r, dark.g, dark.b);
        cairo_set_source(cr, shade);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
    }
}

// A stack of rock standing out of the sea: a broad column narrowing as it
// climbs, its sides broken into ledges, worn hollow at the water line, wet
// and dark at its foot and green on its crown; some stand with a smaller one.
void DrawPillar(cairo_t* cr, const Terrain& g, Random& random)
{
    std::vector<Column> stacks{{random.Range(-0.15, 0.15) * g.half, g.half * random.Range(0.45, 0.58),
                                g.reach * random.Range(0.6, 0.9)}};
    if (g.variant % 2 == 1)
        stacks.push_back({stacks[0].v + (random.Uniform() < 0.5 ? -1 : 1) * g.half * 0.62,
                          g.half * random.Range(0.2, 0.28), g.reach * random.Range(0.3, 0.45)});
    const auto side = [&](const Column& c, double u, int s)
    {
        const double notch = 0.2 * SmoothStep(16, 6, u) * SmoothStep(0, 6, u);
        return ColumnSide(g, c, u, s, 0.5, 0.4) * (1 - notch);
    };
    PaintBody(
        cr, g, [&](cairo_t* m) { FillColumns(m, stacks, side); },
        [&](const Spot& s)
        {
            Rgb c = ColumnShade(g, stacks, s);
            c = Mix(c, FromHex(0x1E3A44), 0.55 * SmoothStep(20, 4, s.u));
            for (const Column& k : stacks)
                if (std::fabs(s.v - k.v) < k.width && s.u > k.height - 6)
                    c = Mix(c, FromHex(0x4E8A3A), 0.6 * s.sky + 0.2);
            return c;
        });
}

// ---- Broken rock: boulders, arches, piles, ice ----

struct Stone
{
    double u, v, radiusU, radiusV, tilt;
};

// An angular stone: a ring of jittered corners round its centre.
void AddStone(cairo_t* cr, const Stone& s, uint32_t seed)
{
    Random random(seed);
    const int corners = 11 + int(random.Uniform() * 4);
    cairo_new_sub_path(cr);
    for (int i = 0; i < corners; ++i)
    {
        const double a = s.tilt + 2 * M_PI * (i + random.Range(-0.25, 0.25)) / corners;
        const double r = random.Range(0.9, 1.05);
        cairo_line_to(cr, s.u + s.radiusU * r * std::cos(a), s.v + s.radiusV * r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Flat facets, as of broken rock or ice: each pixel takes the shade of the
// nearest of a few scattered points; `edges` lightens where facets meet.
struct Facets
{
    std::vector<std::pair<double, double>> points; // (u, v)
    std::vector<double> tones;                     // -1..1 per facet

    Facets(const Terrain& g, Random& random, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            points.emplace_back(random.Range(0, g.reach), random.Range(-g.half, g.half));
            tones.push_back(random.Range(-1, 1));
        }
    }
    // The facet's tone and how near the pixel lies to a facet edge (1 on it).
    std::pair<double, double> At(double u, double v) const
    {
        double first = 1e9, second = 1e9;
        size_t nearest = 0;
        for (size_t i = 0; i < points.size(); ++i)
        {
            const double d = std::hypot(points[i].first - u, points[i].second - v);
            if (d < first)
                second = first, first = d, nearest = i;
            else if (d < second)
                second = d;
        }
        return {tones[nearest], SmoothStep(1.6, 0, second - first)};
    }
};

Rgb RockShade(const Terrain& g, const Facets& facets, const Spot& s)
{
    const auto [tone, edge] = facets.At(s.u, s.v);
    const double light = SmoothStep(g.half * 0.9, -g.half * 0.9, s.v) * 0.6 + 0.25 * tone + 0.2;
    Rgb c = Mix(Scale(g.colour, 0.45), Mix(g.colour, kWhite, 0.3), Clamp01(light));
    c = Mix(c, Mix(g.colour, kWhite, 0.4), 0.35 * edge);
    return Scale(c, 0.9 + 0.2 * ValueNoise(g.seed + 6, s.u * 0.5, s.v * 0.5));
}

// The stones of each form of rock, in the reach and the half width.
void RockStones(const Terrain& g, Random& random, std::vector<Stone>& stones)
{
    const double R = g.reach, H = g.half;
    switch (g.variant % 5)
    {
    case 0: // one broad boulder
        stones.push_back({R * 0.05, random.Range(-0.1, 0.1) * H, R * random.Range(0.5, 0.62), H * 0.95, 0});
        break;
    case 1: // a boulder split in two, the halves leaning apart
        stones.push_back({R * 0.05, -H * 0.38, R * random.Range(0.45, 0.58), H * 0.58, -0.2});
        stones.push_back({R * 0.05, H * 0.42, R * random.Range(0.32, 0.44), H * 0.52, 0.25});
        break;
    case 2: // a tall standing slab
        stones.push_back({R * 0.05, random.Range(-0.2, 0.2) * H, R * random.Range(0.78, 0.9), H * 0.42,
                          random.Range(-0.12, 0.12)});
        break;
    case 3: // a boulder with two small stones at its feet
        stones.push_back({R * 0.05, 0, R * random.Range(0.45, 0.55), H * 0.65, 0});
        stones.push_back({R * 0.02, -H * 0.72, R * 0.2, H * 0.26, 0.5});
        stones.push_back({R * 0.02, H * 0.75, R * 0.15, H * 0.22, -0.4});
        break;
    default: // a low outcrop with a knob on one side
        stones.push_back({R * 0.02, 0, R * 0.3, H * 0.98, 0});
        stones.push_back({R * 0.2, (random.Uniform() < 0.5 ? -1 : 1) * H * 0.45, R * 0.3, H * 0.35, 0.3});
        break;
    }
}

void DrawStones(cairo_t* cr, const Terrain& g, const std::vector<Stone>& stones, int facetCount,
                Random& random)
{
    const Facets facets(g, random, facetCount);
    PaintBody(
        cr, g,
        [&](cairo_t* m)
        {
            for (size_t i = 0; i < stones.size(); ++i)
                AddStone(m, stones[i], g.seed + 101 * uint32_t(i + 1));
        },
        [&](const Spot& s) { return RockShade(g, facets, s); });
}

void DrawRock(cairo_t* cr, const Terrain& g, Random& random)
{
    std::vector<Stone> stones;
    RockStones(g, random, stones);
    const double facing = Facing(g, 5);
    for (Stone& stone : stones)
        stone.v *= facing, stone.tilt *= facing;
    DrawStones(cr, g, stones, 9, random);
}

// Rounded stones heaped on one another, the big ones at the bottom.
void DrawPile(cairo_t* cr, const Terrain& g, Random& random)
{
    std::vector<Stone> stones;
    // Three or four rows, the heap settled square or leaning to one side.
    const int rows = 3 + g.variant % 2;
    const double size = g.half / (rows + 0.1), lean = (g.variant % 3 - 1) * size * 0.5;
    for (int row = 0; row < rows; ++row)
    {
        const int across = rows - row;
        for (int i = 0; i < across; ++i)
            stones.push_back({size * (0.4 + row * 1.55), (i - (across - 1) / 2.0) * size * 1.9 + lean * row,
                              size * random.Range(0.95, 1.15), size * random.Range(0.9, 1.02),
                              random.Range(0, M_PI)});
    }
    DrawStones(cr, g, stones, 14, random);
}

// A span of rock on two legs, open between them.
void DrawArch(cairo_t* cr, const Terrain& g, Random& random)
{
    const double height = g.reach * random.Range(0.62, 0.75), inner = height * random.Range(0.5, 0.58);
    const double lean = random.Range(-0.15, 0.15) * g.half;
    const Facets facets(g, random, 8);
    PaintBody(
        cr, g,
        [&](cairo_t* m)
        {
            Ellipse(m, 0, lean, height, g.half * 0.95);
            cairo_fill(m);
            cairo_set_operator(m, CAIRO_OPERATOR_CLEAR);
            Ellipse(m, 0, lean * 0.8, inner, g.half * 0.42);
            cairo_fill(m);
        },
        [&](const Spot& s) { return RockShade(g, facets, s); });
}

// An ice cap: a low dome cut into flat facets, with sharp seracs standing
// out of it, in broad facets with bright edges, a deep blue in its shade and
// points of light glinting on its lit faces.
void DrawGlacier(cairo_t* cr, const Terrain& g, Random& random)
{
    const double dome = g.reach * random.Range(0.48, 0.6);
    std::vector<std::pair<double, double>> corners{{0, -g.height / 2.0}};
    const int facets = 7 + g.variant % 3;
    for (int i = 1; i < facets; ++i)
    {
        const double a = M_PI * (i / double(facets) - 0.5);
        corners.emplace_back(dome * std::cos(a) * random.Range(0.9, 1.05), g.half * std::sin(a));
    }
    corners.emplace_back(0, g.height / 2.0);
    // The seracs: one to three blades, where the variant puts them.
    struct Serac
    {
        double v, width, height, lean;
    };
    std::vector<Serac> seracs;
    const int count = 1 + g.variant % 3;
    for (int i = 0; i < count; ++i)
    {
        const double at = std::fmod(0.2 + 0.37 * (g.variant + 2 * i), 1.0) * 1.4 - 0.7;
        seracs.push_back({at * g.half, g.half * random.Range(0.24, 0.32), g.reach * random.Range(0.66, 0.86),
                          g.half * random.Range(-0.2, 0.2)});
    }
    const Facets faces(g, random, 10 + g.variant % 5);
    PaintBody(
        cr, g,
        [&](cairo_t* m)
        {
            for (const auto& [u, v] : corners)
                cairo_line_to(m, u, v);
            cairo_close_path(m);
            for (const Serac& k : seracs)
            {
                cairo_move_to(m, dome * 0.5, k.v - k.width);
                cairo_line_to(m, k.height * 0.8, k.v + k.lean - k.width * 0.8);
                cairo_line_to(m, k.height, k.v + k.lean + k.width * 0.2);
                cairo_line_to(m, k.height * 0.9, k.v + k.lean + k.width * 0.7);
                cairo_line_to(m, dome * 0.5, k.v + k.width);
                cairo_close_path(m);
            }
            cairo_set_fill_rule(m, CAIRO_FILL_RULE_WINDING);
            cairo_fill(m);
        },
        [&](const Spot& s)
        {
            const auto [tone, edge] = faces.At(s.u, s.v);
            const double light = Clamp01(SmoothStep(g.half, -g.half, s.v) * 0.55 + 0.35 * tone + 0.25);
            Rgb c = Mix(Mix(kIceDeep, g.colour, 0.35), Mix(g.colour, kWhite, 0.55), light);
            return Mix(c, kWhite, 0.45 * edge);
        });
    // Glints on the seracs and the cap, well inside the outline.
    const int glints = g.distant ? 1 : 3;
    for (int i = 0; i < glints; ++i)
    {
        const Serac& k = seracs[size_t(i) % seracs.size()];
        const double u = i < int(seracs.size()) ? k.height * 0.7 : dome * 0.6;
        const double v = i < int(seracs.size()) ? k.v + k.lean * 0.6 : -g.half * 0.3;
        Sparkle(cr, u, v, g.distant ? 3 : 5, FromHex(0xF4FBFF));
    }
}

// ---- Volcanoes ----

// A cone with hollow flanks and a crater at its summit, lava running down
// from the crater's glow and a plume of ash above it. Green flanks (the
// tint of a tropical volcano) give way to bare rock towards the summit.
void DrawVolcano(cairo_t* cr, const Terrain& g, Random& random)
{
    const double height = g.reach * random.Range(0.42, 0.52), centre = random.Range(-0.15, 0.15) * g.half;
    const double crater = g.half * random.Range(0.2, 0.28), base = g.half * random.Range(0.95, 1.05);
    const auto profile = [&](double v)
    {
        const double d = std::fabs(v - centre);
        if (d < crater) return height - 3 * (1 - std::pow(d / crater, 2)) + 1.5;
        const double fall = std::pow(Clamp01((d - crater) / (base - crater)), 0.8);
        return height * (1 - fall) + 4 * (Fbm(g.seed + 1, v * 0.15, 0.5, 2) - 0.5);
    };
    const Rgb rock = Mix(g.colour, FromHex(0x3A3036), 0.6);
    struct Flow
    {
        double start, drift;
    };
    std::vector<Flow> flows;
    for (int i = 0; i < 1 + g.variant % 3; ++i)
        flows.push_back({centre + random.Range(-0.6, 0.6) * crater,
                         (random.Uniform() < 0.5 ? -1 : 1) * random.Range(0.3, 0.7)});
    PaintBody(
        cr, g, [&](cairo_t* m) { FillProfile(m, g, profile); },
        [&](const Spot& s)
        {
            // Across the cone from its lit flank (-1) to its shaded one (1).
            const double flank = crater + (base - crater) * std::pow(Clamp01(1 - s.u / height), 1.25);
            const double across = (s.v - centre) / flank;
            const Rgb ground = Mix(g.colour, rock, SmoothStep(height * 0.25, height * 0.75, s.u));
            Rgb c = Mix(Mix(ground, kWhite, 0.22), Scale(ground, 0.5), SmoothStep(-0.8, 0.6, across));
            c = Scale(c, 0.85 + 0.3 * Gullies(g, s.u, s.v));
            // Lava threads down from the crater, brightest where it leaves it.
            for (const Flow& f : flows)
            {
                const double path =
                    f.start + f.drift * (height - s.u) + 4 * (Fbm(g.seed + 21, s.u * 0.08, f.start, 2) - 0.5);
                const double width = (g.distant ? 0.8 : 1.6) * (0.4 + 0.6 * s.u / height);
                const double heat = SmoothStep(width + 0.8, 0, std::fabs(s.v - path)) *
                                    SmoothStep(height * 0.15, height * 0.85, s.u);
                c = Mix(c, Mix(kLava, kLavaCore, heat * heat), heat * (g.distant ? 0.6 : 1.0));
            }
            return c;
        });
    // The crater's glow, kept inside the summit.
    cairo_save(cr);
    cairo_move_to(cr, 0, -g.height / 2.0);
    for (double v = -g.height / 2.0; v <= g.height / 2.0; v += 0.5)
        cairo_line_to(cr, std::clamp(profile(v), 0.0, g.reach), v);
    cairo_line_to(cr, 0, g.height / 2.0);
    cairo_clip(cr);
    RadialGlow(cr, height - 2, centre, crater * 1.1, Mix(kLava, kLavaCore, 0.5),
               {{0, 1}, {0.4, 0.75}, {0.75, 0.3}, {1, 0}});
    cairo_restore(cr);
    // The plume: overlapping puffs of ash that swell as they climb and
    // drift to one side, lit from below by the crater.
    const double drift = (random.Uniform() < 0.5 ? -1 : 1) * random.Range(0.2, 0.45);
    const int puffs = g.distant ? 5 : 8;
    const double room = g.reach - height - 2;
    for (int i = 0; i < puffs; ++i)
    {
        const double t = double(i) / (puffs - 1);
        const double radius = std::min(crater * (0.55 + 0.75 * t) * random.Range(0.8, 1.15), room * 0.22);
        const double u = std::min(height + 2 + room * t * 0.7, g.reach - radius - 1);
        const double v = std::clamp(centre + drift * room * t * 0.7 + random.Range(-2, 2), -g.half + radius,
                                    g.half - radius);
        const Rgb ash = Mix(Mix(kLava, kAsh, 0.3), Mix(kAsh, kWhite, 0.15), t);
        RadialGlow(cr, u, v, radius, ash, {{0, 0.9}, {0.7, 0.85}, {0.9, 0.6}, {1, 0}});
    }
}

struct LandformKind
{
    const char* shape;
    void (*draw)(cairo_t* cr, const Terrain& g, Random& random);
};

constexpr LandformKind kLandformKinds[] = {
    {"mountain", DrawMountain}, {"crag", DrawCrag},     {"hill", DrawHill},       {"dune", DrawDune},
    {"cliff", DrawCliff},       {"hoodoo", DrawHoodoo}, {"pillar", DrawPillar},   {"rock", DrawRock},
    {"pile", DrawPile},         {"arch", DrawArch},     {"glacier", DrawGlacier}, {"volcano", DrawVolcano}};

// The faint fringe of a glow, a thin tip or a lone speck is no part of the
// silhouette: what the player cannot see must not be hit. Ink fainter than
// kFaintest is cleared, and so is ink under half strength that has no ink
// of half strength or more within kNear pixels.
constexpr uint32_t kFaintest = 40, kHalfStrong = 128;
constexpr int kNear = 3;

void ClearFaintFringe(cairo_t* cr, const Frame& f)
{
    cairo_surface_t* target = cairo_get_group_target(cr);
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    double left = 0, top = 0;
    cairo_user_to_device(cr, &left, &top);
    const auto pixel = [&](int x, int y) -> uint32_t&
    { return reinterpret_cast<uint32_t*>(data + size_t(y + int(top)) * size_t(stride))[x + int(left)]; };
    std::vector<uint8_t> strong(size_t(f.width) * size_t(f.height));
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            strong[size_t(y) * size_t(f.width) + size_t(x)] = (pixel(x, y) >> 24) >= kHalfStrong;
    const auto nearStrong = [&](int x, int y)
    {
        for (int ny = std::max(0, y - kNear); ny <= std::min(f.height - 1, y + kNear); ++ny)
            for (int nx = std::max(0, x - kNear); nx <= std::min(f.width - 1, x + kNear); ++nx)
                if (strong[size_t(ny) * size_t(f.width) + size_t(nx)]) return true;
        return false;
    };
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const uint32_t alpha = pixel(x, y) >> 24;
            if (alpha < kFaintest || (alpha < kHalfStrong && !nearStrong(x, y))) pixel(x, y) = 0;
        }
    cairo_surface_mark_dirty(target);
}

} // namespace

void DrawLandform(cairo_t* cr, const Frame& f)
{
    const std::string shape = f.params.Text("shape", "rock");
    const LandformKind* kind = nullptr;
    for (const LandformKind& candidate : kLandformKinds)
        if (shape == candidate.shape) kind = &candidate;
    if (kind == nullptr) throw std::runtime_error("unknown landform shape \"" + shape + "\"");
    // Distant landforms sit behind the near ones: dimmer and bluer.
    const bool distant = f.params.Number("distant", 0) != 0;
    const Rgb tint = f.params.Colour("tint", f.colour);
    const Rgb colour = distant ? Mix(Scale(tint, 0.7), FromHex(0x3F2B73), 0.3) : tint;
    Random random(f.seed);
    const int variant = int(f.params.Number("variant", double(random.Next() % 12)));
    const Terrain ground{f.width,
                         f.height,
                         f.width - 1.0,
                         f.height / 2.0 - 1,
                         colour,
                         distant,
                         f.params.Number("snow", 1) != 0,
                         std::max(0, variant),
                         f.seed};
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, f.width, f.height);
    cairo_clip(cr);
    cairo_translate(cr, 0, f.height / 2.0);
    kind->draw(cr, ground, random);
    cairo_restore(cr);
    ClearFaintFringe(cr, f);
}

} // namespace art
