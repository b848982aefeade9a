// The lander, nose to the right as the runner turns it, and its thruster
// flame. Damage frames add scorches, dents and sparks inside the hull, so
// the silhouette (and so the precise mask) keeps its size.

#include <cmath>

#include "content/art/Generators.h"

namespace art
{
namespace
{

const Rgb kHull{0.78, 0.82, 0.9};
const Rgb kHullShade{0.36, 0.4, 0.55};
const Rgb kCockpit{0.62, 0.95, 1.0};
const Rgb kEngine{1.0, 0.7, 0.35};

// The hull about the origin: a rounded wedge, widest behind the cockpit.
void HullPath(cairo_t* cr, double cx, double cy)
{
    cairo_new_path(cr);
    cairo_move_to(cr, cx + 20, cy);
    cairo_curve_to(cr, cx + 16, cy - 10, cx + 2, cy - 14, cx - 12, cy - 12);
    cairo_curve_to(cr, cx - 17, cy - 8, cx - 17, cy + 8, cx - 12, cy + 12);
    cairo_curve_to(cr, cx + 2, cy + 14, cx + 16, cy + 10, cx + 20, cy);
    cairo_close_path(cr);
}

void Legs(cairo_t* cr, double cx, double cy)
{
    SetColour(cr, kHullShade);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double side : {-1.0, 1.0})
    {
        cairo_move_to(cr, cx - 4, cy + side * 9);
        cairo_line_to(cr, cx - 20, cy + side * 22);
        cairo_stroke(cr);
        // The foot pad, across the leg's end.
        cairo_move_to(cr, cx - 24, cy + side * 17);
        cairo_line_to(cr, cx - 24, cy + side * 26);
        cairo_stroke(cr);
    }
}

void Damage(cairo_t* cr, const Frame& f, double cx, double cy)
{
    Random random(f.seed + uint32_t(f.frame) * 977u);
    cairo_save(cr);
    HullPath(cr, cx, cy);
    cairo_clip(cr);
    for (int i = 0; i < f.frame * 2; ++i)
    {
        const double x = cx + random.Range(-14, 14), y = cy + random.Range(-9, 9);
        RadialGlow(cr, x, y, random.Range(3, 6), Rgb{0.08, 0.06, 0.08}, {{0, 0.85}, {0.6, 0.5}, {1, 0}});
    }
    SetColour(cr, kHullShade, 0.9);
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i < f.frame; ++i)
    {
        const double x = cx + random.Range(-12, 12), y = cy + random.Range(-8, 8);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, random.Range(2, 4), random.Range(0, M_PI), random.Range(M_PI, 2 * M_PI));
        cairo_stroke(cr);
    }
    for (int i = 0; i < f.frame * 2; ++i)
    {
        const double x = cx + random.Range(-13, 13), y = cy + random.Range(-8, 8);
        RadialGlow(cr, x, y, 2.2, kEngine, {{0, 1}, {0.5, 0.7}, {1, 0}});
    }
    cairo_restore(cr);
}

} // namespace

void DrawLander(cairo_t* cr, const Frame& f)
{
    const double cx = f.xorigin, cy = f.yorigin;
    // The engine's warm glow behind the hull.
    RadialGlow(cr, cx - 17, cy, 9, kEngine, {{0, 0.9}, {0.5, 0.4}, {1, 0}});
    Legs(cr, cx, cy);
    cairo_pattern_t* shade = cairo_pattern_create_linear(cx, cy - 13, cx, cy + 13);
    cairo_pattern_add_color_stop_rgb(shade, 0, kHull.r, kHull.g, kHull.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, kHullShade.r, kHullShade.g, kHullShade.b);
    HullPath(cr, cx, cy);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    // The engine bell at the back.
    SetColour(cr, kHullShade);
    cairo_rectangle(cr, cx - 19, cy - 5, 5, 10);
    cairo_fill(cr);
    // The cockpit: the brightest thing on the craft.
    cairo_save(cr);
    cairo_translate(cr, cx + 8, cy);
    cairo_scale(cr, 6, 4.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColour(cr, kCockpit);
    cairo_fill(cr);
    RadialGlow(cr, cx + 9.5, cy - 1.5, 2.5, Rgb{1, 1, 1}, {{0, 0.9}, {1, 0}});
    Damage(cr, f, cx, cy);
}

void DrawThruster(cairo_t* cr, const Frame& f)
{
    const double rx = f.xorigin - 1.5, ry = f.yorigin - 1.5;
    cairo_save(cr);
    cairo_translate(cr, f.xorigin, f.yorigin);
    cairo_scale(cr, rx, ry);
    // The flame's hot end is towards the craft (the right), so its focus
    // sits right of the centre.
    cairo_pattern_t* flame = cairo_pattern_create_radial(0.55, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(flame, 0, 1, 0.98, 0.9, 1);
    cairo_pattern_add_color_stop_rgba(flame, 0.25, kEngine.r, kEngine.g, kEngine.b, 0.9);
    cairo_pattern_add_color_stop_rgba(flame, 0.6, 0.9, 0.35, 0.35, 0.45);
    cairo_pattern_add_color_stop_rgba(flame, 1, 0.5, 0.2, 0.6, 0);
    cairo_set_source(cr, flame);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(flame);
    cairo_restore(cr);
}

} // namespace art
