// Art with words: the title, the tutorial pages, labels and key hints, and
// the banner that names who presents the game. Words are set in the Debian
// faces through cairo's FreeType backend, pale cyan-white on translucent
// deep blue, legible when the display scales them.

#include <cmath>
#include <sstream>
#include <vector>

#include "content/art/Generators.h"

namespace art
{
namespace
{

const Rgb kInk = FromHex(0xDDF4FF);
const Rgb kPanel = FromHex(0x0A1230);

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line, '|');)
        lines.push_back(line);
    return lines;
}

void RoundedPanel(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Sets one line; a glow strokes the letters' outline softly first.
void Line(cairo_t* cr, const std::string& text, const char* face, double size, double cx, double cy,
          double width, Rgb ink, double glow, bool bold)
{
    cairo_new_path(cr);
    CentredTextPath(cr, text, face, size, cx, cy, width, bold);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (double spread : {glow, glow * 0.6, glow * 0.3})
    {
        if (spread <= 0) continue;
        SetColour(cr, Mix(ink, Rgb{0.55, 0.75, 1.0}, 0.5), 0.12);
        cairo_set_line_width(cr, spread);
        cairo_stroke_preserve(cr);
    }
    SetColour(cr, ink);
    cairo_fill(cr);
}

} // namespace

void DrawText(cairo_t* cr, const Frame& f)
{
    const std::vector<std::string> lines = SplitLines(f.params.Text("text", ""));
    const std::string face = f.params.Text("face", "League Spartan");
    const double inset = f.params.Number("inset", 4);
    const double glow = f.params.Number("glow", 0);
    const bool bold = f.params.Number("bold", 0) != 0;
    const Rgb ink = f.params.Colour("ink", kInk);
    if (f.params.Number("panel", 0) != 0)
    {
        RoundedPanel(cr, 1, 1, f.width - 2, f.height - 2, std::min(12.0, std::min(f.width, f.height) / 4.0));
        SetColour(cr, kPanel, 0.7);
        cairo_fill_preserve(cr);
        SetColour(cr, kInk, 0.35);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    if (lines.empty()) return;
    const double rowHeight = (f.height - 2 * inset) / double(lines.size());
    const double size = std::min(f.params.Number("size", rowHeight * 0.7), rowHeight * 0.8);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // A line that starts with '#' is a heading: larger and warmer.
        const bool heading = !lines[i].empty() && lines[i][0] == '#';
        const std::string text = heading ? lines[i].substr(1) : lines[i];
        const double cy = inset + rowHeight * (double(i) + 0.5);
        Line(cr, text, face.c_str(), heading ? size * 1.15 : size, f.width / 2.0, cy,
             f.width - 2 * inset - glow, heading ? FromHex(0xFFB347) : ink, glow, bold || heading);
    }
}

// The presenters' banner: "presented by" on the first 40% of the width, the
// studio's mark on 40-70% and the co-publisher's on 70-100%, where the title
// menu's two links answer.
void DrawBanner(cairo_t* cr, const Frame& f)
{
    const struct
    {
        const char* key;
        const char* fallback;
        double from, to;
    } parts[] = {{"lead", "presented by", 0.0, 0.4},
                 {"studio", "Lanternfish Works", 0.4, 0.7},
                 {"publisher", "Quiet Orbit Press", 0.7, 1.0}};
    for (const auto& part : parts)
    {
        const double left = f.width * part.from, right = f.width * part.to;
        const double cy = f.height / 2.0;
        const bool mark = part.from > 0;
        if (mark)
        {
            // Each mark sits on its own soft lantern glow.
            RadialGlow(cr, left + 22, cy, std::min(20.0, cy - 2), FromHex(0xFFB347),
                       {{0, 0.8}, {0.4, 0.4}, {1, 0}});
            RadialGlow(cr, left + 22, cy, 6, Rgb{1, 0.95, 0.85}, {{0, 1}, {1, 0}});
        }
        const double textLeft = mark ? left + 46 : left + 8;
        cairo_new_path(cr);
        CentredTextPath(cr, f.params.Text(part.key, part.fallback), mark ? "League Spartan" : "Jura",
                        mark ? f.height * 0.38 : f.height * 0.3, (textLeft + right - 8) / 2, cy,
                        right - 8 - textLeft, mark);
        SetColour(cr, kInk, mark ? 1.0 : 0.75);
        cairo_fill(cr);
    }
}

} // namespace art
