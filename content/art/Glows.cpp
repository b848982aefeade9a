// Light sources and soft light: atmospheres, suns, the menu sun's flare,
// blasts and rings. Every glow is a radial falloff ending at alpha 0 and
// stays inside the frame about the sprite's origin.

#include <algorithm>
#include <cmath>

#include "content/art/Generators.h"

namespace art
{
namespace
{

const Rgb kWhiteHot{1.0, 0.97, 0.88};

} // namespace

void DrawAtmosphere(cairo_t* cr, const Frame& f)
{
    const double radius = CentreReach(f) - 1;
    const double surface = f.params.Number("surface", 0.78);
    const double alpha = f.params.Number("alpha", 0.5);
    RadialGlow(cr, f.xorigin, f.yorigin, radius, f.colour,
               {{0, alpha * 0.25},
                {surface - 0.05, alpha * 0.3},
                {surface, alpha},
                {surface + 0.05, alpha * 0.55},
                {surface + 0.14, alpha * 0.2},
                {1, 0}});
}

void DrawSun(cairo_t* cr, const Frame& f)
{
    const double radius = CentreReach(f) - 1;
    const double core = f.params.Number("core", 0.42);
    const Rgb warm = Mix(f.colour, kWhiteHot, 0.35);
    RadialGlow(cr, f.xorigin, f.yorigin, radius, f.colour,
               {{0, 0.9}, {core, 0.85}, {core + 0.08, 0.5}, {core + 0.3, 0.16}, {1, 0}});
    RadialGlow(cr, f.xorigin, f.yorigin, radius * (core + 0.02), warm,
               {{0, 1}, {0.75, 1}, {0.97, 0.9}, {1, 0}});
    // Slow granulation on the face of the sun.
    const double face = radius * core;
    PaintPixels(
        cr, f.width, f.height,
        [&](int x, int y)
        {
            const double dx = x + 0.5 - f.xorigin, dy = y + 0.5 - f.yorigin;
            const double d = std::hypot(dx, dy);
            if (d >= face) return Rgba{};
            const double grain = Fbm(f.seed, dx / face * 6, dy / face * 6, 3);
            return Rgba{kWhiteHot.r, kWhiteHot.g, kWhiteHot.b * 0.8, 0.35 * grain * Clamp01(face - d)};
        });
}

void DrawFlare(cairo_t* cr, const Frame& f)
{
    const double reach = CentreReach(f) - 1;
    RadialGlow(cr, f.xorigin, f.yorigin, reach, f.colour, {{0, 0.55}, {0.15, 0.3}, {0.5, 0.08}, {1, 0}});
    Random random(f.seed);
    const int rays = 6 + int(random.Uniform() * 4);
    for (int i = 0; i < rays; ++i)
    {
        const double angle = M_PI * i / rays + random.Range(-0.1, 0.1);
        const double length = reach * random.Range(0.6, 1.0), width = reach * random.Range(0.012, 0.03);
        cairo_save(cr);
        cairo_translate(cr, f.xorigin, f.yorigin);
        cairo_rotate(cr, angle);
        cairo_pattern_t* fade = cairo_pattern_create_linear(-length, 0, length, 0);
        cairo_pattern_add_color_stop_rgba(fade, 0, f.colour.r, f.colour.g, f.colour.b, 0);
        cairo_pattern_add_color_stop_rgba(fade, 0.5, kWhiteHot.r, kWhiteHot.g, kWhiteHot.b, 0.5);
        cairo_pattern_add_color_stop_rgba(fade, 1, f.colour.r, f.colour.g, f.colour.b, 0);
        cairo_set_source(cr, fade);
        cairo_move_to(cr, -length, 0);
        cairo_line_to(cr, 0, -width);
        cairo_line_to(cr, length, 0);
        cairo_line_to(cr, 0, width);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
        cairo_restore(cr);
    }
}

// A blast: white-yellow nucleus, orange body, red-violet fringe; later
// frames spread the body and fade it.
void DrawBloom(cairo_t* cr, const Frame& f)
{
    const double radius = CentreReach(f) - 1;
    const double t = f.Progress();
    const double fade = 1 - 0.85 * t;
    const Rgb body = f.params.Colour("tint", Rgb{1.0, 0.55, 0.2});
    RadialGlow(cr, f.xorigin, f.yorigin, radius, Rgb{0.55, 0.2, 0.45},
               {{0, 0.5 * fade}, {0.6 + 0.3 * t, 0.35 * fade}, {1, 0}});
    RadialGlow(cr, f.xorigin, f.yorigin, radius * (0.7 + 0.25 * t), body,
               {{0, 0.9 * fade}, {0.55, 0.6 * fade}, {1, 0}});
    RadialGlow(cr, f.xorigin, f.yorigin, radius * 0.4 * (1 - 0.6 * t), kWhiteHot,
               {{0, fade}, {0.6, 0.8 * fade}, {1, 0}});
}

// A glowing ring on the frame's inner edge, or drawn in to `reach` of the
// reach to it where the ring must keep clear of what stands around the
// sprite; frames fade it out. With
// `quarter` the origin is a corner and the frame holds one quarter of the
// ring, which the runner mirrors into the other three.
void DrawRing(cairo_t* cr, const Frame& f)
{
    const bool quarter = f.params.Number("quarter", 0) != 0;
    const double radius = ((quarter ? QuarterReach(f) : CentreReach(f)) - 1) * f.params.Number("reach", 1);
    cairo_rectangle(cr, 0, 0, f.width, f.height);
    cairo_clip(cr);
    const double width = f.params.Number("width", 0.12);
    const double alpha = 1 - 0.8 * f.Progress();
    const double at = 1 - width;
    RadialGlow(cr, f.xorigin, f.yorigin, radius, f.colour,
               {{0, 0}, {at - width, 0}, {at, alpha}, {at + width * 0.4, alpha * 0.8}, {1, 0}});
}

// An ember shed by burning slag, longer than wide: white-yellow when shed,
// cooling through orange to a dim red over its frames.
void DrawEmber(cairo_t* cr, const Frame& f)
{
    const double t = f.Progress();
    const double rx = std::min(f.xorigin, f.width - f.xorigin) - 1.0;
    const double ry = std::min(f.yorigin, f.height - f.yorigin) - 1.0;
    const Rgb hot = t < 0.5 ? Mix(kWhiteHot, Rgb{1, 0.55, 0.15}, t * 2)
                            : Mix(Rgb{1, 0.55, 0.15}, Rgb{0.6, 0.1, 0.1}, t * 2 - 1);
    const double alpha = 1 - 0.65 * t;
    cairo_save(cr);
    cairo_translate(cr, f.xorigin, f.yorigin);
    cairo_scale(cr, 1, ry / rx);
    RadialGlow(cr, 0, 0, rx, Rgb{0.6, 0.15, 0.3}, {{0, 0.6 * alpha}, {0.6, 0.3 * alpha}, {1, 0}});
    RadialGlow(cr, 0, rx * 0.15, rx * 0.7, hot, {{0, alpha}, {0.5, 0.7 * alpha}, {1, 0}});
    cairo_restore(cr);
}

// A muzzle flash: tapered petals of fire about a white-hot core, the
// entry's colour at their tips. The game turns it as it shrinks.
void DrawMuzzle(cairo_t* cr, const Frame& f)
{
    const double reach = CentreReach(f) - 1;
    Random random(f.seed);
    RadialGlow(cr, f.xorigin, f.yorigin, reach, f.colour, {{0, 0.6}, {0.4, 0.3}, {1, 0}});
    const int petals = 5;
    for (int i = 0; i < petals; ++i)
    {
        const double length = reach * random.Range(0.7, 0.97), width = reach * random.Range(0.16, 0.24);
        cairo_save(cr);
        cairo_translate(cr, f.xorigin, f.yorigin);
        cairo_rotate(cr, 2 * M_PI * i / petals + random.Range(-0.2, 0.2));
        cairo_pattern_t* fire = cairo_pattern_create_linear(0, 0, length, 0);
        cairo_pattern_add_color_stop_rgba(fire, 0, kWhiteHot.r, kWhiteHot.g, kWhiteHot.b, 1);
        cairo_pattern_add_color_stop_rgba(fire, 0.45, f.colour.r, f.colour.g, f.colour.b, 0.85);
        cairo_pattern_add_color_stop_rgba(fire, 1, f.colour.r, f.colour.g, f.colour.b, 0);
        cairo_set_source(cr, fire);
        cairo_move_to(cr, 0, -width * 0.5);
        cairo_curve_to(cr, length * 0.4, -width, length * 0.8, -width * 0.3, length, 0);
        cairo_curve_to(cr, length * 0.8, width * 0.3, length * 0.4, width, 0, width * 0.5);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(fire);
        cairo_restore(cr);
    }
    RadialGlow(cr, f.xorigin, f.yorigin, reach * 0.35, kWhiteHot, {{0, 1}, {0.6, 0.8}, {1, 0}});
}

} // namespace art
