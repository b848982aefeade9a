// Star fields that tile: each star is drawn again one tile over in every
// direction and the whole is cut to the frame, so the edges wrap.

#include <cmath>

#include "content/art/Generators.h"

namespace art
{

void DrawStars(cairo_t* cr, const Frame& f)
{
    cairo_rectangle(cr, 0, 0, f.width, f.height);
    cairo_clip(cr);
    const std::string base = f.params.Text("base", "");
    if (!base.empty())
    {
        SetColour(cr, f.params.Colour("base", Rgb{}));
        cairo_paint(cr);
    }
    const int count = int(f.params.Number("count", 300));
    const double brightness = f.params.Number("brightness", 0.6);
    const double size = f.params.Number("size", 1.0);
    Random random(f.seed);
    for (int i = 0; i < count; ++i)
    {
        const double x = random.Uniform() * f.width, y = random.Uniform() * f.height;
        // Mostly faint, a few bright; slightly coloured from blue-white to warm.
        const double power = std::pow(random.Uniform(), 3.0);
        const double alpha = brightness * (0.35 + 0.65 * power);
        const double radius = size * (0.7 + 2.3 * power);
        const Rgb tint = Mix(Rgb{0.75, 0.85, 1.0}, Rgb{1.0, 0.88, 0.75}, random.Uniform());
        for (int wx = -1; wx <= 1; ++wx)
            for (int wy = -1; wy <= 1; ++wy)
            {
                const double px = x + wx * f.width, py = y + wy * f.height;
                if (px < -8 || py < -8 || px > f.width + 8 || py > f.height + 8) continue;
                RadialGlow(cr, px, py, radius, tint, {{0, alpha}, {0.35, alpha * 0.8}, {1, 0}});
            }
    }
}

} // namespace art
