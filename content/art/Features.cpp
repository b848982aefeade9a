// Things that stand on a planet's rim, drawn lying on their side: the foot
// is the frame's left edge and the feature grows to the right, across the
// frame's height. Each is a crisp silhouette in its colour with a lit side
// (the upper half) and a shaded side, its outline roughened by seeded
// noise. Shapes: mountain, rock, hill, tree, bush, tuft, building, dune,
// leaf.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/art/Generators.h"

namespace art
{
namespace
{

// How far (0..1 of the width) the feature reaches at a point `v` (-1..1)
// across its foot.
using Profile = double (*)(double v, double noise);

double Mountain(double v, double noise)
{
    return (1 - std::fabs(v)) * (0.75 + 0.35 * noise);
}
double Rock(double v, double noise)
{
    return std::sqrt(std::max(0.0, 1 - v * v)) * (0.55 + 0.35 * noise);
}
double Hill(double v, double noise)
{
    return std::pow(std::max(0.0, 1 - v * v), 1.5) * (0.5 + 0.2 * noise);
}
double Dune(double v, double noise)
{
    return std::max(0.0, 1 - std::fabs(v + 0.3 * v * v)) * (0.35 + 0.1 * noise);
}

double Tree(double v, double noise)
{
    // A trunk to 45% of the reach, then a round crown.
    const double trunk = std::fabs(v) < 0.12 ? 0.5 : 0;
    const double crown = std::sqrt(std::max(0.0, 0.6 * 0.6 - v * v));
    return std::max(trunk, crown > 0 ? 0.4 + crown * (0.9 + 0.2 * noise) : 0.0);
}

double Bush(double v, double noise)
{
    return std::sqrt(std::max(0.0, 1 - v * v)) * (0.5 + 0.5 * noise);
}

double Tuft(double v, double noise)
{
    // Blades: narrow peaks across the foot.
    const double blades = std::pow(std::fabs(std::cos(v * 9.5)), 6);
    return std::max(0.0, 1 - std::fabs(v)) * blades * (0.7 + 0.3 * noise);
}

double Leaf(double v, double noise)
{
    // Three broad leaves fanned from one root.
    const double lobes = std::pow(std::fabs(std::cos(v * 4.7)), 0.6);
    return (0.45 + 0.5 * lobes) * std::pow(std::max(0.0, 1 - v * v), 0.3) * (0.8 + 0.25 * noise);
}

double Building(double v, double noise)
{
    // Towers of stepped heights across the foot.
    const double column = std::floor((v + 1) * 3);
    const double height = 0.45 + 0.5 * std::fmod(column * 0.618 + noise * 0.2, 1.0);
    return std::fabs(v) < 0.92 ? height : 0;
}

struct Shape
{
    const char* name;
    Profile profile;
    double roughness; // how much the fine noise wobbles the outline
};

constexpr Shape kShapes[] = {{"mountain", Mountain, 0.06}, {"rock", Rock, 0.04},        {"hill", Hill, 0.02},
                             {"dune", Dune, 0.01},         {"tree", Tree, 0.03},        {"bush", Bush, 0.05},
                             {"tuft", Tuft, 0.0},          {"building", Building, 0.0}, {"leaf", Leaf, 0.02}};

const Shape& FindShape(const std::string& name)
{
    for (const Shape& shape : kShapes)
        if (name == shape.name) return shape;
    throw std::runtime_error("unknown feature shape \"" + name + "\"");
}

} // namespace

void DrawFeature(cairo_t* cr, const Frame& f)
{
    const Shape& shape = FindShape(f.params.Text("shape", "rock"));
    // Distant features sit behind the near ones: dimmer and bluer.
    const bool distant = f.params.Number("distant", 0) != 0;
    const Rgb tint = f.params.Colour("tint", f.colour);
    const Rgb colour = distant ? Mix(Scale(tint, 0.7), FromHex(0x3F2B73), 0.3) : tint;
    const Rgb lit = Mix(colour, Rgb{1, 1, 1}, 0.35), dark = Scale(colour, 0.55);
    const uint32_t seed = f.seed + uint32_t(f.frame) * 7u;
    const double reach = f.width - 1.0;
    const double half = f.height / 2.0 - 0.5;
    PaintPixels(cr, f.width, f.height,
                [&](int x, int y)
                {
                    const double v = (y + 0.5 - f.height / 2.0) / half;
                    const double broad = Fbm(seed, v * 2 + 5, 0.5, 3);
                    double extent =
                        shape.profile(v, broad) + shape.roughness * (Fbm(seed + 3, v * 12, 1.5, 2) - 0.5);
                    extent = std::clamp(extent, 0.0, 1.0) * reach;
                    const double coverage = Clamp01(extent - x + 0.5);
                    if (coverage <= 0) return Rgba{};
                    // Lit on the upper side, shaded below, a little darker at the foot.
                    const double light = SmoothStep(0.6, -0.6, v);
                    Rgb c = Mix(dark, lit, light);
                    c = Scale(c, 0.8 + 0.2 * (x / std::max(1.0, extent)));
                    return Rgba{c.r, c.g, c.b, coverage};
                });
}

} // namespace art
