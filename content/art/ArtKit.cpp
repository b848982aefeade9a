/*
 * Gives the art generators colours, parameter reading, repeatable randomness and cairo drawing
 * helpers. Fbm layers octaves of ValueNoise, which blends hashed lattice values, so equal seeds
 * and coordinates give equal noise and no state is kept between calls; Random instead carries its
 * state forward from draw to draw. An absent parameter yields the caller's fallback, while an
 * unknown colour family throws. RoundedRect, Ellipse and CentredTextPath only add to the context's
 * path for the caller to fill or stroke, whereas RadialGlow and PaintPixels paint at once and
 * leave the context's source changed.
 */
#include "content/art/ArtKit.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace art
{
namespace
{

// Being constexpr lets the palette table below be built at compile time. 0xFF8000 gives 1.0, about
// 0.502 and 0.
constexpr Rgb Hex(uint32_t v)
{
    return Rgb{((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

// The planet families' colours; biome worlds and the water discs sit beside
// the families whose colours they borrow.
constexpr Palette kPalettes[] = {
    {"Reddish", Hex(0xB5523B), Hex(0x7A2E22), Hex(0xFFB199)},
    {"Sepia", Hex(0xA8865A), Hex(0x6E5638), Hex(0xF2DDB8)},
    {"Teal", Hex(0x2E8C88), Hex(0x185553), Hex(0x9FF2E8)},
    {"Magenta", Hex(0xA8387E), Hex(0x68204E), Hex(0xFFA6E0)},
    {"Blue", Hex(0x3159B8), Hex(0x1B3273), Hex(0xA8C4FF)},
    {"Gold", Hex(0xC9A23A), Hex(0x836521), Hex(0xFFE9A0)},
    {"Olive", Hex(0x7C8A3A), Hex(0x4D5623), Hex(0xDDEB9A)},
    {"Glacial", Hex(0xCFE6F2), Hex(0x8FB4C8), Hex(0xFFFFFF)},
    {"Aqua", Hex(0x3FB8D0), Hex(0x217487), Hex(0xB5F4FF)},
    {"Violet", Hex(0x6A4AB8), Hex(0x3F2B73), Hex(0xC9B5FF)},
    {"Dark", Hex(0x3A3646), Hex(0x1F1C27), Hex(0x8E86A8)},
    {"Hot", Hex(0xE0662A), Hex(0x8A2E10), Hex(0xFFD08A)},
    {"Water", Hex(0x1E5FA8), Hex(0x0E2F66), Hex(0x9CD2FF)},
    {"Desert", Hex(0xD0A060), Hex(0x8E6A3A), Hex(0xFFE2B0)},
    {"Tan", Hex(0xC0A080), Hex(0x86684E), Hex(0xF8E2C8)},
    {"Grasslands", Hex(0x6A9E3E), Hex(0x3F6624), Hex(0xD8F5A8)},
    {"Forest", Hex(0x3C7C3C), Hex(0x214A24), Hex(0xB8EAB0)},
    {"Rainforest", Hex(0x2C8C4C), Hex(0x15532B), Hex(0xA8F0C0)},
    {"Fungus", Hex(0xA05CC8), Hex(0x5E3278), Hex(0xEBC4FF)},
    {"Tropical", Hex(0x48A860), Hex(0x2A6638), Hex(0xC8F8C8)},
    {"Bog", Hex(0x6A7040), Hex(0x3C4026), Hex(0xD0D8A0)},
    {"Alien", Hex(0x5CA03C), Hex(0x2E5A22), Hex(0xC8FF9A)},
    {"Reaver", Hex(0xA02C2C), Hex(0x5A1818), Hex(0xFF9A8A)},
    {"X", Hex(0x7A6AD0), Hex(0x3A2C80), Hex(0xE0D8FF)},
};

uint32_t Hash2(uint32_t seed, int32_t x, int32_t y)
{
    // The casts to unsigned make negative coordinates and overflowing products wrap in a defined
    // way.
    uint32_t h = seed ^ (uint32_t(x) * 0x27D4EB2Du) ^ (uint32_t(y) * 0x165667B1u);
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    h *= 0xC2B2AE3Du;
    h ^= h >> 16;
    return h;
}

// A value from 0 to 1 inclusive for one lattice point. A period of zero or less leaves the
// coordinates unwrapped.
double Lattice(uint32_t seed, int32_t x, int32_t y, int period)
{
    if (period > 0)
    {
        // The second remainder brings negatives into range: with period 4, x = -1 gives -1, then
        // 3, so it matches the column at 3 and the pattern tiles.
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
    }
    return Hash2(seed, x, y) / 4294967295.0;
}

// The slope is zero at 0 and 1, so neighbouring noise cells meet without a crease.
double Fade(double t)
{
    return t * t * (3 - 2 * t);
}

} // namespace

Rgb FromHex(uint32_t rrggbb)
{
    return Hex(rrggbb);
}

// t is not clamped: 0 gives a, 1 gives b, and values beyond them extrapolate.
Rgb Mix(Rgb a, Rgb b, double t)
{
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(Rgb c, double factor)
{
    return Rgb{c.r * factor, c.g * factor, c.b * factor};
}

// The match is case-sensitive. The reference points into the static table, so it stays valid for
// the whole run.
const Palette& FindPalette(std::string_view name)
{
    for (const Palette& palette : kPalettes)
        if (name == palette.name) return palette;
    throw std::runtime_error("unknown colour family \"" + std::string(name) + "\"");
}

// Empty parts in the middle are kept but a trailing one is not: "a||b" gives three parts, "a|"
// one, and empty text none.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, '|');)
        parts.push_back(part);
    return parts;
}

// The first entry with the key wins. Null means absent, which keeps a present but empty value
// distinct, so Text returns that empty value and not its fallback.
const std::string* Params::Find(std::string_view key) const
{
    for (const auto& [name, value] : list_)
        if (name == key) return &value;
    return nullptr;
}

std::string Params::Text(std::string_view key, std::string_view fallback) const
{
    const std::string* value = Find(key);
    return value ? *value : std::string(fallback);
}

double Params::Number(std::string_view key, double fallback) const
{
    const std::string* value = Find(key);
    if (value == nullptr) return fallback;
    size_t used = 0;
    double number = 0;
    try
    {
        number = std::stod(*value, &used);
    }
    catch (const std::exception&)
    {
        used = 0;
    }
    // stod stops at the first character it can't use, so "12px" uses 2 of 4 characters and is
    // refused. It also accepts "inf" and "nan", which the finite test turns away.
    if (used != value->size() || !std::isfinite(number))
        throw std::runtime_error("parameter \"" + std::string(key) + "\" is not a number");
    return number;
}

Rgb Params::Colour(std::string_view key, Rgb fallback) const
{
    const std::string* value = Find(key);
    if (value == nullptr) return fallback;
    // Checked in full beforehand because stoul alone would accept signs and spaces or stop early
    // at a bad digit.
    const bool hex =
        value->size() == 7 && (*value)[0] == '#' &&
        std::all_of(value->begin() + 1, value->end(), [](char c) { return std::isxdigit(uint8_t(c)); });
    if (!hex) throw std::runtime_error("parameter \"" + std::string(key) + "\" is not #rrggbb");
    return Hex(uint32_t(std::stoul(value->substr(1), nullptr, 16)));
}

// Distance from the origin to the nearest frame edge, or 0 if the origin lies outside. A 100 x 60
// frame with its origin at (20, 30) gives 20.
double CentreReach(const Frame& f)
{
    return std::max(0, std::min({f.xorigin, f.width - f.xorigin, f.yorigin, f.height - f.yorigin}));
}

// Takes the longer side of the origin on each axis, then the shorter of the two: an origin in the
// corner of a 100 x 60 frame gives 60, where CentreReach gives 0. The result is at least 1.
double QuarterReach(const Frame& f)
{
    const int rx = std::max(f.xorigin, f.width - f.xorigin), ry = std::max(f.yorigin, f.height - f.yorigin);
    return std::max(1, std::min(rx, ry));
}

// 32-bit FNV-1a. The cast to uint8_t keeps bytes above 127 hashing alike whether char is signed or
// not.
uint32_t SeedOf(std::string_view text)
{
    uint32_t hash = 2166136261u;
    for (char c : text)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash;
}

// The SplitMix64 generator: the state moves by a fixed odd step, and only the returned copy is
// scrambled.
uint64_t Random::Next()
{
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::Uniform()
{
    // The top 53 bits fit a double exactly, and dividing by 2^53 keeps the result below 1.
    return double(Next() >> 11) / 9007199254740992.0;
}

double ValueNoise(uint32_t seed, double x, double y, int period)
{
    // Floor, not truncation, keeps negative cells continuous: x = -0.25 falls in cell -1 at
    // fraction 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = int32_t(fx), iy = int32_t(fy);
    const double tx = Fade(x - fx), ty = Fade(y - fy);
    const double top = Lattice(seed, ix, iy, period) +
                       (Lattice(seed, ix + 1, iy, period) - Lattice(seed, ix, iy, period)) * tx;
    const double bottom = Lattice(seed, ix, iy + 1, period) +
                          (Lattice(seed, ix + 1, iy + 1, period) - Lattice(seed, ix, iy + 1, period)) * tx;
    return top + (bottom - top) * ty;
}

double Fbm(uint32_t seed, double x, double y, int octaves, int period)
{
    double sum = 0, weight = 0.5, total = 0;
    for (int octave = 0; octave < octaves; ++octave)
    {
        // Each octave gets its own seed so that the layers don't repeat one another's lattice
        // values.
        sum += weight * ValueNoise(seed + uint32_t(octave) * 7919u, x, y, period);
        total += weight;
        x *= 2;
        y *= 2;
        // Doubles along with the coordinates, so every octave still tiles over the caller's
        // original period; zero stays zero.
        period *= 2;
        weight *= 0.5;
    }
    // Brings the sum back to 0..1: three octaves weigh 0.5 + 0.25 + 0.125 = 0.875. At least one
    // octave is required.
    return sum / total;
}

double Clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// The edges must differ. Reversed edges give a falling ramp: from 1 to 0, a value of 0.25 has t =
// 0.75 and returns about 0.84.
double SmoothStep(double edge0, double edge1, double value)
{
    const double t = Clamp01((value - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

void SetColour(cairo_t* cr, Rgb colour, double alpha)
{
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    // Stops cairo from drawing a line from the current point to the first arc. The straight sides
    // come from cairo_arc joining each corner to the last.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path keeps its stretched shape, but the scale is undone here so that a later stroke has
    // an even width. Both radii must be non-zero, as cairo rejects a scale of zero.
    cairo_restore(cr);
}

void RadialGlow(cairo_t* cr, double cx, double cy, double radius, Rgb colour,
                std::initializer_list<std::pair<double, double>> stops)
{
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    for (const auto& [offset, alpha] : stops)
        cairo_pattern_add_color_stop_rgba(glow, offset, colour.r, colour.g, colour.b, alpha);
    cairo_set_source(cr, glow);
    // A path still pending in the context would be joined to this circle and filled too, so it
    // should be empty on entry.
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

void PaintPixels(cairo_t* cr, int width, int height, const std::function<Rgba(int x, int y)>& pixel)
{
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(layer);
    unsigned char* data = cairo_image_surface_get_data(layer);
    const int stride = cairo_image_surface_get_stride(layer);
    for (int y = 0; y < height; ++y)
    {
        // The stride is in bytes and may exceed width * 4, so rows are stepped in bytes before the
        // cast.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x)
        {
            const Rgba c = pixel(x, y);
            const double a = Clamp01(c.a);
            // ARGB32 holds premultiplied colour: a full channel at alpha 0.5 is stored as 128, the
            // same as the alpha byte.
            const auto channel = [a](double v) { return uint32_t(std::lround(Clamp01(v) * a * 255)); };
            row[x] = (uint32_t(std::lround(a * 255)) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) |
                     channel(c.b);
        }
    }
    // Cairo must be told that the pixels were changed behind its back before the layer is used as
    // a source.
    cairo_surface_mark_dirty(layer);
    cairo_set_source_surface(cr, layer, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(layer);
}

void CentredTextPath(cairo_t* cr, std::string_view text, const char* face, double size, double cx, double cy,
                     double maxWidth, bool bold)
{
    const std::string line(text);
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_text_extents_t extents;
    for (;;)
    {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, line.c_str(), &extents);
        // Size 4 or less is accepted however wide the text, which ends the loop.
        if (extents.width <= maxWidth || size <= 4) break;
        // Text 200 wide at size 40 with a limit of 100 drops to 19.6; the extra 2% allows for
        // widths that don't scale exactly with size.
        size *= maxWidth / extents.width * 0.98;
    }
    // Subtracting the bearings centres the inked box on (cx, cy), not the baseline origin.
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing,
                  cy - extents.height / 2 - extents.y_bearing);
    cairo_text_path(cr, line.c_str());
}

} // namespace art
