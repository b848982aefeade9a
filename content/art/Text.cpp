// Art with words: the title, the tutorial pages, labels and key hints, the
// banner that names who presents the game and the mark of a cleared flight.
// Words are set in the Debian faces through cairo's FreeType backend, pale
// cyan-white on translucent deep blue, legible when the display scales them.

#include <cmath>
#include <vector>

#include "content/art/Generators.h"

namespace art
{
namespace
{

// The glow's falloff: many faint strokes of growing width pile up into a
// halo that is brightest at the letters and fades to nothing, so no band of
// one alpha reads as an outline.
constexpr int kGlowPasses = 16;
constexpr double kGlowPassAlpha = 0.045;

// How a line is set: its face and size, the glow around it and how much
// ink (pixels) is laid along the letters' outline, which keeps every stroke
// whole where the menu shows the sprite at a third of its size.
struct LineStyle
{
    const char* face;
    double size;
    Rgb ink;
    double glow, weight;
    bool bold;
};

// Sets one line; a soft glow spreads from the letters' outline first.
void Line(cairo_t* cr, const std::string& text, const LineStyle& style, double cx, double cy, double width)
{
    cairo_new_path(cr);
    CentredTextPath(cr, text, style.face, style.size, cx, cy, width, style.bold);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (style.glow > 0)
    {
        SetColour(cr, Mix(style.ink, Rgb{0.55, 0.75, 1.0}, 0.5), kGlowPassAlpha);
        for (int pass = kGlowPasses; pass >= 1; --pass)
        {
            cairo_set_line_width(cr, (style.weight + style.glow) * 2.0 * pass / kGlowPasses);
            cairo_stroke_preserve(cr);
        }
    }
    SetColour(cr, style.ink);
    if (style.weight > 0)
    {
        cairo_set_line_width(cr, 2 * style.weight);
        cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
}

// Deep space behind a page: near-black blue-violet deepening to the edges,
// two faint clouds of light and sparse small stars, all inside the current
// path so the page keeps its shape.
void DeepSpace(cairo_t* cr, const Frame& f)
{
    cairo_save(cr);
    cairo_clip(cr);
    const double cx = f.width / 2.0, cy = f.height / 2.0, reach = std::hypot(cx, cy);
    cairo_pattern_t* depth = cairo_pattern_create_radial(cx, cy * 0.8, 0, cx, cy, reach);
    cairo_pattern_add_color_stop_rgb(depth, 0, 0.07, 0.05, 0.16);
    cairo_pattern_add_color_stop_rgb(depth, 1, 0.035, 0.015, 0.08);
    cairo_set_source(cr, depth);
    cairo_paint(cr);
    cairo_pattern_destroy(depth);
    Random random(f.seed);
    RadialGlow(cr, f.width * 0.2, f.height * 0.25, reach * 0.5, Rgb{0.35, 0.2, 0.6},
               {{0, 0.22}, {0.5, 0.08}, {1, 0}});
    RadialGlow(cr, f.width * 0.85, f.height * 0.8, reach * 0.45, Rgb{0.15, 0.3, 0.6},
               {{0, 0.18}, {0.5, 0.06}, {1, 0}});
    const int stars = int(f.width * f.height / 2500);
    for (int i = 0; i < stars; ++i)
    {
        const double x = random.Range(0, f.width), y = random.Range(0, f.height);
        const Rgb tint = Mix(Rgb{0.75, 0.85, 1.0}, Rgb{1.0, 0.85, 0.7}, random.Uniform());
        RadialGlow(cr, x, y, random.Range(0.8, 2.0), tint, {{0, random.Range(0.3, 0.8)}, {1, 0}});
    }
    cairo_restore(cr);
}

// A chevron pointing up at what the sprite stands under, with no letter: a
// sprite shared by several choices must not name only one of them.
void Chevron(cairo_t* cr, const Frame& f)
{
    const double cx = f.width / 2.0, cy = f.height / 2.0, half = f.height * 0.26;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - half * 1.6, cy + half * 0.6);
    cairo_line_to(cr, cx, cy - half * 0.8);
    cairo_line_to(cr, cx + half * 1.6, cy + half * 0.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, half * 0.55);
    SetColour(cr, kAmber);
    cairo_stroke(cr);
}

} // namespace

void DrawText(cairo_t* cr, const Frame& f)
{
    const std::vector<std::string> lines = SplitList(f.params.Text("text", ""));
    const std::string face = f.params.Text("face", "League Spartan");
    // Clear frame around the panel, so that a page the game shows enlarged
    // still fits the window with its edges.
    const double margin = f.params.Number("margin", 0);
    const double inset = f.params.Number("inset", 4) + margin;
    const double glow = f.params.Number("glow", 0);
    const double weight = f.params.Number("weight", 0);
    const bool bold = f.params.Number("bold", 0) != 0;
    const Rgb ink = f.params.Colour("ink", kInk);
    if (f.params.Number("panel", 0) != 0)
    {
        RoundedRect(cr, 1 + margin, 1 + margin, f.width - 2 - 2 * margin, f.height - 2 - 2 * margin,
                    std::min(12.0, std::min(f.width, f.height) / 4.0));
        if (f.params.Number("space", 0) != 0)
        {
            cairo_path_t* outline = cairo_copy_path(cr);
            DeepSpace(cr, f);
            cairo_append_path(cr, outline);
            cairo_path_destroy(outline);
        }
        // Over deep space the glass is thinner, so the space shows through.
        SetColour(cr, kPanel, f.params.Number("space", 0) != 0 ? 0.35 : 0.7);
        cairo_fill_preserve(cr);
        SetColour(cr, kInk, 0.35);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    if (f.params.Number("chevron", 0) != 0) return Chevron(cr, f);
    if (lines.empty()) return;
    const double rowHeight = (f.height - 2 * inset) / double(lines.size());
    const double size = std::min(f.params.Number("size", rowHeight * 0.7), rowHeight * 0.8);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // A line that starts with '#' is a heading: larger and warmer.
        const bool heading = !lines[i].empty() && lines[i][0] == '#';
        const std::string text = heading ? lines[i].substr(1) : lines[i];
        const double cy = inset + rowHeight * (double(i) + 0.5);
        const LineStyle style{
            face.c_str(),   heading ? size * 1.15 : size, heading ? kAmber : ink, glow, weight,
            bold || heading};
        Line(cr, text, style, f.width / 2.0, cy, f.width - 2 * inset - glow - 2 * weight);
    }
}

// The presenters' banner: "presented by" on the first 40% of the width, the
// studio's mark on 40-70% and the co-publisher's on 70-100%, where the title
// menu's two links answer. The menu shows the banner at under a third of its
// size, so each mark takes two lines and every letter is set as tall as the
// banner allows. The first flight's badge stands over the banner's left
// end, so the lead words keep to the right of it.
void DrawBanner(cairo_t* cr, const Frame& f)
{
    const struct
    {
        const char* key;
        const char* fallback;
        double from, textFrom, to;
    } parts[] = {{"lead", "presented by", 0.0, 0.095, 0.4},
                 {"studio", "Lanternfish|Works", 0.4, 0.4, 0.7},
                 {"publisher", "Quiet Orbit|Press", 0.7, 0.7, 1.0}};
    constexpr double kLampRadius = 14, kMargin = 3;
    for (const auto& part : parts)
    {
        const double left = f.width * part.textFrom, right = f.width * part.to;
        const bool mark = part.from > 0;
        const std::vector<std::string> lines = SplitList(f.params.Text(part.key, part.fallback));
        const double rowHeight = (f.height - 2 * kMargin) / double(lines.size());
        if (mark)
        {
            // Each mark stands on its own pane of the display's glass, so it
            // reads wherever the menu's planet rises behind the banner, and
            // hangs from its own soft lantern.
            RoundedRect(cr, left + kMargin, kMargin, right - left - 2 * kMargin, f.height - 2 * kMargin, 12);
            SetColour(cr, kPanel, 0.8);
            cairo_fill(cr);
            const double cy = f.height / 2.0;
            RadialGlow(cr, left + kLampRadius + 2, cy, kLampRadius, kAmber, {{0, 0.8}, {0.4, 0.4}, {1, 0}});
            RadialGlow(cr, left + kLampRadius + 2, cy, kLampRadius * 0.35, Rgb{1, 0.95, 0.85},
                       {{0, 1}, {1, 0}});
        }
        const double textLeft = mark ? left + 2 * kLampRadius + 6 : left + kMargin;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            cairo_new_path(cr);
            CentredTextPath(cr, lines[i], mark ? "League Spartan" : "Jura", rowHeight * (mark ? 1.1 : 0.75),
                            (textLeft + right - kMargin) / 2, kMargin + rowHeight * (double(i) + 0.5),
                            right - kMargin - textLeft, mark);
            SetColour(cr, kInk, mark ? 1.0 : 0.85);
            cairo_fill(cr);
        }
    }
}

// The mark on a cleared flight's marker: a gold medal with a check, two
// ribbon tails, and a gold band across the origin's height. The menu shows
// it at a quarter of its size or less, where a word on the band could not
// be read; the check says it alone.
void DrawMedal(cairo_t* cr, const Frame& f)
{
    const Rgb gold = FromHex(0xFFC857), deepGold = FromHex(0xB0701E);
    const double cx = f.width / 2.0, radius = f.width / 2.0 - 14, cy = radius + 13;
    for (double side : {-1.0, 1.0})
    {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + side * radius * 0.15, cy);
        cairo_line_to(cr, cx + side * radius * 0.85, f.height - 4);
        cairo_line_to(cr, cx + side * radius * 0.55, f.height - 14);
        cairo_line_to(cr, cx + side * radius * 0.3, f.height - 3);
        cairo_line_to(cr, cx - side * radius * 0.2, cy);
        cairo_close_path(cr);
        SetColour(cr, side < 0 ? FromHex(0xC8503A) : FromHex(0xA83A5A));
        cairo_fill(cr);
    }
    RadialGlow(cr, cx, cy, radius + 10, kAmber, {{0.8, 0.5}, {1, 0}});
    cairo_pattern_t* face =
        cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.3, 2, cx, cy, radius);
    cairo_pattern_add_color_stop_rgb(face, 0, 1.0, 0.95, 0.75);
    cairo_pattern_add_color_stop_rgb(face, 0.6, gold.r, gold.g, gold.b);
    cairo_pattern_add_color_stop_rgb(face, 1, deepGold.r, deepGold.g, deepGold.b);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    cairo_arc(cr, cx, cy, radius * 0.82, 0, 2 * M_PI);
    SetColour(cr, deepGold, 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - radius * 0.4, cy - radius * 0.12);
    cairo_line_to(cr, cx - radius * 0.1, cy + radius * 0.22);
    cairo_line_to(cr, cx + radius * 0.45, cy - radius * 0.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, kPanel);
    cairo_set_line_width(cr, radius * 0.16);
    cairo_stroke(cr);
    // The banner's band sits on the origin's row.
    const double band = 30, top = f.yorigin - band / 2;
    RoundedRect(cr, 3, top, f.width - 6, band, 6);
    SetColour(cr, kPanel, 0.92);
    cairo_fill_preserve(cr);
    SetColour(cr, gold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

} // namespace art
