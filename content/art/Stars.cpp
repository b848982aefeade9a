// Star fields that tile: each star is drawn again one tile over in every
// direction and the whole is cut to the frame, so the edges wrap.
//
// A tile's repeat must not read when the view is zoomed out, so the stars
// are spread evenly (no clump or gap that marks a place in the tile) and
// their brightness is shared by many (no single bright star stands out as
// a landmark that comes back every tile).

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/art/Generators.h"

namespace art
{
namespace
{

// Random places weighed for each new star: more give a more even field.
constexpr int kStarPlacementTries = 12;
// Kept narrow so that no star outshines the field: how many star sizes the
// brightest star's radius adds to the faintest one's, and the faintest
// one's share of the brightest one's alpha.
constexpr double kStarRadiusSpread = 1.0;
constexpr double kStarAlphaFloor = 0.5;

struct StarPoint
{
    double x, y;
};

// The squared distance between two points of a tile that wraps.
double WrappedDistanceSquared(const StarPoint& a, const StarPoint& b, double width, double height)
{
    double dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
    dx = std::min(dx, width - dx);
    dy = std::min(dy, height - dy);
    return dx * dx + dy * dy;
}

// How far the nearest star already placed lies from a candidate place.
double NearestStarDistanceSquared(const std::vector<StarPoint>& stars, const StarPoint& candidate,
                                  double width, double height)
{
    double nearest = width * width + height * height;
    for (const StarPoint& other : stars)
        nearest = std::min(nearest, WrappedDistanceSquared(candidate, other, width, height));
    return nearest;
}

// Each new star takes the roomiest of a few random places, so the field
// fills evenly without the lattice a grid would show.
std::vector<StarPoint> SpreadStars(Random& random, int count, double width, double height)
{
    std::vector<StarPoint> stars;
    stars.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        StarPoint roomiest{};
        double room = -1;
        for (int attempt = 0; attempt < kStarPlacementTries; ++attempt)
        {
            const StarPoint candidate{random.Uniform() * width, random.Uniform() * height};
            const double candidateRoom = NearestStarDistanceSquared(stars, candidate, width, height);
            if (candidateRoom > room)
            {
                roomiest = candidate;
                room = candidateRoom;
            }
        }
        stars.push_back(roomiest);
    }
    return stars;
}

} // namespace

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
    for (const StarPoint& star : SpreadStars(random, count, f.width, f.height))
    {
        // Mostly faint, a few bright; slightly coloured from blue-white to warm.
        const double power = std::pow(random.Uniform(), 3.0);
        const double alpha = brightness * (kStarAlphaFloor + (1 - kStarAlphaFloor) * power);
        const double radius = size * (0.7 + kStarRadiusSpread * power);
        const Rgb tint = Mix(Rgb{0.75, 0.85, 1.0}, Rgb{1.0, 0.88, 0.75}, random.Uniform());
        for (int wx = -1; wx <= 1; ++wx)
            for (int wy = -1; wy <= 1; ++wy)
            {
                const double px = star.x + wx * f.width, py = star.y + wy * f.height;
                if (px < -8 || py < -8 || px > f.width + 8 || py > f.height + 8) continue;
                RadialGlow(cr, px, py, radius, tint, {{0, alpha}, {0.35, alpha * 0.8}, {1, 0}});
            }
    }
}

} // namespace art
