/*
 * Decides by arithmetic alone whether a radius, polygon, chain or mass data can be handed to the
 * library. The polygon test goes in stages: count and finite values first, then near duplicates
 * are dropped, then the hull of what is left is measured. The functions keep no state and only
 * answer true or false, leaving the report to the caller.
 */
#include "physics/PhysicsShapeChecks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

bool AllValid(const b2Vec2* points, int count)
{
    return std::all_of(points, points + count, [](const b2Vec2& p) { return p.IsValid(); });
}

float Cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b)
{
    // Positive when o, a, b turn counter-clockwise with y up, zero when they are in line: (0,0),
    // (1,0), (0,1) gives 1.
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The points the library keeps: each one far enough from every kept point.
std::vector<b2Vec2> Welded(const b2Vec2* points, int count)
{
    // Squared, to compare with squared distances without a root.
    const float tolerance = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    std::vector<b2Vec2> kept;
    for (int i = 0; i < count; ++i)
    {
        const b2Vec2 p = points[i];
        const bool apart = std::all_of(kept.begin(), kept.end(),
                                       [&](const b2Vec2& k) { return b2DistanceSquared(p, k) >= tolerance; });
        if (apart) kept.push_back(p);
    }
    return kept;
}

// Twice the area of the convex hull (monotone chain), and its corner count.
float HullArea(std::vector<b2Vec2> points, int* corners)
{
    // The chain below needs this order. At least one point is required too, as size() - 1 would
    // wrap on an empty list.
    std::sort(points.begin(), points.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        // Popping on zero as well drops points in line, so only true corners count.
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f)
            --k;
        hull[k++] = points[i];
    }
    // Walks back for the upper side; lower stops it from popping the finished lower side. The
    // first point is added again at the end, hence the minus one in the corner count.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;)
    {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f)
            --k;
        hull[k++] = points[i];
    }
    *corners = static_cast<int>(k) - 1;
    // Sums triangles fanned from the first corner; a unit square gives 1 + 1 = 2.
    float area = 0.0f;
    for (size_t i = 1; i + 1 < k; ++i)
        area += Cross(hull[0], hull[i], hull[i + 1]);
    return area;
}

} // namespace

bool PhysicsShape_RadiusSound(float radius)
{
    return std::isfinite(radius) && radius > 0.0f;
}

bool PhysicsShape_PolygonSound(const b2Vec2* points, int count)
{
    if (count < 3 || count > b2_maxPolygonVertices || !AllValid(points, count)) return false;
    const std::vector<b2Vec2> kept = Welded(points, count);
    if (kept.size() < 3) return false;
    int corners = 0;
    // The library asks for an area above its epsilon; twice that keeps clear
    // of the rounding between its sum and this one.
    return HullArea(kept, &corners) > 4.0f * b2_epsilon && corners >= 3;
}

bool PhysicsShape_ChainSound(const b2Vec2* points, int count, bool loop)
{
    if (count < (loop ? 3 : 2) || !AllValid(points, count)) return false;
    const float slop = b2_linearSlop * b2_linearSlop;
    for (int i = 1; i < count; ++i)
        if (b2DistanceSquared(points[i - 1], points[i]) <= slop) return false;
    return !loop || b2DistanceSquared(points[count - 1], points[0]) > slop;
}

bool PhysicsShape_MassDataSound(const b2MassData& data)
{
    if (!std::isfinite(data.mass) || !data.center.IsValid() || !std::isfinite(data.I)) return false;
    if (data.I <= 0.0f) return true;
    // A mass of 0 or less counts as 1. With mass 2 and centre (3, 0), the inertia must exceed 18.
    const float mass = data.mass > 0.0f ? data.mass : 1.0f;
    return data.I - mass * b2Dot(data.center, data.center) > 0.0f;
}
