#pragma once
// The bounding-box attachments of a posed skeleton as room-space polygons,
// with the axis-aligned box around them all, and the point and segment tests
// that collisions use.

#include <vector>

namespace skel
{

class Skeleton;

class SkeletonBounds
{
  public:
    void Update(const Skeleton& skeleton, bool updateBox);
    // The index of the first polygon holding the point, -1 for none.
    int ContainsPoint(float x, float y) const;
    // The index of the first polygon an edge of which the segment crosses, -1 for none.
    int IntersectsSegment(float x1, float y1, float x2, float y2) const;

    std::vector<std::vector<float>> polygons; // x, y pairs
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

} // namespace skel
