/*
 * Gathers the bounding-box attachments shown on a skeleton's slots as polygons and answers point
 * and segment queries on them. Update copies world positions, so it must run after the skeleton's
 * UpdateWorldTransform and again after each pose change. The queries return indices into
 * `polygons`, which are not slot indices, because slots without a usable box are skipped.
 */
#include "assets/skeleton/Bounds.h"

#include <algorithm>
#include <limits>

#include "assets/skeleton/Skeleton.h"

namespace skel
{

namespace
{

// Even-odd rule: a ray to the right crosses the edges an odd number of times.
bool PolygonContains(const std::vector<float>& polygon, float x, float y)
{
    bool inside = false;
    const size_t count = polygon.size() / 2;
    // j trails i by one and starts at the last vertex, so the closing edge is included.
    for (size_t i = 0, j = count - 1; i < count; j = i++)
    {
        const float xi = polygon[i * 2], yi = polygon[i * 2 + 1];
        const float xj = polygon[j * 2], yj = polygon[j * 2 + 1];
        // Counts edges that cross the point's height at a smaller x. In a square from 0 to 10, the
        // point (5, 5) counts the edge at 0 but not the one at 10, so it is inside. The first test
        // also rules out level edges, which would divide by zero.
        if ((yi < y) != (yj < y) && xi + (y - yi) / (yj - yi) * (xj - xi) < x) inside = !inside;
    }
    return inside;
}

float Cross(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

bool SegmentsCross(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    // The signs tell on which side of one segment's line the other's ends lie. Opposite signs mean
    // a crossing, and zero means an end on the line, which counts as touching.
    const float d1 = Cross(x4 - x3, y4 - y3, x1 - x3, y1 - y3);
    const float d2 = Cross(x4 - x3, y4 - y3, x2 - x3, y2 - y3);
    const float d3 = Cross(x2 - x1, y2 - y1, x3 - x1, y3 - y1);
    const float d4 = Cross(x2 - x1, y2 - y1, x4 - x1, y4 - y1);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0) || d1 == 0 || d2 == 0) &&
           ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0) || d3 == 0 || d4 == 0) &&
           !(d1 == 0 && d2 == 0 && d3 == 0 && d4 == 0 &&
             (std::max(x1, x2) < std::min(x3, x4) || std::max(x3, x4) < std::min(x1, x2) ||
              std::max(y1, y2) < std::min(y3, y4) || std::max(y3, y4) < std::min(y1, y2)));
}

bool PolygonCrossedBy(const std::vector<float>& polygon, float x1, float y1, float x2, float y2)
{
    const size_t count = polygon.size() / 2;
    // Only edges are tested, so a segment wholly inside the polygon does not count.
    for (size_t i = 0, j = count - 1; i < count; j = i++)
        if (SegmentsCross(x1, y1, x2, y2, polygon[j * 2], polygon[j * 2 + 1], polygon[i * 2],
                          polygon[i * 2 + 1]))
            return true;
    return false;
}

} // namespace

void SkeletonBounds::Update(const Skeleton& skeleton, bool updateBox)
{
    polygons.clear();
    for (const Slot& slot : skeleton.slots)
    {
        if (slot.attachment == nullptr || slot.attachment->type != ATTACHMENT_BOUNDING_BOX) continue;
        const auto& box = static_cast<const BoundingBoxAttachment&>(*slot.attachment);
        // Fewer than three points enclose nothing.
        if (box.vertices.size() < 6) continue;
        std::vector<float>& polygon = polygons.emplace_back(box.vertices.size());
        box.ComputeWorldVertices(skeleton.x, skeleton.y, *slot.bone, polygon.data());
    }
    // Without updateBox the earlier box stays, and ContainsPoint still rejects points by it.
    if (!updateBox) return;
    // Starts inside out so that the first vertex sets all four limits.
    minX = minY = std::numeric_limits<float>::max();
    maxX = maxY = std::numeric_limits<float>::lowest();
    for (const auto& polygon : polygons)
        for (size_t i = 0; i + 1 < polygon.size(); i += 2)
        {
            minX = std::min(minX, polygon[i]);
            maxX = std::max(maxX, polygon[i]);
            minY = std::min(minY, polygon[i + 1]);
            maxY = std::max(maxY, polygon[i + 1]);
        }
    if (polygons.empty()) minX = minY = maxX = maxY = 0;
}

int SkeletonBounds::ContainsPoint(float x, float y) const
{
    if (x < minX || x > maxX || y < minY || y > maxY) return -1;
    for (size_t i = 0; i < polygons.size(); ++i)
        if (PolygonContains(polygons[i], x, y)) return int(i);
    return -1;
}

int SkeletonBounds::IntersectsSegment(float x1, float y1, float x2, float y2) const
{
    for (size_t i = 0; i < polygons.size(); ++i)
        if (PolygonCrossedBy(polygons[i], x1, y1, x2, y2)) return int(i);
    return -1;
}

} // namespace skel
