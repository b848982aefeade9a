// The inventory icons of the pause panel: one round badge per kind of
// terraforming resource (and the rescued colonies), tinted by the colour
// family of its worlds, with a bold glyph that still reads at a third of its
// size; and the empty slot of a kind not yet found. Glyphs are drawn on a
// 64-unit square whatever the frame.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include "content/art/Generators.h"

namespace art
{
namespace
{

// Draws one inventory icon from a glyph name and a palette name. DrawIcon scales the context to
// the 64-unit square, turns "empty" into the dashed ring, and otherwise finds the glyph in a
// table, paints the badge and runs the glyph's function over it. The glyph functions take their
// two inks from that palette and get nothing else but the context. Shapes are painted in call
// order, so later ones cover earlier ones. Line caps and joins set on the context stay in force
// for what follows.
struct Inks
{
    Rgb main, accent;
};

// Filling also clears the path, so the next shape starts afresh instead of joining on to this one.
void Fill(cairo_t* cr, Rgb colour)
{
    SetColour(cr, colour);
    cairo_fill(cr);
}

// The width is in units of the 64-unit square: 3 comes out as 1.5 pixels in a 32-pixel frame. Cap
// and join are whatever the caller left set.
void Stroke(cairo_t* cr, Rgb colour, double width)
{
    SetColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void Ground(cairo_t* cr, Rgb colour)
{
    cairo_move_to(cr, 14, 47);
    cairo_line_to(cr, 50, 47);
    Stroke(cr, colour, 3);
}

void Conifer(cairo_t* cr, const Inks& ink)
{
    cairo_rectangle(cr, 30, 40, 4, 9);
    Fill(cr, ink.accent);
    // Each tier starts above the foot of the one before (19 against 28, 26 against 35), so the
    // three merge into one jagged outline. The lowest reaches y 42 and hides the top of the trunk,
    // which starts at 40.
    for (const auto& [top, bottom, half] :
         {std::tuple{12.0, 28.0, 9.0}, {19.0, 35.0, 12.0}, {26.0, 42.0, 15.0}})
    {
        cairo_move_to(cr, 32, top);
        cairo_line_to(cr, 32 + half, bottom);
        cairo_line_to(cr, 32 - half, bottom);
        cairo_close_path(cr);
        Fill(cr, ink.main);
    }
}

void Dunes(cairo_t* cr, const Inks& ink)
{
    cairo_arc(cr, 40, 22, 6, 0, 2 * M_PI);
    Fill(cr, ink.accent);
    cairo_move_to(cr, 10, 44);
    // The curve does not reach its control points: with both at y 30, this crest rises only to
    // about 33.
    cairo_curve_to(cr, 18, 30, 28, 30, 36, 40);
    cairo_curve_to(cr, 42, 34, 50, 34, 54, 42);
    cairo_line_to(cr, 54, 48);
    cairo_line_to(cr, 10, 48);
    cairo_close_path(cr);
    Fill(cr, ink.main);
}

void Tree(cairo_t* cr, const Inks& ink)
{
    cairo_rectangle(cr, 29.5, 32, 5, 16);
    Fill(cr, ink.accent);
    for (const auto& [x, y, r] : {std::tuple{32.0, 22.0, 10.0}, {24.0, 29.0, 8.0}, {40.0, 29.0, 8.0}})
    {
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        Fill(cr, ink.main);
    }
}

void Snowflake(cairo_t* cr, const Inks& ink)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int arm = 0; arm < 6; ++arm)
    {
        const double a = arm * M_PI / 3, c = std::cos(a), s = std::sin(a);
        cairo_move_to(cr, 32, 32);
        cairo_line_to(cr, 32 + 18 * c, 32 + 18 * s);
        for (double side : {-1.0, 1.0})
        {
            // The twigs leave the arm 11 units out of its 18, turned 0.7 radians (about 40
            // degrees) to either side.
            const double b = a + side * 0.7;
            cairo_move_to(cr, 32 + 11 * c, 32 + 11 * s);
            cairo_line_to(cr, 32 + 11 * c + 6 * std::cos(b), 32 + 11 * s + 6 * std::sin(b));
        }
    }
    // All six arms and their twigs have gathered in one path, so a single stroke paints them.
    Stroke(cr, ink.main, 3);
    cairo_arc(cr, 32, 32, 3.5, 0, 2 * M_PI);
    Fill(cr, ink.accent);
}

void Reeds(cairo_t* cr, const Inks& ink)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const auto& [x, top, lean] : {std::tuple{24.0, 20.0, -3.0}, {32.0, 14.0, 0.0}, {40.0, 22.0, 3.0}})
    {
        cairo_move_to(cr, x, 46);
        cairo_line_to(cr, x + lean, top);
        Stroke(cr, ink.main, 2.5);
        cairo_save(cr);
        // The head's centre is set close to the leaning stem: for the first reed it is x 21.6 at y
        // 26, where the stem itself passes x 21.7.
        cairo_translate(cr, x + lean * 0.8, top + 6);
        cairo_scale(cr, 2.8, 6);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // Cairo keeps the path when the state is restored, so the ellipse stays stretched while
        // the scale is dropped.
        cairo_restore(cr);
        Fill(cr, ink.accent);
    }
    cairo_move_to(cr, 12, 46);
    cairo_curve_to(cr, 20, 43, 24, 49, 32, 46);
    cairo_curve_to(cr, 40, 43, 44, 49, 52, 46);
    Stroke(cr, ink.main, 3);
}

void Volcano(cairo_t* cr, const Inks& ink)
{
    cairo_move_to(cr, 10, 48);
    cairo_line_to(cr, 26, 24);
    cairo_line_to(cr, 38, 24);
    cairo_line_to(cr, 54, 48);
    cairo_close_path(cr);
    Fill(cr, ink.main);
    // The lava starts on the crater's own rim, from 26 to 38 at y 24, and must follow the cone to
    // show on it.
    cairo_move_to(cr, 26, 24);
    cairo_line_to(cr, 38, 24);
    cairo_line_to(cr, 35, 34);
    cairo_line_to(cr, 32, 29);
    cairo_line_to(cr, 29, 36);
    cairo_close_path(cr);
    Fill(cr, kAmber);
    for (const auto& [x, y, r] : {std::tuple{28.0, 16.0, 3.0}, {36.0, 12.0, 2.5}, {32.0, 19.0, 2.0}})
    {
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        Fill(cr, kAmber);
    }
}

void Palm(cairo_t* cr, const Inks& ink)
{
    cairo_move_to(cr, 28, 48);
    cairo_curve_to(cr, 28, 38, 32, 28, 36, 22);
    Stroke(cr, ink.accent, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const auto& [x, y] : {std::pair{18.0, 26.0}, {22.0, 14.0}, {38.0, 10.0}, {50.0, 20.0}, {50.0, 30.0}})
    {
        cairo_move_to(cr, 36, 22);
        // The first control point lies halfway to the tip and 6 units above the higher of tip and
        // crown, so the frond arches before it falls: for the tip (50, 30) it is (43, 16). The
        // second sits on the tip itself.
        cairo_curve_to(cr, (36 + x) / 2, std::min(y, 22.0) - 6, x, y, x, y);
        Stroke(cr, ink.main, 4);
    }
}

void Bush(cairo_t* cr, const Inks& ink)
{
    for (const auto& [x, y, r] : {std::tuple{22.0, 38.0, 9.0}, {42.0, 38.0, 9.0}, {32.0, 31.0, 11.0}})
    {
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        Fill(cr, ink.main);
    }
    for (const auto& [x, y] : {std::pair{26.0, 30.0}, {38.0, 34.0}, {31.0, 39.0}})
    {
        cairo_arc(cr, x, y, 2, 0, 2 * M_PI);
        Fill(cr, ink.accent);
    }
    // The two lower leaf circles end at y 47 (38 + 9), just where this line runs.
    Ground(cr, ink.main);
}

void Acacia(cairo_t* cr, const Inks& ink)
{
    cairo_move_to(cr, 32, 47);
    cairo_line_to(cr, 32, 32);
    cairo_line_to(cr, 24, 24);
    // A second move back to the fork adds the right branch to the same path, so one stroke paints
    // trunk and branches.
    cairo_move_to(cr, 32, 32);
    cairo_line_to(cr, 40, 24);
    Stroke(cr, ink.accent, 3);
    cairo_save(cr);
    cairo_translate(cr, 32, 21);
    // The crown spans y 15 to 27, so it covers the branch ends at 24 and has to be filled after
    // them.
    cairo_scale(cr, 19, 6);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    Fill(cr, ink.main);
    Ground(cr, ink.main);
}

void Fronds(cairo_t* cr, const Inks& ink)
{
    // Y grows downwards, so negative angles turn the leaf upwards: -1.57 is upright, with the
    // others leaning left and right. The upright one comes last to lie on top.
    for (const auto& [angle, colour] : {std::pair{-2.2, ink.main}, {-0.9, ink.main}, {-1.57, ink.accent}})
    {
        cairo_save(cr);
        cairo_translate(cr, 32, 46);
        cairo_rotate(cr, angle);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 10, -9, 26, -8, 32, 0);
        cairo_curve_to(cr, 26, 8, 10, 9, 0, 0);
        cairo_restore(cr);
        Fill(cr, colour);
    }
}

void Waves(cairo_t* cr, const Inks& ink)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const auto& [y, colour] : {std::pair{24.0, ink.accent}, {34.0, ink.main}, {44.0, ink.main}})
    {
        cairo_move_to(cr, 12, y);
        for (int crest = 0; crest < 3; ++crest)
        {
            // Three crests of 13.3 run from 12 to 51.9, which centres the wave on the square. Each
            // curve starts where the last one ended, so the line is unbroken.
            const double x = 12 + crest * 13.3;
            cairo_curve_to(cr, x + 3, y - 6, x + 10, y - 6, x + 13.3, y);
        }
        Stroke(cr, colour, 3.5);
    }
}

void Mushroom(cairo_t* cr, const Inks& ink)
{
    cairo_move_to(cr, 28, 48);
    cairo_line_to(cr, 29, 30);
    cairo_line_to(cr, 35, 30);
    cairo_line_to(cr, 36, 48);
    cairo_close_path(cr);
    Fill(cr, ink.accent);
    // The cap's flat underside is at y 32, below the stem's top at 30, so no gap shows between
    // them.
    cairo_move_to(cr, 12, 32);
    cairo_curve_to(cr, 12, 12, 52, 12, 52, 32);
    cairo_close_path(cr);
    Fill(cr, ink.main);
    for (const auto& [x, y, r] : {std::tuple{24.0, 24.0, 2.5}, {36.0, 20.0, 3.0}, {43.0, 27.0, 2.0}})
    {
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        Fill(cr, ink.accent);
    }
}

void Dome(cairo_t* cr, const Inks& ink)
{
    cairo_move_to(cr, 32, 20);
    cairo_line_to(cr, 32, 11);
    Stroke(cr, ink.main, 2);
    cairo_arc(cr, 32, 10, 2.5, 0, 2 * M_PI);
    Fill(cr, kAmber);
    // With y growing downwards, the arc from pi to two pi passes over the top; closing it draws
    // the flat base.
    cairo_arc(cr, 32, 44, 22, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    Fill(cr, ink.main);
    for (double x : {22.0, 32.0, 42.0})
    {
        RoundedRect(cr, x - 3, 33, 6, 7, 1.5);
        Fill(cr, kAmber);
    }
    cairo_move_to(cr, 8, 46);
    cairo_line_to(cr, 56, 46);
    Stroke(cr, ink.main, 3);
}

struct Glyph
{
    const char* name;
    void (*draw)(cairo_t* cr, const Inks& ink);
};

// A new glyph needs its function and a row here. The name "empty" is taken before this table is
// searched.
constexpr Glyph kGlyphs[] = {
    {"conifer", Conifer}, {"dunes", Dunes},     {"tree", Tree},   {"snowflake", Snowflake},
    {"reeds", Reeds},     {"volcano", Volcano}, {"palm", Palm},   {"bush", Bush},
    {"acacia", Acacia},   {"fronds", Fronds},   {"waves", Waves}, {"mushroom", Mushroom},
    {"dome", Dome}};

// The slot of a kind not yet found: a faint dashed ring.
void EmptySlot(cairo_t* cr)
{
    // Six units drawn, five left out. The ring is about 163 units round, not a whole number of
    // 11-unit steps, so the last gap, at the right, is a little shorter.
    const double dashes[] = {6, 5};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_arc(cr, 32, 32, 26, 0, 2 * M_PI);
    SetColour(cr, kRim, 0.45);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

} // namespace

void DrawIcon(cairo_t* cr, const Frame& f)
{
    // The axes scale separately, so a frame that is not square stretches the icon. The scale is
    // still in force on return.
    cairo_scale(cr, f.width / 64.0, f.height / 64.0);
    const std::string name = f.params.Text("glyph", "");
    if (name == "empty") return EmptySlot(cr);
    const Glyph* glyph = nullptr;
    for (const Glyph& g : kGlyphs)
        if (name == g.name) glyph = &g;
    // Thrown before anything is painted, so a wrong name leaves no half-drawn badge.
    if (glyph == nullptr) throw std::runtime_error("unknown icon glyph \"" + name + "\"");
    const Palette& palette = FindPalette(f.params.Text("palette", "Blue"));
    // The badge: the family's colour deepening to the panel blue, a rim light.
    cairo_pattern_t* badge = cairo_pattern_create_radial(26, 24, 2, 32, 32, 30);
    cairo_pattern_add_color_stop_rgb(badge, 0, palette.base.r, palette.base.g, palette.base.b);
    const Rgb deep = Mix(palette.shade, kPanel, 0.55);
    cairo_pattern_add_color_stop_rgb(badge, 1, deep.r, deep.g, deep.b);
    cairo_arc(cr, 32, 32, 29, 0, 2 * M_PI);
    cairo_set_source(cr, badge);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this only gives up ours.
    cairo_pattern_destroy(badge);
    SetColour(cr, palette.rim, 0.95);
    // Centred on radius 29, the rim reaches 30.25 units out and so stays inside the square's 32.
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    glyph->draw(cr, Inks{Mix(palette.rim, Rgb{1, 1, 1}, 0.5), Mix(palette.rim, palette.base, 0.35)});
}

} // namespace art
