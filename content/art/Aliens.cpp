// The aliens' craft and arms, all pointing right as the runner turns them:
// the peaceful ships (round green hulls, a glowing dome, two pods), the
// Reavers' (red, angular, clawed), the turret barrels that stand on the gun
// bases and the homing missiles. Each reads as a silhouette at the quarter
// size the game draws it.

#include <cmath>

#include "content/art/Generators.h"

namespace art
{
namespace
{

const Rgb kMetal = FromHex(0xB8C0D0);
const Rgb kMetalShade = FromHex(0x454C60);

// Fills the current path with a top-lit gradient of the colour over
// [top, bottom], keeping the path.
void FillLit(cairo_t* cr, Rgb colour, double top, double bottom)
{
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, top, 0, bottom);
    const Rgb lit = Mix(colour, Rgb{1, 1, 1}, 0.35), dark = Scale(colour, 0.45);
    cairo_pattern_add_color_stop_rgb(shade, 0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(shade, 0.5, colour.r, colour.g, colour.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
}

void Outline(cairo_t* cr, Rgb colour, double width)
{
    SetColour(cr, colour, 0.9);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The peaceful ship: an oval hull, a dome at the front and two pods held
// out on curved arms above and below.
void Peaceful(cairo_t* cr, const Frame& f, Rgb hull)
{
    const double cx = f.xorigin, cy = f.yorigin;
    const double span = f.height / 2.0 - 20, reach = f.width / 2.0 - 4;
    RadialGlow(cr, cx - reach * 0.62, cy, reach * 0.3, Mix(hull, Rgb{1, 1, 1}, 0.3),
               {{0, 1}, {0.5, 0.55}, {0.8, 0.15}, {1, 0}});
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double side : {-1.0, 1.0})
    {
        cairo_move_to(cr, cx, cy + side * 18);
        cairo_curve_to(cr, cx - 5, cy + side * span * 0.6, cx - 30, cy + side * span * 0.8, cx - 20,
                       cy + side * span);
        SetColour(cr, Scale(hull, 0.55));
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
        Ellipse(cr, cx - 18, cy + side * span, reach * 0.42, 13);
        FillLit(cr, hull, cy + side * span - 13, cy + side * span + 13);
        Outline(cr, Scale(hull, 0.35), 2);
        RadialGlow(cr, cx - 18 + reach * 0.36, cy + side * span, 9, kAmber, {{0, 1}, {0.4, 0.7}, {1, 0}});
    }
    Ellipse(cr, cx - 6, cy, reach * 0.66, 32);
    FillLit(cr, hull, cy - 32, cy + 32);
    Outline(cr, Scale(hull, 0.35), 2.5);
    // A row of lights round the back of the hull.
    for (int light = 0; light < 5; ++light)
    {
        const double a = M_PI * (0.7 + 0.15 * light);
        RadialGlow(cr, cx - 6 + reach * 0.56 * std::cos(a), cy + 27 * std::sin(a), 4, Rgb{0.85, 1, 0.7},
                   {{0, 1}, {1, 0}});
    }
    Ellipse(cr, cx + reach * 0.22, cy, 20, 15);
    cairo_pattern_t* dome =
        cairo_pattern_create_radial(cx + reach * 0.28, cy - 6, 1, cx + reach * 0.22, cy, 20);
    cairo_pattern_add_color_stop_rgb(dome, 0, 0.95, 1.0, 0.9);
    cairo_pattern_add_color_stop_rgb(dome, 0.5, 0.6, 0.95, 0.75);
    cairo_pattern_add_color_stop_rgb(dome, 1, 0.2, 0.5, 0.45);
    cairo_set_source(cr, dome);
    cairo_fill(cr);
    cairo_pattern_destroy(dome);
}

// The Reaver ship: an arrowhead hull with two claws forward, swept wings
// and a burning slit of an eye.
void Reaver(cairo_t* cr, const Frame& f, Rgb hull)
{
    const double cx = f.xorigin, cy = f.yorigin;
    const double rx = f.width / 2.0 - 8, ry = f.height / 2.0 - 8;
    RadialGlow(cr, cx - rx * 0.55, cy, rx * 0.42, FromHex(0xFF7A3A),
               {{0, 1}, {0.45, 0.5}, {0.8, 0.12}, {1, 0}});
    cairo_new_path(cr);
    cairo_move_to(cr, cx + rx, cy - ry * 0.12);
    cairo_line_to(cr, cx + rx * 0.55, cy - ry * 0.5);
    cairo_line_to(cr, cx + rx * 0.2, cy - ry * 0.3);
    cairo_line_to(cr, cx - rx * 0.55, cy - ry);
    cairo_line_to(cr, cx - rx * 0.35, cy - ry * 0.25);
    cairo_line_to(cr, cx - rx * 0.75, cy);
    cairo_line_to(cr, cx - rx * 0.35, cy + ry * 0.25);
    cairo_line_to(cr, cx - rx * 0.55, cy + ry);
    cairo_line_to(cr, cx + rx * 0.2, cy + ry * 0.3);
    cairo_line_to(cr, cx + rx * 0.55, cy + ry * 0.5);
    cairo_line_to(cr, cx + rx, cy + ry * 0.12);
    cairo_line_to(cr, cx + rx * 0.45, cy);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    FillLit(cr, hull, cy - ry, cy + ry);
    Outline(cr, Scale(hull, 0.35), 2.5);
    // Plating ridges along the wings.
    for (double side : {-1.0, 1.0})
    {
        cairo_move_to(cr, cx + rx * 0.2, cy + side * ry * 0.22);
        cairo_line_to(cr, cx - rx * 0.45, cy + side * ry * 0.8);
        SetColour(cr, Mix(hull, Rgb{1, 0.8, 0.7}, 0.4), 0.7);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    Ellipse(cr, cx + rx * 0.1, cy, rx * 0.22, ry * 0.07);
    SetColour(cr, Rgb{1.0, 0.85, 0.4});
    cairo_fill(cr);
    RadialGlow(cr, cx + rx * 0.1, cy, rx * 0.3, FromHex(0xFF5A2A), {{0, 0.7}, {1, 0}});
}

} // namespace

void DrawShip(cairo_t* cr, const Frame& f)
{
    if (f.params.Text("faction", "peaceful") == "reaver")
        Reaver(cr, f, f.colour);
    else
        Peaceful(cr, f, f.colour);
}

// A turret barrel from its pivot (the origin) to the muzzle at the right,
// banded in the faction's colour.
void DrawBarrel(cairo_t* cr, const Frame& f)
{
    const double px = f.xorigin, cy = f.yorigin, end = f.width - 3;
    const double half = f.height / 2.0 - 2;
    cairo_new_path(cr);
    cairo_move_to(cr, px, cy - half * 0.6);
    cairo_line_to(cr, end - 8, cy - half * 0.45);
    cairo_line_to(cr, end - 8, cy + half * 0.45);
    cairo_line_to(cr, px, cy + half * 0.6);
    cairo_close_path(cr);
    FillLit(cr, kMetal, cy - half, cy + half);
    Outline(cr, kMetalShade, 1);
    RoundedRect(cr, end - 9, cy - half * 0.8, 9, half * 1.6, 2);
    FillLit(cr, f.colour, cy - half, cy + half);
    Outline(cr, Scale(f.colour, 0.4), 1);
    cairo_arc(cr, px, cy, half, 0, 2 * M_PI);
    FillLit(cr, f.colour, cy - half, cy + half);
    Outline(cr, Scale(f.colour, 0.4), 1.2);
}

// A missile flying right: a pale body, a banded nose of its tint, fins at
// the back and the nozzle's glow.
void DrawMissile(cairo_t* cr, const Frame& f)
{
    const Rgb tint = f.params.Colour("tint", f.colour);
    const double cy = f.yorigin, w = f.width, h = f.height;
    const double tail = w * 0.16, shoulder = w * 0.78, nose = w - 3, body = h * 0.17;
    RadialGlow(cr, tail - 2, cy, tail - 4, Mix(tint, Rgb{1, 1, 1}, 0.3),
               {{0, 1}, {0.5, 0.55}, {0.8, 0.15}, {1, 0}});
    for (double side : {-1.0, 1.0})
    {
        cairo_new_path(cr);
        cairo_move_to(cr, tail + w * 0.2, cy + side * body);
        cairo_line_to(cr, tail, cy + side * (h / 2 - 6));
        cairo_line_to(cr, tail - w * 0.02, cy + side * body);
        cairo_close_path(cr);
        FillLit(cr, tint, cy - h / 2, cy + h / 2);
        Outline(cr, Scale(tint, 0.4), 1.5);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, tail, cy - body);
    cairo_line_to(cr, shoulder, cy - body);
    cairo_curve_to(cr, nose - w * 0.06, cy - body, nose, cy - body * 0.3, nose, cy);
    cairo_curve_to(cr, nose, cy + body * 0.3, nose - w * 0.06, cy + body, shoulder, cy + body);
    cairo_line_to(cr, tail, cy + body);
    cairo_close_path(cr);
    FillLit(cr, kMetal, cy - body, cy + body);
    Outline(cr, kMetalShade, 1.5);
    cairo_rectangle(cr, shoulder - w * 0.08, cy - body, w * 0.06, body * 2);
    FillLit(cr, tint, cy - body, cy + body);
    cairo_new_path(cr);
    cairo_rectangle(cr, tail - w * 0.05, cy - body * 0.7, w * 0.05, body * 1.4);
    FillLit(cr, kMetalShade, cy - body, cy + body);
    cairo_new_path(cr);
}

} // namespace art
