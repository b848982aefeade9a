// Moons: small lit discs with craters, a darker limb and a thin rim light.

#include <cmath>

#include "content/art/Generators.h"

namespace art
{

// Places the craters once from the frame's seed, then shades each pixel by noise, craters and
// distance from the origin.
void DrawMoon(cairo_t* cr, const Frame& f)
{
    const double radius = CentreReach(f) - 1;
    const Rgb base = f.params.Colour("tint", f.colour);
    const Rgb rim = Mix(base, Rgb{1, 1, 1}, 0.55);
    struct Crater
    {
        double x, y, r;
    };
    std::vector<Crater> craters;
    Random random(f.seed);
    for (int i = 0; i < 9; ++i)
    {
        // The square root spreads centres evenly by area instead of crowding the middle; at most
        // 0.8 out plus 0.2 in size, a crater's bowl just reaches the edge.
        const double angle = random.Range(0, 2 * M_PI), at = radius * std::sqrt(random.Uniform()) * 0.8;
        craters.push_back({at * std::cos(angle), at * std::sin(angle), radius * random.Range(0.06, 0.2)});
    }
    PaintPixels(cr, f.width, f.height,
                [&](int x, int y)
                {
                    const double dx = x + 0.5 - f.xorigin, dy = y + 0.5 - f.yorigin;
                    const double d = std::hypot(dx, dy);
                    // A one-pixel ramp smooths the edge: a pixel centre exactly at the radius gets
                    // 0.5.
                    const double coverage = Clamp01(radius - d + 0.5);
                    if (coverage <= 0) return Rgba{};
                    double shade = 0.85 + 0.25 * Fbm(f.seed, dx / radius * 4, dy / radius * 4, 4);
                    for (const Crater& c : craters)
                    {
                        // Measured in crater radii: the bowl multiplies by 0.78 at its centre,
                        // nearly 0.9 at its edge; overlapping craters compound.
                        const double cd = std::hypot(dx - c.x, dy - c.y) / c.r;
                        if (cd < 1)
                            shade *= 0.78 + 0.12 * cd;
                        else if (cd < 1.2)
                            shade *= 1.08;
                    }
                    // The fourth power holds darkening to the limb: 2.5% at half radius, 40% at
                    // the edge.
                    Rgb colour = Scale(base, shade * (1 - 0.4 * std::pow(d / radius, 4)));
                    colour = Mix(colour, rim, 0.7 * SmoothStep(radius - 3, radius - 0.5, d));
                    return Rgba{colour.r, colour.g, colour.b, coverage};
                });
}

} // namespace art
