// Nebulae: translucent clouds of layered noise in one colour family, soft
// towards the frame's edge, never brighter than alpha 0.35 and without stars.

#include <algorithm>
#include <cmath>

#include "content/art/Generators.h"

namespace art
{

void DrawNebula(cairo_t* cr, const Frame& f)
{
    const Rgb tint = f.params.Colour("tint", f.colour);
    const Rgb glow = Mix(tint, Rgb{1, 1, 1}, 0.35);
    const double cx = f.width / 2.0, cy = f.height / 2.0, reach = std::min(cx, cy);
    Random random(f.seed);
    const double stretch = random.Range(0.7, 1.4), scale = random.Range(2.0, 3.5);
    PaintPixels(cr, f.width, f.height,
                [&](int x, int y)
                {
                    const double u = (x + 0.5 - cx) / reach, v = (y + 0.5 - cy) / reach;
                    // Soft edges: the cloud thins to nothing before the frame ends.
                    const double falloff = 1 - SmoothStep(0.45, 0.98, std::hypot(u * stretch, v / stretch));
                    if (falloff <= 0) return Rgba{};
                    const double cloud = Fbm(f.seed, u * scale + 10, v * scale + 10, 5);
                    const double wisps = Fbm(f.seed + 5, u * scale * 2 + 3, v * scale * 2 + 3, 4);
                    const double density = SmoothStep(0.35, 0.75, cloud) * falloff;
                    const Rgb colour = Mix(tint, glow, SmoothStep(0.5, 0.8, wisps));
                    return Rgba{colour.r, colour.g, colour.b, 0.35 * density * (0.6 + 0.4 * wisps)};
                });
}

} // namespace art
