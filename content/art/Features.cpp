// Plants and buildings that stand on a planet's rim, drawn lying on their
// side: the foot is the frame's left edge and the feature grows to the
// right, across the frame's height. Each is a crisp silhouette in its
// colour with a lit side (the upper half) and a shaded side. Grass (tuft,
// leaf) is painted from a profile roughened by seeded noise; the other
// plants (tree, conifer, palm, mushroom, bush, cactus, flower, frond, stick,
// pod) and buildings (colony, city, base, alien) are drawn as paths so that
// each kind keeps a shape of its own; a `variant` picks one of the forms of
// a bush or a cactus. The landforms have a file of their own. Human buildings show lit
// windows; alien ones come in a few families (dome, spire, tiers, arch),
// barbed for the Reavers, each with a glow.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/art/Generators.h"

namespace art
{
namespace
{

// ---- Grass: a profile of reach across the foot ----

// How far (0..1 of the width) the grass reaches at a point `v` (-1..1)
// across its foot.
using Profile = double (*)(double v, double noise);

double Tuft(double v, double noise)
{
    // Blades: narrow peaks across the foot.
    const double blades = std::pow(std::fabs(std::cos(v * 9.5)), 6);
    return std::max(0.0, 1 - std::fabs(v)) * blades * (0.7 + 0.3 * noise);
}

double Leaf(double v, double noise)
{
    // Three broad leaves fanned from one root.
    const double lobes = std::pow(std::fabs(std::cos(v * 4.7)), 0.6);
    return (0.45 + 0.5 * lobes) * std::pow(std::max(0.0, 1 - v * v), 0.3) * (0.8 + 0.25 * noise);
}

struct Grass
{
    const char* name;
    Profile profile;
    double roughness; // how much the fine noise wobbles the outline
};

constexpr Grass kGrasses[] = {{"tuft", Tuft, 0.0}, {"leaf", Leaf, 0.02}};

void PaintGrass(cairo_t* cr, const Frame& f, const Grass& shape, Rgb colour)
{
    const Rgb lit = Mix(colour, Rgb{1, 1, 1}, 0.35), dark = Scale(colour, 0.55);
    const uint32_t seed = f.seed + uint32_t(f.frame) * 7u;
    const double reach = f.width - 1.0;
    const double half = f.height / 2.0 - 0.5;
    PaintPixels(cr, f.width, f.height,
                [&](int x, int y)
                {
                    const double v = (y + 0.5 - f.height / 2.0) / half;
                    const double broad = Fbm(seed, v * 2 + 5, 0.5, 3);
                    double extent =
                        shape.profile(v, broad) + shape.roughness * (Fbm(seed + 3, v * 12, 1.5, 2) - 0.5);
                    extent = std::clamp(extent, 0.0, 1.0) * reach;
                    const double coverage = Clamp01(extent - x + 0.5);
                    if (coverage <= 0) return Rgba{};
                    // Lit on the upper side, shaded below, a little darker at the foot.
                    const double light = SmoothStep(0.6, -0.6, v);
                    Rgb c = Mix(dark, lit, light);
                    c = Scale(c, 0.8 + 0.2 * (x / std::max(1.0, extent)));
                    return Rgba{c.r, c.g, c.b, coverage};
                });
}

// ---- Plants and buildings: paths in the feature's own frame ----

// The drawing frame of a path-drawn feature: u runs up from the foot (the
// frame's x), v across it (0 at half height, negative on the lit side).
struct Stand
{
    cairo_t* cr;
    double reach; // the longest u that stays inside the frame
    double half;  // the widest |v| that stays inside the frame
    Rgb colour;
    bool distant;
    int variant; // which form of its kind, from 0
    Random& random;
};

const Rgb kWindowLight = FromHex(0xFFD27A);
const Rgb kHullMetal = FromHex(0xA9B4C6);
const Rgb kBark = FromHex(0x5A3C28);

// Fills the current path lit on the upper side and shaded below.
void FillShaded(const Stand& s, Rgb colour)
{
    const Rgb lit = Mix(colour, Rgb{1, 1, 1}, 0.4), dark = Scale(colour, 0.5);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, -s.half, 0, s.half);
    cairo_pattern_add_color_stop_rgb(shade, 0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(shade, 0.45, colour.r, colour.g, colour.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, dark.r, dark.g, dark.b);
    cairo_set_source(s.cr, shade);
    cairo_fill(s.cr);
    cairo_pattern_destroy(shade);
}

// Strokes the current path with the same shading, for limbs and stems.
void StrokeShaded(const Stand& s, Rgb colour, double width)
{
    const Rgb lit = Mix(colour, Rgb{1, 1, 1}, 0.4), dark = Scale(colour, 0.5);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, -s.half, 0, s.half);
    cairo_pattern_add_color_stop_rgb(shade, 0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, dark.r, dark.g, dark.b);
    cairo_set_source(s.cr, shade);
    cairo_set_line_width(s.cr, width);
    cairo_set_line_cap(s.cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(s.cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(s.cr);
    cairo_pattern_destroy(shade);
}

// A dome standing on the line u = `base`, `height` tall and 2 x `radius` wide.
void AddDome(cairo_t* cr, double base, double v, double height, double radius)
{
    cairo_save(cr);
    cairo_translate(cr, base, v);
    cairo_scale(cr, height, radius);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, -M_PI / 2, M_PI / 2);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void AddPolygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points)
{
    cairo_new_sub_path(cr);
    for (const auto& [u, v] : points)
        cairo_line_to(cr, u, v);
    cairo_close_path(cr);
}

// A narrow leaf from (u0, v0) to its tip (u1, v1), bowed to one side.
void AddLeaf(cairo_t* cr, double u0, double v0, double u1, double v1, double width, double bow)
{
    const double du = u1 - u0, dv = v1 - v0;
    const double mu = u0 + du * 0.5 - dv * bow, mv = v0 + dv * 0.5 + du * bow;
    const double nu = -dv / std::hypot(du, dv) * width, nv = du / std::hypot(du, dv) * width;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, u0, v0);
    cairo_curve_to(cr, mu + nu, mv + nv, mu + nu, mv + nv, u1, v1);
    cairo_curve_to(cr, mu - nu, mv - nv, mu - nu, mv - nv, u0, v0);
    cairo_close_path(cr);
}

// A point glow that fades out softly in four stops.
void Glint(const Stand& s, double u, double v, double radius, Rgb colour)
{
    RadialGlow(s.cr, u, v, radius, colour, {{0, 0.95}, {0.3, 0.6}, {0.7, 0.15}, {1, 0}});
}

// A lit window: a warm pane with a faint halo; distant ones are dimmer.
void Window(const Stand& s, double u, double v, double du, double dv)
{
    const Rgb light = s.distant ? Mix(kWindowLight, s.colour, 0.35) : kWindowLight;
    cairo_rectangle(s.cr, u - du / 2, v - dv / 2, du, dv);
    SetColour(s.cr, light);
    cairo_fill(s.cr);
}

// ---- Plants ----

void BroadTree(const Stand& s)
{
    const double trunk = s.reach * s.random.Range(0.28, 0.36);
    const double ru = (s.reach - 2 - trunk) * 0.5, rv = s.half * 0.92;
    AddPolygon(s.cr, {{0, -s.half * 0.14},
                      {trunk + ru * 0.4, -s.half * 0.06},
                      {trunk + ru * 0.4, s.half * 0.06},
                      {0, s.half * 0.14}});
    FillShaded(s, Mix(s.colour, kBark, 0.7));
    // A crown of overlapping lobes round an oval, taller than it is wide.
    const double cu = trunk + ru;
    const int lobes = 9;
    for (int lobe = 0; lobe < lobes; ++lobe)
    {
        const double a = lobe * 2 * M_PI / lobes + s.random.Range(-0.2, 0.2);
        const double r = rv * s.random.Range(0.32, 0.42);
        Ellipse(s.cr, cu + (ru - r) * std::cos(a), (rv - r) * std::sin(a), r, r);
    }
    Ellipse(s.cr, cu, 0, ru * 0.75, rv * 0.75);
    FillShaded(s, s.colour);
}

void Conifer(const Stand& s)
{
    const double trunk = s.reach * 0.14;
    AddPolygon(
        s.cr,
        {{0, -s.half * 0.1}, {trunk + 2, -s.half * 0.08}, {trunk + 2, s.half * 0.08}, {0, s.half * 0.1}});
    FillShaded(s, Mix(s.colour, kBark, 0.7));
    const int tiers = 4;
    const double top = s.reach * s.random.Range(0.86, 0.95), step = (top - trunk) / (tiers + 1);
    for (int tier = 0; tier < tiers; ++tier)
    {
        const double base = trunk + tier * step, width = s.half * 0.85 * (1 - tier * 0.18);
        cairo_new_sub_path(s.cr);
        cairo_move_to(s.cr, base, -width);
        cairo_curve_to(s.cr, base + step, -width * 0.45, top - step * 0.5, -width * 0.1,
                       top - tier * step * 0.3, 0);
        cairo_curve_to(s.cr, top - step * 0.5, width * 0.1, base + step, width * 0.45, base, width);
        cairo_close_path(s.cr);
    }
    FillShaded(s, s.colour);
}

void Palm(const Stand& s)
{
    const double top = s.reach * s.random.Range(0.6, 0.7), lean = s.half * s.random.Range(-0.3, 0.3);
    cairo_move_to(s.cr, 0, 0);
    cairo_curve_to(s.cr, top * 0.4, 0, top * 0.75, lean * 0.3, top, lean);
    StrokeShaded(s, Mix(s.colour, kBark, 0.75), s.half * 0.13);
    // Fronds arch out to either side, the outer ones drooping back towards
    // the foot: (across, up) of each tip, in the half width and the reach.
    struct Tip
    {
        double across, up;
    };
    constexpr Tip kFrondTips[] = {{0.95, -0.16}, {0.75, 0.02}, {0.4, 0.16}};
    for (const Tip& tip : kFrondTips)
        for (double side : {-1.0, 1.0})
        {
            const double tipU = std::min(top + (tip.up + s.random.Range(-0.03, 0.03)) * s.reach, s.reach - 2);
            const double tipV = std::clamp(lean + side * tip.across * s.half, -s.half + 2, s.half - 2);
            AddLeaf(s.cr, top, lean, tipU, tipV, s.half * 0.13, -side * 0.25);
        }
    FillShaded(s, s.colour);
    Glint(s, top - 3, lean, s.half * 0.15, Mix(s.colour, kAmber, 0.5));
}

void Mushroom(const Stand& s)
{
    const double stem = s.reach * s.random.Range(0.45, 0.55),
                 cap = std::min(s.reach - 2 - stem, s.reach * 0.4);
    AddPolygon(s.cr, {{0, -s.half * 0.3},
                      {stem * 0.2, -s.half * 0.18},
                      {stem, -s.half * 0.16},
                      {stem, s.half * 0.16},
                      {stem * 0.2, s.half * 0.18},
                      {0, s.half * 0.3}});
    FillShaded(s, Mix(s.colour, Rgb{0.92, 0.88, 0.8}, 0.6));
    const double width = s.half * 0.92;
    cairo_new_sub_path(s.cr);
    cairo_move_to(s.cr, stem - cap * 0.15, -width);
    cairo_curve_to(s.cr, stem + cap * 1.3, -width, stem + cap * 1.3, width, stem - cap * 0.15, width);
    // The gills' side: nearly flat, curling down at the rim.
    cairo_curve_to(s.cr, stem + cap * 0.05, width * 0.7, stem, width * 0.3, stem, 0);
    cairo_curve_to(s.cr, stem, -width * 0.3, stem + cap * 0.05, -width * 0.7, stem - cap * 0.15, -width);
    cairo_close_path(s.cr);
    FillShaded(s, s.colour);
    for (int spot = 0; spot < 4; ++spot)
    {
        const double v = width * s.random.Range(-0.6, 0.6);
        Ellipse(s.cr, stem + cap * s.random.Range(0.35, 0.7) * (1 - 0.5 * std::fabs(v) / width), v,
                cap * 0.09, width * 0.09);
    }
    SetColour(s.cr, Mix(s.colour, Rgb{1, 1, 1}, 0.7), 0.85);
    cairo_fill(s.cr);
}

// ---- Bushes: clumps of leaves on a few short stems ----

struct BushForm
{
    double height, width; // of the crown, in the reach and the half width
    double flat;          // 0 a round crown, 1 a crown flat on top
};

// A dome, a low spreading crown, an upright one and a flat-topped one.
constexpr BushForm kBushForms[] = {{0.6, 0.92, 0}, {0.42, 0.98, 0.2}, {0.85, 0.62, 0}, {0.66, 0.95, 0.85}};

// A dark mass of lobes for the crown's depth, then leaves over it, thickest
// towards its edge so that the outline is leafy, lit on the upper side;
// some forms carry berries.
void Bush(const Stand& s)
{
    const BushForm& form = kBushForms[size_t(s.variant) % std::size(kBushForms)];
    const double top = s.reach * form.height * s.random.Range(0.9, 1.05), wide = s.half * form.width;
    const double leaf = std::max(4.0, s.half * 0.26);
    const double middle = top * 0.55, reachU = top * 0.45 - leaf * 0.6, reachV = wide - leaf * 0.6;
    // A point of the crown at (angle, 0..1 out from its middle), cut flat
    // on top for the flat-topped form.
    const auto crown = [&](double a, double r)
    {
        const double v = reachV * r * std::sin(a);
        double u = middle + reachU * r * std::cos(a);
        u = std::min(u, top - leaf * 0.6 - form.flat * top * 0.25 * (1 - std::fabs(v) / wide));
        return std::pair{std::max(u, top * (0.25 + 0.15 * form.flat)), v};
    };
    const Rgb stem = Mix(s.colour, kBark, 0.7);
    for (int i = 0; i < 4; ++i)
    {
        const double v = wide * s.random.Range(-0.5, 0.5);
        cairo_move_to(s.cr, 0, v * 0.2);
        cairo_curve_to(s.cr, top * 0.2, v * 0.5, top * 0.35, v, middle, v);
    }
    StrokeShaded(s, stem, s.half * 0.08);
    for (int lobe = 0; lobe < 7; ++lobe)
    {
        const auto [u, v] = crown(lobe * 2 * M_PI / 7, 0.45);
        Ellipse(s.cr, u, v, reachU * 0.5, reachV * 0.45);
    }
    SetColour(s.cr, Scale(s.colour, 0.45));
    cairo_fill(s.cr);
    for (int i = 0; i < 150; ++i)
    {
        const double a = s.random.Range(0, 2 * M_PI), r = std::pow(s.random.Uniform(), 0.4);
        const auto [u, v] = crown(a, r);
        const double angle = a + s.random.Range(-0.8, 0.8), length = leaf * s.random.Range(0.8, 1.2);
        AddLeaf(s.cr, u - length * 0.3 * std::cos(angle), v - length * 0.3 * std::sin(angle),
                u + length * 0.7 * std::cos(angle), v + length * 0.7 * std::sin(angle), length * 0.3, 0.12);
        const double light = 0.55 - 0.45 * v / wide + 0.25 * (u - middle) / top;
        const Rgb colour = Mix(Scale(s.colour, 0.55), Mix(s.colour, Rgb{1, 1, 1}, 0.3),
                               Clamp01(light * (0.5 + 0.5 * r) + s.random.Range(-0.15, 0.15)));
        SetColour(s.cr, colour);
        cairo_fill(s.cr);
    }
    if (s.variant % 2 == 1)
    {
        for (int i = 0; i < 7; ++i)
        {
            const auto [u, v] = crown(s.random.Range(0, 2 * M_PI), s.random.Range(0.3, 0.8));
            Ellipse(s.cr, u, v, 1.8, 1.8);
        }
        SetColour(s.cr, Mix(s.colour, FromHex(0xFF5A7A), 0.75));
        cairo_fill(s.cr);
    }
}

// ---- Cacti: five forms, each in the skin of its colour ----

Rgb CactusSkin(const Stand& s)
{
    return Mix(s.colour, FromHex(0x4E8A3A), 0.55);
}

// Thin dark ribs along a stem from (u0, v0) to (u1, v1), `girth` wide.
void Ribs(const Stand& s, double u0, double v0, double u1, double v1, double girth)
{
    const double length = std::hypot(u1 - u0, v1 - v0), nu = -(v1 - v0) / length, nv = (u1 - u0) / length;
    for (double at : {-0.22, 0.22})
    {
        cairo_move_to(s.cr, u0 + nu * girth * at, v0 + nv * girth * at);
        cairo_line_to(s.cr, u1 + nu * girth * at, v1 + nv * girth * at);
    }
    SetColour(s.cr, Scale(CactusSkin(s), 0.6), 0.6);
    cairo_set_line_width(s.cr, 1);
    cairo_stroke(s.cr);
}

void Bloom(const Stand& s, double u, double v, double size)
{
    Ellipse(s.cr, u, v, size * 0.75, size);
    SetColour(s.cr, Mix(s.colour, FromHex(0xFF7AA8), 0.7));
    cairo_fill(s.cr);
}

// A tall column with arms bent upwards in round elbows, one or two.
void Saguaro(const Stand& s)
{
    const double top = s.reach * s.random.Range(0.8, 0.92), girth = s.half * 0.36;
    cairo_move_to(s.cr, 0, 0);
    cairo_line_to(s.cr, top - girth / 2, 0);
    const double low = s.random.Range(0.25, 0.35), high = s.random.Range(0.45, 0.6);
    const bool lowSide = s.random.Uniform() < 0.5, twoArms = s.random.Uniform() < 0.6;
    for (double side : {-1.0, 1.0})
    {
        if (!twoArms && (side < 0) != lowSide) continue;
        const double from = top * ((side < 0) == lowSide ? low : high), out = s.half * 0.6;
        const double rise = std::min(from + top * s.random.Range(0.22, 0.32), top - girth);
        cairo_move_to(s.cr, from, 0);
        cairo_curve_to(s.cr, from, side * out, from, side * out, from + (rise - from) * 0.4, side * out);
        cairo_line_to(s.cr, rise, side * out);
    }
    StrokeShaded(s, CactusSkin(s), girth);
    Ribs(s, 2, 0, top - girth * 0.8, 0, girth);
    Bloom(s, top - girth * 0.35, 0, girth * 0.3);
}

// One ribbed barrel about (its foot, v), crowned with flowers.
void Barrel(const Stand& s, double v, double height, double width)
{
    Ellipse(s.cr, height * 0.35, v, height * 0.65, width);
    FillShaded(s, CactusSkin(s));
    for (int rib = -2; rib <= 2; ++rib)
    {
        const double across = width * rib / 3.0;
        const double reach = height * 0.35 + height * 0.62 * std::sqrt(1 - std::pow(across / width, 2));
        cairo_move_to(s.cr, 1, v + across * 0.95);
        cairo_curve_to(s.cr, reach * 0.5, v + across * 1.02, reach * 0.85, v + across * 0.9, reach - 1,
                       v + across * 0.6);
    }
    SetColour(s.cr, Scale(CactusSkin(s), 0.55), 0.7);
    cairo_set_line_width(s.cr, 1.2);
    cairo_stroke(s.cr);
    for (int i = -1; i <= 1; ++i)
        Bloom(s, height * 0.97, v + i * width * 0.3, std::max(1.5, width * 0.14));
}

// A clump of ribbed barrels: a tall one and two or three smaller ones
// huddled at its side.
void BarrelCactus(const Stand& s)
{
    const double side = s.random.Uniform() < 0.5 ? -1 : 1;
    const double big = s.half * s.random.Range(0.45, 0.52);
    Barrel(s, side * (s.half - big), s.reach * s.random.Range(0.48, 0.6), big);
    double v = side * (s.half - 2 * big) + side * 1;
    for (int i = 0; i < 3 && std::fabs(v) < s.half; ++i)
    {
        const double small = s.half * s.random.Range(0.2, 0.28);
        if (std::fabs(v - side * small) + small > s.half) break;
        v -= side * small;
        Barrel(s, v, s.reach * s.random.Range(0.2, 0.32), small);
        v -= side * small * 0.9;
    }
}

// Flat oval pads, each growing from the rim of the one below, with red
// fruit on the topmost.
void PricklyPear(const Stand& s)
{
    struct Pad
    {
        double u, v, angle;
    };
    const double length = std::min(s.reach * 0.16, s.half * 0.5), width = length * 0.65;
    std::vector<Pad> pads{{length * 0.8, 0, 0}};
    const int count = 6 + int(s.random.Uniform() * 4);
    for (int i = 1; i < count * 3 && int(pads.size()) < count; ++i)
    {
        const Pad& from = pads[size_t(s.random.Uniform() * double(pads.size()))];
        const double angle = std::clamp(from.angle + s.random.Range(-0.9, 0.9), -1.1, 1.1);
        const double u = from.u + length * 0.95 * std::cos(from.angle) + length * 0.8 * std::cos(angle);
        const double v = from.v + length * 0.95 * std::sin(from.angle) + length * 0.8 * std::sin(angle);
        if (u + length > s.reach - 2 || std::fabs(v) + length > s.half - 1) continue;
        pads.push_back({u, v, angle});
    }
    for (const Pad& pad : pads)
    {
        cairo_save(s.cr);
        cairo_translate(s.cr, pad.u, pad.v);
        cairo_rotate(s.cr, pad.angle);
        Ellipse(s.cr, 0, 0, length, width);
        cairo_restore(s.cr);
        FillShaded(s, Scale(CactusSkin(s), s.random.Range(0.9, 1.1)));
    }
    // Areoles in a loose grid on every pad.
    for (const Pad& pad : pads)
        for (int i = 0; i < 5; ++i)
        {
            const double a = pad.angle, du = s.random.Range(-0.6, 0.6) * length,
                         dv = s.random.Range(-0.5, 0.5) * width;
            Ellipse(s.cr, pad.u + du * std::cos(a) - dv * std::sin(a),
                    pad.v + du * std::sin(a) + dv * std::cos(a), 1, 1);
        }
    SetColour(s.cr, Mix(CactusSkin(s), Rgb{1, 1, 0.85}, 0.6), 0.9);
    cairo_fill(s.cr);
    const Pad& crown = pads.back();
    for (double side : {-0.5, 0.0, 0.5})
        Ellipse(s.cr, crown.u + length * 0.95 * std::cos(crown.angle + side),
                crown.v + width * 0.95 * std::sin(crown.angle + side) + side * width, width * 0.22,
                width * 0.28);
    SetColour(s.cr, FromHex(0xC8406A));
    cairo_fill(s.cr);
}

// Many slim columns rising together from one root, fanning a little.
void OrganPipe(const Stand& s)
{
    const int pipes = 4 + int(s.random.Uniform() * 3);
    const double girth = s.half * 0.24;
    for (int i = 0; i < pipes; ++i)
    {
        const double spread = (i - (pipes - 1) / 2.0) / pipes;
        const double top = s.reach * s.random.Range(0.45, 0.88) - girth / 2;
        const double v = std::clamp(spread * s.half * 1.6, -s.half + girth / 2, s.half - girth / 2);
        cairo_move_to(s.cr, 0, spread * girth);
        cairo_curve_to(s.cr, top * 0.3, v * 0.8, top * 0.6, v, top, v);
        StrokeShaded(s, Scale(CactusSkin(s), s.random.Range(0.85, 1.1)), girth);
        Ribs(s, top * 0.35, v, top - girth * 0.5, v, girth);
    }
}

// A short trunk that branches into many upturned arms, like a candelabrum.
void Candelabra(const Stand& s)
{
    const double trunk = s.reach * s.random.Range(0.2, 0.3), girth = s.half * 0.28;
    cairo_move_to(s.cr, 0, 0);
    cairo_line_to(s.cr, trunk, 0);
    StrokeShaded(s, Mix(CactusSkin(s), kBark, 0.4), girth * 1.3);
    const int arms = 3 + int(s.random.Uniform() * 2);
    for (int i = 0; i < arms; ++i)
    {
        const double v = (-1 + 2.0 * i / (arms - 1)) * (s.half - girth / 2 - 1);
        const double top = s.reach * s.random.Range(0.6, 0.9) - girth / 2;
        cairo_move_to(s.cr, trunk, 0);
        cairo_curve_to(s.cr, trunk + (top - trunk) * 0.25, v, trunk + (top - trunk) * 0.25, v,
                       trunk + (top - trunk) * 0.5, v);
        cairo_line_to(s.cr, top, v);
        StrokeShaded(s, CactusSkin(s), girth);
        if (s.random.Uniform() < 0.5) Bloom(s, top + girth * 0.1, v, girth * 0.28);
    }
}

constexpr void (*kCactusForms[])(const Stand& s) = {Saguaro, BarrelCactus, PricklyPear, OrganPipe,
                                                    Candelabra};

void Cactus(const Stand& s)
{
    kCactusForms[size_t(s.variant) % std::size(kCactusForms)](s);
}

void Flower(const Stand& s)
{
    const double head = s.reach * s.random.Range(0.55, 0.68), lean = s.half * s.random.Range(-0.2, 0.2);
    cairo_move_to(s.cr, 0, 0);
    cairo_curve_to(s.cr, head * 0.5, 0, head * 0.7, lean, head, lean);
    StrokeShaded(s, FromHex(0x4E8A3A), s.half * 0.07);
    AddLeaf(s.cr, head * 0.3, 0, head * 0.55, -s.half * 0.45, s.half * 0.1, -0.2);
    AddLeaf(s.cr, head * 0.4, 0, head * 0.62, s.half * 0.42, s.half * 0.1, 0.2);
    FillShaded(s, FromHex(0x4E8A3A));
    const double petal = std::min(s.half * 0.45, (s.reach - head) * 0.45);
    for (int p = 0; p < 6; ++p)
    {
        const double a = p * M_PI / 3;
        Ellipse(s.cr, head + petal * 0.6 * std::cos(a), lean + petal * 0.6 * std::sin(a), petal * 0.45,
                petal * 0.45);
    }
    FillShaded(s, s.colour);
    Ellipse(s.cr, head, lean, petal * 0.3, petal * 0.3);
    SetColour(s.cr, kAmber);
    cairo_fill(s.cr);
}

void Frond(const Stand& s)
{
    const int leaves = 5;
    for (int leaf = 0; leaf < leaves; ++leaf)
    {
        const double a = -M_PI * 0.38 + leaf * M_PI * 0.76 / (leaves - 1) + s.random.Range(-0.08, 0.08);
        const double length = s.reach * s.random.Range(0.7, 0.9);
        const double tu = std::min(length * std::cos(a), s.reach - 2);
        const double tv = std::clamp(length * std::sin(a), -s.half + 2, s.half - 2);
        AddLeaf(s.cr, 0, 0, tu, tv, s.half * 0.15, a < 0 ? 0.12 : -0.12);
    }
    FillShaded(s, s.colour);
}

// A bare, crooked stick that forks twice.
void Stick(const Stand& s)
{
    struct Limb
    {
        double u, v, angle, length, width;
    };
    std::vector<Limb> limbs{
        {0, 0, s.random.Range(-0.15, 0.15), s.reach * s.random.Range(0.3, 0.5), s.half * 0.14}};
    for (size_t i = 0; i < limbs.size(); ++i)
    {
        const Limb limb = limbs[i];
        const double eu = std::min(limb.u + limb.length * std::cos(limb.angle), s.reach - 3);
        const double ev = std::clamp(limb.v + limb.length * std::sin(limb.angle), -s.half + 3, s.half - 3);
        cairo_move_to(s.cr, limb.u, limb.v);
        cairo_line_to(s.cr, eu, ev);
        StrokeShaded(s, s.colour, limb.width);
        if (limbs.size() >= 9) continue;
        for (double side : {-1.0, 1.0})
            limbs.push_back({eu, ev, limb.angle + side * s.random.Range(0.2, 0.9),
                             limb.length * s.random.Range(0.45, 0.8), limb.width * 0.6});
    }
}

void Pod(const Stand& s)
{
    const double stalk = s.reach * 0.4;
    cairo_move_to(s.cr, 0, 0);
    cairo_curve_to(s.cr, stalk * 0.5, s.half * 0.15, stalk * 0.8, -s.half * 0.1, stalk, 0);
    StrokeShaded(s, Mix(s.colour, kBark, 0.5), s.half * 0.1);
    const double length = std::min(s.reach * 0.27, (s.reach - 2 - stalk) / 2);
    Ellipse(s.cr, stalk + length, 0, length, s.half * 0.55);
    FillShaded(s, s.colour);
    Glint(s, stalk + length * 1.2, -s.half * 0.15, s.half * 0.3, Mix(s.colour, Rgb{1, 1, 0.85}, 0.6));
}

// ---- Buildings ----

void Colony(const Stand& s)
{
    // Dark walls, so that the lit windows carry the building.
    const Rgb hull = Scale(Mix(s.colour, kHullMetal, 0.6), 0.6);
    // A habitat block, a dome beside it and a mast with a beacon.
    const double block = s.reach * s.random.Range(0.4, 0.55), side = s.random.Uniform() < 0.5 ? -1.0 : 1.0;
    const double v0 = side * s.half * 0.9, v1 = side * s.half * 0.05;
    cairo_rectangle(s.cr, 0, std::min(v0, v1), block, std::fabs(v1 - v0));
    const double dome = s.reach * s.random.Range(0.3, 0.4);
    AddDome(s.cr, 0, -side * s.half * 0.45, dome, s.half * 0.45);
    FillShaded(s, hull);
    const double mast = std::min(std::max(block, dome) + s.reach * 0.2, s.reach - 5);
    cairo_move_to(s.cr, block, side * s.half * 0.6);
    cairo_line_to(s.cr, mast, side * s.half * 0.6);
    StrokeShaded(s, hull, 1.5);
    Glint(s, mast, side * s.half * 0.6, 4, FromHex(0xFF5A5A));
    // Two rows of windows on the block, one round port on the dome.
    for (int row = 1; row <= 3; ++row)
        for (int column = 0; column < 3; ++column)
            Window(s, block * row / 4.0, std::min(v0, v1) + std::fabs(v1 - v0) * (column + 0.5) / 3, 3, 3);
    Ellipse(s.cr, dome * 0.45, -side * s.half * 0.45, 3.5, 5);
    SetColour(s.cr, kWindowLight);
    cairo_fill(s.cr);
}

// One tower of a city skyline across [v, v + width]: a shaft, sometimes
// a narrower setback on top, floors of windows (most of them lit) and now
// and then a mast.
void Tower(const Stand& s, Rgb hull, double v, double width)
{
    const double height = s.reach * s.random.Range(0.35, 0.75);
    const double setback = s.random.Uniform() < 0.5 ? s.reach * s.random.Range(0.08, 0.18) : 0.0;
    cairo_rectangle(s.cr, 0, v, height, width);
    if (setback > 0) cairo_rectangle(s.cr, height - 1, v + width * 0.2, setback + 1, width * 0.6);
    FillShaded(s, Scale(hull, s.random.Range(0.8, 1.05)));
    for (double u = 5; u < height - 4; u += 6)
        for (double w = v + 2.5; w < v + width - 2.5; w += 4)
            if (s.random.Uniform() < 0.65) Window(s, u, w + 1, 2, 2);
    const double roof = height + setback;
    if (s.random.Uniform() < 0.5)
    {
        cairo_move_to(s.cr, roof, v + width / 2);
        cairo_line_to(s.cr, std::min(roof + s.reach * 0.1, s.reach - 4), v + width / 2);
        StrokeShaded(s, hull, 1);
        Glint(s, std::min(roof + s.reach * 0.1, s.reach - 4), v + width / 2, 3, FromHex(0xFF5A5A));
    }
}

void City(const Stand& s)
{
    const Rgb hull = s.distant ? s.colour : Scale(Mix(s.colour, kHullMetal, 0.55), 0.8);
    // Towers of uneven widths with narrow gaps between them.
    for (double v = -s.half * 0.92; v < s.half * 0.92 - 6;)
    {
        const double width = std::min(s.half * s.random.Range(0.3, 0.55), s.half * 0.92 - v);
        Tower(s, hull, v, width);
        v += width + s.random.Range(1, 3);
    }
}

// A gun base: a squat bunker with the turret's ring on top and a glowing slit.
void GunBase(const Stand& s)
{
    const double height = s.reach * 0.42;
    AddPolygon(s.cr,
               {{0, -s.half * 0.9}, {height, -s.half * 0.55}, {height, s.half * 0.55}, {0, s.half * 0.9}});
    AddDome(s.cr, height - 1, 0, s.reach * 0.18, s.half * 0.4);
    FillShaded(s, s.colour);
    cairo_rectangle(s.cr, height * 0.45, -s.half * 0.45, 2, s.half * 0.9);
    SetColour(s.cr, Mix(s.colour, Rgb{1, 0.95, 0.7}, 0.7));
    cairo_fill(s.cr);
    Glint(s, height + s.reach * 0.09, 0, s.half * 0.3, Mix(s.colour, Rgb{1, 1, 1}, 0.5));
}

// The alien families. `barbed` adds the Reavers' spikes.
void AlienDome(const Stand& s, bool barbed)
{
    const double height = s.reach * s.random.Range(0.34, 0.4);
    AddDome(s.cr, 0, 0, height, s.half * 0.95);
    AddDome(s.cr, height - 2, 0, s.reach * 0.16, s.half * 0.28);
    if (barbed)
        for (double a : {-0.9, -0.45, 0.0, 0.45, 0.9})
            AddPolygon(s.cr, {{height * std::cos(a) * 0.95, s.half * 0.9 * std::sin(a) - 3},
                              {std::min(height * std::cos(a) + s.reach * 0.16, s.reach - 2),
                               s.half * 0.9 * std::sin(a) * 1.05},
                              {height * std::cos(a) * 0.95, s.half * 0.9 * std::sin(a) + 3}});
    FillShaded(s, s.colour);
    for (double a = -1.2; a <= 1.21; a += 0.4)
        Glint(s, height * 0.55 * std::cos(a), s.half * 0.55 * std::sin(a), 4,
              Mix(s.colour, Rgb{1, 1, 0.8}, 0.7));
}

void AlienSpire(const Stand& s, bool barbed)
{
    const double top = s.reach * s.random.Range(0.8, 0.9);
    AddPolygon(s.cr, {{0, -s.half * 0.35}, {top, 0}, {0, s.half * 0.35}});
    for (double at : {0.3, 0.55})
    {
        const double width = s.half * (0.75 - at * 0.6);
        if (barbed)
            AddPolygon(s.cr, {{top * at - 4, -width * 0.5},
                              {top * at + 10, -width},
                              {top * at + 2, 0},
                              {top * at + 10, width},
                              {top * at - 4, width * 0.5}});
        else
            Ellipse(s.cr, top * at, 0, 3.5, width);
    }
    FillShaded(s, s.colour);
    Glint(s, top - s.half * 0.3, 0, s.half * 0.3, Mix(s.colour, Rgb{1, 1, 0.85}, 0.7));
}

void AlienTiers(const Stand& s, bool barbed)
{
    const double top = s.reach * s.random.Range(0.6, 0.75);
    cairo_rectangle(s.cr, 0, -s.half * 0.12, top, s.half * 0.24);
    for (int tier = 0; tier < 3; ++tier)
    {
        const double u = top * (0.25 + tier * 0.3), width = s.half * (0.9 - tier * 0.2);
        if (barbed)
            AddPolygon(
                s.cr,
                {{u - 4, -width * 0.3}, {u + 5, -width}, {u + 3, 0}, {u + 5, width}, {u - 4, width * 0.3}});
        else
            Ellipse(s.cr, u, 0, 4, width);
    }
    FillShaded(s, s.colour);
    for (int tier = 0; tier < 3; ++tier)
        Glint(s, top * (0.25 + tier * 0.3) + 4, 0, 5, Mix(s.colour, Rgb{1, 1, 0.8}, 0.7));
}

void AlienArch(const Stand& s, bool barbed)
{
    // A tall gateway on two legs, pointed at its crown.
    const double top = s.reach * s.random.Range(0.66, 0.76), outer = s.half * 0.9, inner = s.half * 0.6;
    cairo_new_sub_path(s.cr);
    cairo_move_to(s.cr, 0, -outer);
    cairo_curve_to(s.cr, top * 0.7, -outer, top * 0.85, -outer * 0.3, top, 0);
    cairo_curve_to(s.cr, top * 0.85, outer * 0.3, top * 0.7, outer, 0, outer);
    cairo_line_to(s.cr, 0, inner);
    cairo_curve_to(s.cr, top * 0.6, inner, top * 0.72, inner * 0.3, top * 0.82, 0);
    cairo_curve_to(s.cr, top * 0.72, -inner * 0.3, top * 0.6, -inner, 0, -inner);
    cairo_close_path(s.cr);
    if (barbed)
        AddPolygon(s.cr, {{top * 0.8, -6}, {std::min(top + s.reach * 0.3, s.reach - 2), 0}, {top * 0.8, 6}});
    FillShaded(s, s.colour);
    // The portal's light between the legs.
    Glint(s, top * 0.4, 0, inner * 0.5, Mix(s.colour, Rgb{1, 1, 0.85}, 0.6));
}

struct AlienFamily
{
    const char* style;
    void (*draw)(const Stand& s, bool barbed);
};

constexpr AlienFamily kAlienFamilies[] = {
    {"dome", AlienDome}, {"spire", AlienSpire}, {"tiers", AlienTiers}, {"arch", AlienArch}};

void Alien(const Stand& s, const Params& params)
{
    const std::string style = params.Text("style", "dome");
    const bool reaver = params.Text("faction", "peaceful") == "reaver";
    for (const AlienFamily& family : kAlienFamilies)
        if (style == family.style) return family.draw(s, reaver);
    throw std::runtime_error("unknown alien building style \"" + style + "\"");
}

struct Figure
{
    const char* name;
    void (*draw)(const Stand& s);
};

constexpr Figure kFigures[] = {
    {"tree", BroadTree}, {"conifer", Conifer}, {"palm", Palm},   {"mushroom", Mushroom}, {"bush", Bush},
    {"cactus", Cactus},  {"flower", Flower},   {"frond", Frond}, {"stick", Stick},       {"pod", Pod},
    {"colony", Colony},  {"city", City},       {"base", GunBase}};

// Draws a path-drawn feature; false when no such kind is drawn as a path.
bool DrawFigure(cairo_t* cr, const Frame& f, const std::string& shape, Rgb colour, bool distant)
{
    const Figure* figure = nullptr;
    for (const Figure& candidate : kFigures)
        if (shape == candidate.name) figure = &candidate;
    if (!figure && shape != "alien") return false;
    Random random(f.seed);
    cairo_save(cr);
    // Round stems and caps cut flat at the foot, which sinks into the rim.
    cairo_rectangle(cr, 0, 0, f.width, f.height);
    cairo_clip(cr);
    cairo_translate(cr, 0, f.height / 2.0);
    const int variant = int(f.params.Number("variant", double(Random(f.seed + 1).Next() % 12)));
    const Stand stand{cr, f.width - 2.0, f.height / 2.0 - 2, colour, distant, std::max(0, variant), random};
    if (figure)
        figure->draw(stand);
    else
        Alien(stand, f.params);
    cairo_restore(cr);
    return true;
}

} // namespace

void DrawFeature(cairo_t* cr, const Frame& f)
{
    const std::string shape = f.params.Text("shape", "rock");
    // Distant features sit behind the near ones: dimmer and bluer.
    const bool distant = f.params.Number("distant", 0) != 0;
    const Rgb tint = f.params.Colour("tint", f.colour);
    const Rgb colour = distant ? Mix(Scale(tint, 0.7), FromHex(0x3F2B73), 0.3) : tint;
    if (DrawFigure(cr, f, shape, colour, distant)) return;
    for (const Grass& grass : kGrasses)
        if (shape == grass.name) return PaintGrass(cr, f, grass, colour);
    throw std::runtime_error("unknown feature shape \"" + shape + "\"");
}

} // namespace art
