// The rocks and scrap that drift through a flight: the comet with its coma
// and two tails, and the debris of the junk swarms and their fragments.
// Junk strips start cold (frame 0) and heat up frame by frame as they burn
// near a planet, white-hot from frame 19 on; the heat glows inside the
// silhouette, so the precise mask keeps its shape while the piece burns.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/art/Generators.h"

namespace art
{
namespace
{

Rgba Over(Rgba under, Rgba top)
{
    const double a = top.a + under.a * (1 - top.a);
    if (a <= 0) return Rgba{};
    const auto blend = [&](double u, double t) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return Rgba{blend(under.r, top.r), blend(under.g, top.g), blend(under.b, top.b), a};
}

// The glow of hot rock: deep red, then orange, then white-hot.
Rgb Heat(double t)
{
    const Rgb red{0.6, 0.08, 0.05}, orange{1.0, 0.5, 0.12}, white{1.0, 0.95, 0.8};
    return t < 0.5 ? Mix(red, orange, t * 2) : Mix(orange, white, t * 2 - 1);
}

// How a junk piece looks: cold colours, its rim light and the colour of its
// seams (the alien debris of flights X and Z glows along them).
struct Look
{
    Rgb base, shade, rim, seam;
    bool glowingSeams;
};

Look LookOf(const Frame& f, bool metal)
{
    if (f.params.Text("style", "plain") == "alien")
        return Look{FromHex(0x6A4AB8), FromHex(0x2A1C58), FromHex(0xC9B5FF), FromHex(0x5FF0E0), true};
    if (metal) return Look{FromHex(0x8C94A8), FromHex(0x3A3F52), FromHex(0xE6F0FF), FromHex(0x2A2E3C), false};
    return Look{FromHex(0x7A6A5E), FromHex(0x3A302C), FromHex(0xF2DDB8), FromHex(0x2A2220), false};
}

// An irregular polygon about (cx, cy) within the half sizes: `points`
// corners whose reach varies by `jag`.
void Outline(cairo_t* cr, Random& random, double cx, double cy, double rx, double ry, int points, double jag)
{
    cairo_new_path(cr);
    const double turn = random.Range(0, 2 * M_PI);
    for (int i = 0; i < points; ++i)
    {
        const double a = turn + 2 * M_PI * (i + random.Range(-0.3, 0.3)) / points;
        const double reach = 1 - jag * random.Uniform();
        cairo_line_to(cr, cx + rx * reach * std::cos(a), cy + ry * reach * std::sin(a));
    }
    cairo_close_path(cr);
}

// A plate of scrap: a tilted rectangle with one edge torn.
void Plate(cairo_t* cr, Random& random, double cx, double cy, double rx, double ry)
{
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, random.Range(-0.5, 0.5));
    const double w = rx * 0.8, h = ry * 0.6;
    cairo_move_to(cr, -w, -h);
    cairo_line_to(cr, w, -h);
    for (int tooth = 1; tooth < 7; ++tooth)
        cairo_line_to(cr, w - (tooth % 2) * w * random.Range(0.15, 0.4), -h + 2 * h * tooth / 7);
    cairo_line_to(cr, w * 0.8, h);
    cairo_line_to(cr, -w, h);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// A broken satellite: a body with a snapped-off solar wing.
void Wreck(cairo_t* cr, Random& random, double cx, double cy, double rx, double ry)
{
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, random.Range(-0.3, 0.3));
    const double body = std::min(rx, ry) * 0.55;
    cairo_rectangle(cr, -rx * 0.85, -body, body * 2, body * 2);
    const double wingFrom = -rx * 0.85 + body * 2;
    cairo_rectangle(cr, wingFrom, -body * 0.45, rx * 0.8, body * 0.9);
    // The wing's broken tip.
    cairo_move_to(cr, wingFrom + rx * 0.8, -body * 0.45);
    cairo_line_to(cr, wingFrom + rx * 0.8 + body * 0.4, -body * 0.1);
    cairo_line_to(cr, wingFrom + rx * 0.8, body * 0.45);
    cairo_close_path(cr);
    cairo_restore(cr);
}

} // namespace

// A comet flying right: a rocky, icy nucleus near the front in a cool coma,
// a straight blue ion tail and a broader warm dust tail trailing left.
void DrawComet(cairo_t* cr, const Frame& f)
{
    const double cy = f.yorigin, head = f.width * 0.8, nucleus = f.height * 0.15;
    const double tailLength = head - 6, tailWidth = f.height / 2.0 - 6;
    // The nucleus outline: a lumpy disc.
    std::vector<double> lumps(64);
    for (size_t i = 0; i < lumps.size(); ++i)
    {
        const double a = 2 * M_PI * double(i) / double(lumps.size());
        lumps[i] = nucleus * (0.82 + 0.3 * Fbm(f.seed + 5, 2 + 1.4 * std::cos(a), 2 + 1.4 * std::sin(a), 3));
    }
    const auto lumpAt = [&](double angle)
    {
        const double at = (angle + M_PI) / (2 * M_PI) * double(lumps.size());
        const auto i = size_t(at) % lumps.size();
        const double t = at - std::floor(at);
        return lumps[i] + (lumps[(i + 1) % lumps.size()] - lumps[i]) * t;
    };
    const Rgb ion{0.55, 0.8, 1.0}, dust{1.0, 0.72, 0.45}, coma{0.75, 0.92, 1.0};
    const Rgb rock = FromHex(0x7A7890), ice = FromHex(0xDDF4FF);
    PaintPixels(cr, f.width, f.height,
                [&](int x, int y)
                {
                    const double px = x + 0.5, py = y + 0.5;
                    const double dx = px - head, dy = py - cy;
                    Rgba out{};
                    // Tails: t runs from the head (0) to the tail's end (1).
                    const double t = Clamp01(-dx / tailLength);
                    if (dx < nucleus * 0.5)
                    {
                        const double fade = std::pow(1 - t, 1.1) * SmoothStep(0, 0.06, t + 0.02);
                        const double dustCentre = dy - tailWidth * 0.35 * t * t;
                        const double dustHalf = nucleus * 1.1 + tailWidth * 0.75 * t;
                        const double streaks = 0.6 + 0.4 * Fbm(f.seed, px / 90, py / 6, 3);
                        const double dustA =
                            0.9 * fade * std::exp(-2.2 * std::pow(dustCentre / dustHalf, 2)) * streaks;
                        out = Over(out, Rgba{dust.r, dust.g, dust.b, dustA});
                        const double ionHalf = nucleus * 0.7 + tailWidth * 0.3 * t;
                        const double ionA = 0.9 * fade * std::exp(-3 * std::pow(dy / ionHalf, 2)) *
                                            (0.5 + 0.5 * Fbm(f.seed + 1, px / 140, py / 3, 2));
                        out = Over(out, Rgba{ion.r, ion.g, ion.b, ionA});
                    }
                    const double d = std::hypot(dx, dy);
                    const double comaA = 0.85 * std::exp(-std::pow(d / (nucleus * 1.9), 2));
                    out = Over(out, Rgba{coma.r, coma.g, coma.b, comaA});
                    const double lump = lumpAt(std::atan2(dy, dx));
                    const double cover = Clamp01(lump - d + 0.5);
                    if (cover > 0)
                    {
                        // Lit from ahead and above; ice shows in the bright hollows.
                        const double nx = dx / lump, ny = dy / lump;
                        const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
                        const double light = Clamp01(0.55 * nx - 0.45 * ny + 0.7 * nz);
                        const double icy = SmoothStep(0.55, 0.7, Fbm(f.seed + 2, dx / 9, dy / 9, 3));
                        const Rgb c = Mix(Scale(rock, 0.4 + 0.9 * light), ice, icy * (0.3 + 0.6 * light));
                        out = Over(out, Rgba{c.r, c.g, c.b, cover});
                    }
                    // Faint haze fades to nothing, so the mask follows what shows.
                    const double edges = SmoothStep(0, 6, std::min({px, f.width - px, py, f.height - py}));
                    out.a *= edges * SmoothStep(0.015, 0.06, out.a);
                    return out;
                });
}

// Junk and fragments. `shape`: rock, shard, plate or wreck; `style`: plain
// (flights A to C) or alien (flights X and Z).
void DrawDebris(cairo_t* cr, const Frame& f)
{
    const std::string shape = f.params.Text("shape", "rock");
    const bool metal = shape == "plate" || shape == "wreck";
    const Look look = LookOf(f, metal);
    const double burn = std::min(1.0, f.frame / 19.0);
    const double cx = f.width / 2.0, cy = f.height / 2.0, rx = f.width / 2.0 - 2, ry = f.height / 2.0 - 2;
    // Every frame draws the same silhouette.
    Random random(f.seed);
    if (shape == "rock")
        Outline(cr, random, cx, cy, rx, ry, 13, 0.3);
    else if (shape == "shard")
        Outline(cr, random, cx, cy, rx, ry, 6, 0.55);
    else if (shape == "plate")
        Plate(cr, random, cx, cy, rx, ry);
    else if (shape == "wreck")
        Wreck(cr, random, cx, cy, rx, ry);
    else
        throw std::runtime_error("unknown debris shape \"" + shape + "\"");
    cairo_path_t* outline = cairo_copy_path(cr);
    cairo_pattern_t* light = cairo_pattern_create_linear(cx - rx, cy - ry, cx + rx, cy + ry);
    cairo_pattern_add_color_stop_rgb(light, 0, look.base.r, look.base.g, look.base.b);
    cairo_pattern_add_color_stop_rgb(light, 1, look.shade.r, look.shade.g, look.shade.b);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    cairo_save(cr);
    cairo_append_path(cr, outline);
    cairo_clip(cr);
    // Grain, and the burn's char darkening the surface.
    PaintPixels(cr, f.width, f.height,
                [&](int x, int y)
                {
                    const double grain = Fbm(f.seed + 9, x / 5.0, y / 5.0, 3);
                    return Rgba{0.05, 0.03, 0.04, std::abs(grain - 0.5) * 0.6 + 0.25 * burn};
                });
    // Seams: panel lines on scrap, cracks on rock, glowing veins on alien debris.
    cairo_set_line_width(cr, std::max(1.0, std::min(rx, ry) * 0.07));
    for (int i = 0; i < 3; ++i)
    {
        cairo_move_to(cr, cx + rx * random.Range(-1, -0.3), cy + ry * random.Range(-0.8, 0.8));
        cairo_line_to(cr, cx + rx * random.Range(-0.2, 0.2), cy + ry * random.Range(-0.4, 0.4));
        cairo_line_to(cr, cx + rx * random.Range(0.3, 1), cy + ry * random.Range(-0.8, 0.8));
        SetColour(cr, look.seam, look.glowingSeams ? 0.85 * (1 - burn * 0.5) : 0.6);
        cairo_stroke(cr);
    }
    // Heat creeps in from the rim as the piece burns: wide strokes of the
    // outline, kept inside it by the clip.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int ring = 5; ring >= 1 && burn > 0; --ring)
    {
        cairo_append_path(cr, outline);
        cairo_set_line_width(cr, std::min(rx, ry) * 0.18 * ring * (0.4 + burn));
        SetColour(cr, Heat(burn * (1.1 - ring * 0.12)), 0.22 * burn);
        cairo_stroke(cr);
    }
    // The rim light, brightest on the lit upper left.
    const Rgb rim = Mix(look.rim, Heat(burn), burn);
    cairo_pattern_t* rimLight = cairo_pattern_create_linear(cx - rx, cy - ry, cx + rx, cy + ry);
    cairo_pattern_add_color_stop_rgba(rimLight, 0, rim.r, rim.g, rim.b, 0.9);
    cairo_pattern_add_color_stop_rgba(rimLight, 1, rim.r, rim.g, rim.b, 0.15 + 0.6 * burn);
    cairo_append_path(cr, outline);
    cairo_set_source(cr, rimLight);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_pattern_destroy(rimLight);
    cairo_restore(cr);
    cairo_path_destroy(outline);
}

} // namespace art
