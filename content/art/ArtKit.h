#pragma once
// The small drawing kit every art generator shares: colours and the palette
// of the planet families, a generator's parameters, seeded numbers and
// noise, soft radial glows and a per-pixel layer painted through cairo.
// Everything is seeded from the sprite's name, so the art is the same on
// every build.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace art
{

struct Rgb
{
    double r = 0, g = 0, b = 0;
};

Rgb FromHex(uint32_t rrggbb);

// The colours of the display and of art with words: deep blue glass, pale
// cyan ink and rims, warm amber for what calls for the eye.
inline constexpr Rgb kPanel{0x0A / 255.0, 0x12 / 255.0, 0x30 / 255.0};
inline constexpr Rgb kInk{0xDD / 255.0, 0xF4 / 255.0, 0xFF / 255.0};
inline constexpr Rgb kRim{0x9F / 255.0, 0xE8 / 255.0, 0xFF / 255.0};
inline constexpr Rgb kAmber{0xFF / 255.0, 0xB3 / 255.0, 0x47 / 255.0};
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scale(Rgb c, double factor);

// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Rgba
{
    double r = 0, g = 0, b = 0, a = 0;
};

// The base, shade and rim light of a named colour family ("Teal", "Water").
struct Palette
{
    const char* name;
    Rgb base, shade, rim;
};
// Throws std::runtime_error naming the family when it is unknown.
const Palette& FindPalette(std::string_view name);

// A parameter's list: its text split at each '|'.
std::vector<std::string> SplitList(const std::string& text);

// A generator's parameters by key; a value of the wrong form throws.
class Params
{
  public:
    explicit Params(const std::vector<std::pair<std::string, std::string>>& list) : list_(list) {}
    std::string Text(std::string_view key, std::string_view fallback) const;
    double Number(std::string_view key, double fallback) const;
    Rgb Colour(std::string_view key, Rgb fallback) const;

  private:
    const std::string* Find(std::string_view key) const;
    const std::vector<std::pair<std::string, std::string>>& list_;
};

// What a generator is asked to draw: one frame of one sprite, in the
// sprite's own pixel coordinates (0,0 the top left corner).
struct Frame
{
    std::string_view name;
    int width = 1, height = 1, xorigin = 0, yorigin = 0;
    int frame = 0, frames = 1;
    Rgb colour; // the manifest's colour of the entry
    const Params& params;
    uint32_t seed = 0; // from the name: the same sprite draws the same way
    // 0 for the first frame, 1 for the last.
    double Progress() const { return frames > 1 ? double(frame) / (frames - 1) : 0.0; }
};

// The distance from the origin to the nearest frame edge: the radius of the
// largest shape about the origin that stays inside the frame.
double CentreReach(const Frame& frame);
// The radius of a quarter disc about a corner origin, which the runner
// mirrors into the other three: the shorter reach from the origin to the
// far edges.
double QuarterReach(const Frame& frame);

uint32_t SeedOf(std::string_view text);

// A small seeded generator (splitmix64).
class Random
{
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    double Uniform(); // [0, 1)
    double Range(double low, double high) { return low + (high - low) * Uniform(); }

  private:
    uint64_t state_;
};

// Smooth value noise in [0, 1]; with a period above 0 it tiles every
// `period` units in x and y.
double ValueNoise(uint32_t seed, double x, double y, int period = 0);
// Fractal sum of `octaves` noise layers, each twice the detail and half the
// weight of the last, in [0, 1].
double Fbm(uint32_t seed, double x, double y, int octaves, int period = 0);

double Clamp01(double value);
double SmoothStep(double edge0, double edge1, double value);

void SetColour(cairo_t* cr, Rgb colour, double alpha = 1.0);

// A rectangle with rounded corners, added to the current path as a closed
// sub-path.
void RoundedRect(cairo_t* cr, double x, double y, double width, double height, double radius);

// An ellipse about (cx, cy) with radii rx and ry, added to the current path
// as a closed sub-path.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);

// A radial glow about (cx, cy): `stops` are (offset 0..1, alpha) pairs; the
// last should reach alpha 0 so the glow ends softly.
void RadialGlow(cairo_t* cr, double cx, double cy, double radius, Rgb colour,
                std::initializer_list<std::pair<double, double>> stops);

// Paints a width x height layer at (0, 0) whose pixels `pixel` gives, asked
// at each pixel's centre column x and row y.
void PaintPixels(cairo_t* cr, int width, int height, const std::function<Rgba(int x, int y)>& pixel);

// The outline of text set in one of the Debian faces through cairo's
// FreeType backend, centred on (cx, cy) and shrunk until it fits
// `maxWidth`, added to the current path for the caller to fill or stroke.
void CentredTextPath(cairo_t* cr, std::string_view text, const char* face, double size, double cx, double cy,
                     double maxWidth, bool bold = false);

} // namespace art
