// The heads-up display: the edge warnings, the fuel and oxygen gauges with
// their cells and refill pulse, the readout bars over a landed planet, the
// compass dial with its needle and glow, and the off-screen planet pointers.
// Deep blue panels under pale cyan rims, warm amber for what calls for the
// eye, red for danger. Of the two-frame sprites the display shows the lit
// frame (1); frame 0 is the same piece unlit. The gauge cell is the other
// way round: frame 0 full, frame 1 an empty socket.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <tuple>

#include "content/art/Generators.h"

namespace art
{
namespace
{

const Rgb kDanger = FromHex(0xFF4A3A);

// How strongly a two-frame piece shines: frame 0 is its unlit face.
double Lit(const Frame& f)
{
    return f.frames > 1 && f.frame == 0 ? 0.45 : 1.0;
}

// A strip along the top (wider than tall) or the left edge (taller than
// wide), drawn at the screen's top-left corner and mirrored to the other
// edges: red at the edge and fading inwards, hazard stripes, strongest at
// the corner and gone before the strip's far end.
void Warning(cairo_t* cr, const Frame& f)
{
    const bool across = f.width >= f.height;
    const double length = across ? f.width : f.height, depth = across ? f.height : f.width;
    PaintPixels(cr, f.width, f.height,
                [&](int x, int y)
                {
                    const double along = (across ? x : y) + 0.5, into = (across ? y : x) + 0.5;
                    const double edge = 1 - into / depth;
                    const double reach = 1 - SmoothStep(0.2, 0.97, along / length);
                    const bool stripe = std::fmod((along + into) / 18.0, 1.0) < 0.45;
                    const double rim = into < 2.5 ? 0.9 : 0;
                    const double body = 0.12 + 0.5 * edge * edge + (stripe ? 0.22 * edge : 0);
                    const Rgb colour = Mix(kDanger, kAmber, stripe ? 0.35 * edge : 0);
                    return Rgba{colour.r, colour.g, colour.b, std::max(rim, body) * reach};
                });
}

// The sockets of the five gauge cells, where the display draws them.
constexpr double kCellLeft = 8, kCellPitch = 32, kCellTop = 6, kCellWidth = 28, kCellHeight = 36;

void GaugeBox(cairo_t* cr, const Frame& f)
{
    const double lit = Lit(f);
    RoundedRect(cr, 1.5, 1.5, f.width - 3, f.height - 3, 10);
    SetColour(cr, kPanel, 0.6);
    cairo_fill_preserve(cr);
    SetColour(cr, kRim, 0.85 * lit);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A faint sheen across the upper half of the glass.
    RoundedRect(cr, 5, 4, f.width - 10, f.height / 2.0 - 4, 7);
    SetColour(cr, kInk, 0.07 * lit);
    cairo_fill(cr);
    // Empty sockets show how far the gauge can fill.
    cairo_set_line_width(cr, 1);
    for (int cell = 0; cell < 5; ++cell)
    {
        RoundedRect(cr, kCellLeft + cell * kCellPitch + 0.5, kCellTop + 0.5, kCellWidth - 1, kCellHeight - 1,
                    4);
        SetColour(cr, kRim, 0.22 * lit);
        cairo_stroke(cr);
    }
}

// The glow the display lays over a full gauge's box.
void GaugePulse(cairo_t* cr, const Frame& f)
{
    const double lit = Lit(f);
    for (int step = 0; step < 6; ++step)
    {
        const double inset = 1.5 + step * 2.5;
        RoundedRect(cr, inset, inset, f.width - 2 * inset, f.height - 2 * inset,
                    std::max(3.0, 10 - step * 1.5));
        SetColour(cr, Mix(kRim, Rgb{1, 1, 1}, step / 5.0), 0.12 * lit);
        cairo_fill(cr);
    }
    RoundedRect(cr, 1.5, 1.5, f.width - 3, f.height - 3, 10);
    SetColour(cr, Rgb{1, 1, 1}, 0.9 * lit);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void GaugeCell(cairo_t* cr, const Frame& f)
{
    RoundedRect(cr, 2, 2, f.width - 4, f.height - 4, 4);
    if (f.frame == 0)
    {
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 2, 0, f.height - 2);
        cairo_pattern_add_color_stop_rgb(fill, 0, 0.82, 0.97, 1.0);
        cairo_pattern_add_color_stop_rgb(fill, 1, 0.2, 0.66, 0.8);
        cairo_set_source(cr, fill);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(fill);
    }
    SetColour(cr, kInk, f.frame == 0 ? 0.95 : 0.4);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    if (f.frame != 0) return;
    RoundedRect(cr, 5, 4.5, f.width - 10, f.height / 3.0, 2.5);
    SetColour(cr, Rgb{1, 1, 1}, 0.35);
    cairo_fill(cr);
}

// The fill of the readout bars, stretched along x: every column the same.
void BarFill(cairo_t* cr, const Frame& f)
{
    const Rgb tint = f.params.Colour("tint", Rgb{0.45, 0.92, 0.85});
    PaintPixels(cr, f.width, f.height,
                [&](int, int y)
                {
                    const double t = (y + 0.5) / f.height;
                    Rgb c = Mix(Mix(tint, Rgb{1, 1, 1}, 0.55), Scale(tint, 0.55), t);
                    if (y == 1) c = Mix(c, Rgb{1, 1, 1}, 0.4);
                    return Rgba{c.r, c.g, c.b, 1};
                });
}

// The frame of a readout bar: a rim of one pixel round a dark glass.
void BarFrame(cairo_t* cr, const Frame& f)
{
    const Rgb tint = f.params.Colour("tint", kRim);
    PaintPixels(cr, f.width, f.height,
                [&](int x, int y)
                {
                    const bool rim = x == 0 || y == 0 || x == f.width - 1 || y == f.height - 1;
                    return rim ? Rgba{tint.r, tint.g, tint.b, 0.9} : Rgba{kPanel.r, kPanel.g, kPanel.b, 0.55};
                });
}

// The compass dial: a half disc standing on the frame's bottom edge, about
// whose centre the needle turns.
void Dial(cairo_t* cr, const Frame& f)
{
    const double lit = Lit(f);
    const double cx = f.width / 2.0, cy = f.height - 2.0, radius = std::min(cx, cy) - 2;
    cairo_pattern_t* glass = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(glass, 0, kPanel.r, kPanel.g, kPanel.b, 0.5);
    cairo_pattern_add_color_stop_rgba(glass, 0.85, kPanel.r, kPanel.g, kPanel.b, 0.75);
    cairo_pattern_add_color_stop_rgba(glass, 1, 0.15, 0.3, 0.5, 0.8);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    cairo_set_source(cr, glass);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glass);
    SetColour(cr, kRim, 0.9 * lit);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Ticks every 15 degrees; the three quarters long and warm.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int tick = 0; tick <= 12; ++tick)
    {
        const double angle = M_PI + tick * M_PI / 12;
        const bool major = tick % 6 == 0;
        const double inner = radius * (major ? 0.72 : 0.84);
        cairo_move_to(cr, cx + inner * std::cos(angle), cy + inner * std::sin(angle));
        cairo_line_to(cr, cx + (radius - 4) * std::cos(angle), cy + (radius - 4) * std::sin(angle));
        SetColour(cr, major ? kAmber : kRim, (major ? 0.95 : 0.55) * lit);
        cairo_set_line_width(cr, major ? 2.5 : 1.5);
        cairo_stroke(cr);
    }
    cairo_arc(cr, cx, cy, radius * 0.55, M_PI, 2 * M_PI);
    SetColour(cr, kRim, 0.25 * lit);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// The halo the display fades in and out round the dial: a warm band on the
// dial's rim, the dial standing in it as it does on screen.
void DialGlow(cairo_t* cr, const Frame& f)
{
    const double lit = Lit(f);
    // Where the dial lies inside the glow's frame (the display's placing).
    const double cx = f.width / 2.0, cy = f.height * 92.0 / 111.0;
    const double rx = f.width * 75.0 / 225.0, ry = f.height * 74.0 / 111.0;
    PaintPixels(cr, f.width, f.height,
                [&](int x, int y)
                {
                    const double u = (x + 0.5 - cx) / rx, v = std::min(0.0, y + 0.5 - cy) / ry;
                    const double d = std::hypot(u, v);
                    const double band = std::exp(-std::pow((d - 1) / 0.2, 2)) + 0.25 * Clamp01(1 - d);
                    const double edges = SmoothStep(
                        0, 10, std::min({x + 0.5, f.width - x - 0.5, y + 0.5, f.height - y - 0.5}));
                    const double below = SmoothStep(f.height - 1.0, cy, y + 0.5);
                    return Rgba{kAmber.r, kAmber.g, kAmber.b, 0.9 * lit * band * edges * below};
                });
}

// The compass needle about the frame's centre, pointing right: a warm head
// and a cool tail on a dark outline that stands out on the dial.
void Needle(cairo_t* cr, const Frame& f)
{
    const double lit = Lit(f);
    const double cx = f.xorigin, cy = f.yorigin, reach = CentreReach(f) - 3;
    const auto half = [&](double toward, double width)
    {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + toward, cy);
        cairo_line_to(cr, cx, cy - width);
        cairo_line_to(cr, cx, cy + width);
        cairo_close_path(cr);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const auto& [toward, width, colour] : {std::tuple{-reach * 0.8, reach * 0.2, Mix(kRim, kPanel, 0.2)},
                                                std::tuple{reach, reach * 0.3, kAmber}})
    {
        half(toward, width);
        SetColour(cr, kPanel, 0.9);
        cairo_set_line_width(cr, 4);
        cairo_stroke_preserve(cr);
        SetColour(cr, Scale(colour, 0.55 + 0.45 * lit));
        cairo_fill(cr);
    }
    // The head's lit edge.
    cairo_move_to(cr, cx + reach, cy);
    cairo_line_to(cr, cx, cy - reach * 0.3);
    SetColour(cr, Rgb{1, 0.95, 0.85}, 0.8 * lit);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, reach * 0.14, 0, 2 * M_PI);
    SetColour(cr, kInk);
    cairo_fill_preserve(cr);
    SetColour(cr, kPanel);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The pointer towards a planet off screen: a bold arrowhead of the entry's
// colour on a glow, its tip at the origin pointing right. The display stands
// the origin just inside the view's edge and turns the sprite towards the
// planet (straight out of an edge, diagonally out of a corner), so the whole
// pointer is kept behind the tip, within 45 degrees of the line back from
// it: then every part of it falls inside the view. The flight's camera shows
// the sprite at a tenth of its size or less, so every line in it is a share
// of the arrow, never a fixed width.
void Pointer(cairo_t* cr, const Frame& f)
{
    const double length = std::min(f.xorigin, f.yorigin) * 0.9;
    const double outline = length * 0.07;
    const double tipX = f.xorigin - outline, cy = f.yorigin;
    const double wing = (length - outline) * 0.85;
    const Rgb tint = Mix(f.colour, Rgb{1, 1, 1}, 0.2);
    RadialGlow(cr, tipX - length * 0.5, cy, length * 0.32, f.colour, {{0, 0.55}, {0.5, 0.25}, {1, 0}});
    cairo_new_path(cr);
    cairo_move_to(cr, tipX, cy);
    cairo_line_to(cr, tipX - length + outline, cy - wing);
    cairo_line_to(cr, tipX - length * 0.62, cy);
    cairo_line_to(cr, tipX - length + outline, cy + wing);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, kPanel, 0.9);
    cairo_set_line_width(cr, outline * 2);
    cairo_stroke_preserve(cr);
    SetColour(cr, tint);
    cairo_fill_preserve(cr);
    SetColour(cr, Rgb{1, 1, 1}, 0.8);
    cairo_set_line_width(cr, outline * 0.6);
    cairo_stroke(cr);
}

struct Part
{
    const char* name;
    DrawFrame draw;
};

constexpr Part kParts[] = {{"warning", Warning}, {"box", GaugeBox},      {"pulse", GaugePulse},
                           {"cell", GaugeCell},  {"bar", BarFill},       {"barFrame", BarFrame},
                           {"dial", Dial},       {"dialGlow", DialGlow}, {"needle", Needle},
                           {"pointer", Pointer}};

} // namespace

void DrawHud(cairo_t* cr, const Frame& f)
{
    const std::string part = f.params.Text("part", "");
    for (const Part& p : kParts)
        if (part == p.name) return p.draw(cr, f);
    throw std::runtime_error("unknown display part \"" + part + "\"");
}

} // namespace art
