// The control hints: key caps with their action on the desktop, the touch
// zones of the phone builds, the line between the zones and the back
// button. Pale cyan on translucent deep blue, the keys' letters set in the
// Debian faces through cairo's FreeType backend.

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

// An arrowhead of the given size at (x, y) pointing along `angle`
// (radians, 0 to the right, y down), added to the path.
void ArrowHead(cairo_t* cr, double x, double y, double angle, double size)
{
    const double c = std::cos(angle), s = std::sin(angle);
    cairo_move_to(cr, x + c * size, y + s * size);
    cairo_line_to(cr, x - c * size * 0.6 - s * size * 0.75, y - s * size * 0.6 + c * size * 0.75);
    cairo_line_to(cr, x - c * size * 0.6 + s * size * 0.75, y - s * size * 0.6 - c * size * 0.75);
    cairo_close_path(cr);
}

// A key cap at (x, y) of side `side`: an arrow for the arrow keys, else the
// key's letters.
void KeyCap(cairo_t* cr, const std::string& key, double x, double y, double side)
{
    RoundedRect(cr, x, y, side, side, 4);
    SetColour(cr, kPanel, 0.85);
    cairo_fill_preserve(cr);
    SetColour(cr, kRim, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    const double cx = x + side / 2, cy = y + side / 2;
    const struct
    {
        const char* name;
        double angle;
    } arrows[] = {{"Up", -M_PI / 2}, {"Down", M_PI / 2}, {"Left", M_PI}, {"Right", 0}};
    for (const auto& arrow : arrows)
        if (key == arrow.name)
        {
            cairo_new_path(cr);
            ArrowHead(cr, cx, cy, arrow.angle, side * 0.3);
            SetColour(cr, kInk);
            cairo_fill(cr);
            return;
        }
    cairo_new_path(cr);
    CentredTextPath(cr, key, "League Spartan", side * 0.9, cx, cy, side - 5, true);
    SetColour(cr, kInk);
    cairo_fill(cr);
}

// The desktop hint: one row of key caps and the action's name, the name at
// the screen's edge (the side of the sprite's origin). The display stands
// the hint's origin just above the captions of the fuel and oxygen gauges
// (5 display-scale units), so the origin sits at the frame's bottom and the
// whole row lies above it, clear of the captions and the gauges.
void Keys(cairo_t* cr, const Frame& f)
{
    constexpr double kSide = 21, kGap = 2, kMargin = 2, kLabelSize = 20;
    const std::vector<std::string> keys = SplitList(f.params.Text("keys", ""));
    const bool right = f.params.Text("align", "left") == "right";
    const double count = double(keys.size());
    const double row = count * kSide + std::max(0.0, count - 1) * kGap;
    const double labelWidth = f.width - row - 3 * kMargin;
    const double labelLeft = right ? f.width - kMargin - labelWidth : kMargin;
    const double keysLeft = right ? kMargin : f.width - kMargin - row;
    const double top = (f.height - kSide) / 2;
    for (size_t i = 0; i < keys.size(); ++i)
        KeyCap(cr, keys[i], keysLeft + double(i) * (kSide + kGap), top, kSide);
    cairo_new_path(cr);
    CentredTextPath(cr, f.params.Text("label", ""), "Jura", kLabelSize, labelLeft + labelWidth / 2,
                    f.height / 2, labelWidth, true);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, kPanel, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    SetColour(cr, kAmber);
    cairo_fill(cr);
}

// The round touch zone every touch control sits in.
void Zone(cairo_t* cr, const Frame& f)
{
    const double radius = CentreReach(f) - 3;
    cairo_arc(cr, f.xorigin, f.yorigin, radius, 0, 2 * M_PI);
    SetColour(cr, kPanel, 0.4);
    cairo_fill_preserve(cr);
    SetColour(cr, kRim, 0.75);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// Thrust: two chevrons pointing up, the way the craft's nose pushes.
void Thrust(cairo_t* cr, const Frame& f)
{
    Zone(cr, f);
    const double r = CentreReach(f), cx = f.xorigin, cy = f.yorigin;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.12);
    for (double at : {-0.22, 0.18})
    {
        cairo_move_to(cr, cx - r * 0.35, cy + r * (at + 0.2));
        cairo_line_to(cr, cx, cy + r * (at - 0.15));
        cairo_line_to(cr, cx + r * 0.35, cy + r * (at + 0.2));
        SetColour(cr, at < 0 ? kAmber : kInk);
        cairo_stroke(cr);
    }
}

// Turn: two curved arrows chasing each other round the centre.
void Rotate(cairo_t* cr, const Frame& f)
{
    Zone(cr, f);
    const double r = CentreReach(f) * 0.5, cx = f.xorigin, cy = f.yorigin;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.2);
    for (double start : {M_PI * 1.15, M_PI * 0.15})
    {
        const double end = start + M_PI * 0.65;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, start, end);
        SetColour(cr, kInk);
        cairo_stroke(cr);
        cairo_new_path(cr);
        ArrowHead(cr, cx + r * std::cos(end), cy + r * std::sin(end), end + M_PI / 2, r * 0.35);
        SetColour(cr, kAmber);
        cairo_fill(cr);
    }
}

// The line between the two touch zones, rising from the screen's bottom
// edge (the origin) and fading upwards.
void Divider(cairo_t* cr, const Frame& f)
{
    PaintPixels(cr, f.width, f.height,
                [&](int x, int y)
                {
                    const double core = 1 - std::fabs(x + 0.5 - f.width / 2.0) / (f.width / 2.0);
                    return Rgba{kRim.r, kRim.g, kRim.b, 0.7 * core * (y + 0.5) / f.height};
                });
}

// The back button: an arrow pointing left in a ring.
void Back(cairo_t* cr, const Frame& f)
{
    Zone(cr, f);
    const double r = CentreReach(f), cx = f.xorigin, cy = f.yorigin;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.14);
    cairo_move_to(cr, cx - r * 0.2, cy);
    cairo_line_to(cr, cx + r * 0.45, cy);
    SetColour(cr, kInk);
    cairo_stroke(cr);
    cairo_new_path(cr);
    ArrowHead(cr, cx - r * 0.3, cy, M_PI, r * 0.3);
    cairo_fill(cr);
}

struct Part
{
    const char* name;
    DrawFrame draw;
};

constexpr Part kParts[] = {
    {"keys", Keys}, {"thrust", Thrust}, {"rotate", Rotate}, {"divider", Divider}, {"back", Back}};

} // namespace

void DrawControl(cairo_t* cr, const Frame& f)
{
    const std::string part = f.params.Text("part", "");
    for (const Part& p : kParts)
        if (part == p.name) return p.draw(cr, f);
    throw std::runtime_error("unknown control part \"" + part + "\"");
}

} // namespace art
