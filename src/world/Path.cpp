/*
 * Turns a path's control points into a measured polyline and answers positions along it. Edits
 * change points_ or a setting and then call Recompute, which fills computed_ by the straight or
 * the smooth method and measures it with ComputeLength. AddPoint can take a shortcut that adds
 * just one segment. GetPosition works from computed_ and length_ alone, and DrawStrip samples the
 * path through it. Mirror, Flip, Rotate and Rescale work around the middle given by GetCenter.
 */
#include "world/Path.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ChunkData.h"
#include "world/Motion.h"

namespace
{

// Segments shorter than four pixels are not subdivided further.
constexpr float kSmoothStopSquared = 16;

PathPoint Mid(const PathPoint& a, const PathPoint& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}

float DistanceSquared(const PathPoint& a, const PathPoint& b)
{
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Copies the bits through memcpy because reading the integer through a float pointer would break
// the aliasing rules. The offset must lie inside the data: the pointer from U32At is used without
// a test.
float FloatAt(const ChunkData& data, size_t offset)
{
    uint32_t bits = *data.U32At(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

PathPosition PositionOf(const PathComputedPoint& p)
{
    return {p.x, p.y, p.speed};
}

} // namespace

void CPath::LoadFromChunk(const ChunkData& data, uint32_t recordOffset)
{
    // Widened to size_t so that the offset sums below are done in that type.
    const size_t record = recordOffset;
    // Kept as read, unlike in SetKind. Recompute treats every value other than smooth as straight.
    kind_ = static_cast<int32_t>(*data.U32At(record + 4));
    closed_ = *data.U32At(record + 8) != 0;
    // Deeper smoothing doubles the points of every segment per level.
    precision_ = std::clamp(static_cast<int32_t>(*data.U32At(record + 12)), 0, PATH_PRECISION_MAX);
    const uint32_t count = *data.U32At(record + 16);
    points_.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // The points start 20 bytes into the record and take 12 bytes each, so point 2 lies at
        // record + 44.
        const size_t at = record + 20 + size_t{i} * 12;
        points_[i] = {FloatAt(data, at), FloatAt(data, at + 4), FloatAt(data, at + 8)};
    }
    Recompute();
}

void CPath::Assign(const CPath& other)
{
    kind_ = other.kind_;
    closed_ = other.closed_;
    precision_ = other.precision_;
    points_ = other.points_;
    // The polyline is rebuilt, not copied, as it follows entirely from the four members above.
    Recompute();
}

void CPath::ClearPoints()
{
    points_.clear();
    Recompute();
}

int CPath::AddPoint(float x, float y, float speed)
{
    points_.push_back({x, y, speed});
    ExtendByLastPoint();
    return GetCount() - 1;
}

void CPath::InsertPoint(int n, float x, float y, float speed)
{
    // n equal to the count is allowed and appends, which is why this test differs from the one in
    // ChangePoint and DeletePoint.
    if (n < 0 || n > GetCount()) return;
    points_.insert(points_.begin() + n, PathPoint{x, y, speed});
    Recompute();
}

void CPath::ChangePoint(int n, float x, float y, float speed)
{
    if (n < 0 || n >= GetCount()) return;
    points_[n] = {x, y, speed};
    Recompute();
}

void CPath::DeletePoint(int n)
{
    if (n < 0 || n >= GetCount()) return;
    points_.erase(points_.begin() + n);
    Recompute();
}

PathPoint CPath::GetPoint(int n) const
{
    if (n < 0 || n >= GetCount()) return {0, 0, 1};
    return points_[n];
}

// Finds the segment that holds distance length * t and interpolates in it. With computed distances
// 0, 10 and 30, t = 0.5 gives d = 15, so the search stops at i = 1 and the answer lies 5/20, a
// quarter, of the way from point 1 to point 2. An empty polyline answers the default position.
PathPosition CPath::GetPosition(float t) const
{
    const int count = GetComputedCount();
    if (count == 0) return {};
    if (count == 1 || length_ == 0 || t <= 0) return PositionOf(computed_.front());
    if (t >= 1) return PositionOf(computed_.back());
    const float d = length_ * t;
    int i = 0;
    // Stops at count - 2 at the latest, so that i + 1 stays a valid index even when rounding puts
    // d at the full length.
    while (i < count - 2 && !(d < computed_[i + 1].distance))
        ++i;
    const PathComputedPoint& a = computed_[i];
    const PathComputedPoint& b = computed_[i + 1];
    const float f = d - a.distance;
    const float s = b.distance - a.distance;
    // Two computed points at the same distance would otherwise lead to a division by zero.
    if (s == 0) return PositionOf(a);
    return {a.x + (b.x - a.x) * f / s, a.y + (b.y - a.y) * f / s, a.speed + (b.speed - a.speed) * f / s};
}

void CPath::SetKind(int kind)
{
    kind_ = kind == PATH_KIND_SMOOTH ? PATH_KIND_SMOOTH : PATH_KIND_STRAIGHT;
    Recompute();
}

void CPath::SetClosed(bool closed)
{
    closed_ = closed;
    Recompute();
}

void CPath::SetPrecision(int precision)
{
    precision_ = std::clamp(precision, 0, PATH_PRECISION_MAX);
    Recompute();
}

void CPath::Reverse()
{
    // With fewer than two points the order cannot change, so the recompute is skipped.
    if (GetCount() < 2) return;
    std::reverse(points_.begin(), points_.end());
    Recompute();
}

void CPath::Shift(float dx, float dy)
{
    for (PathPoint& p : points_)
    {
        p.x += dx;
        p.y += dy;
    }
    Recompute();
}

// Reflects x about the middle of the bounding box: with x running from 0 to 10 the centre is 5,
// and 2 becomes 8. The box itself stays where it was.
void CPath::Mirror()
{
    float cx, cy;
    GetCenter(cx, cy);
    for (PathPoint& p : points_)
        p.x = 2 * cx - p.x;
    Recompute();
}

void CPath::Flip()
{
    float cx, cy;
    GetCenter(cx, cy);
    for (PathPoint& p : points_)
        p.y = 2 * cy - p.y;
    Recompute();
}

void CPath::Rotate(float degrees)
{
    float cx, cy;
    GetCenter(cx, cy);
    const float c = Motion_Cos(degrees);
    const float s = Motion_Sin(degrees);
    for (PathPoint& p : points_)
    {
        // Both offsets are taken before p is written, since each formula needs the old x and y.
        // With cosine 0 and sine 1, the offset (10, 0) becomes (0, -10), which is upwards where y
        // grows downwards.
        const float x = p.x - cx;
        const float y = p.y - cy;
        p.x = c * x + s * y + cx;
        p.y = c * y - s * x + cy;
    }
    Recompute();
}

// A factor of 1 keeps an axis, 0 collapses it onto the centre and a negative one also mirrors it.
void CPath::Rescale(float xscale, float yscale)
{
    float cx, cy;
    GetCenter(cx, cy);
    for (PathPoint& p : points_)
    {
        p.x = (p.x - cx) * xscale + cx;
        p.y = (p.y - cy) * yscale + cy;
    }
    Recompute();
}

void CPath::Append(const CPath* other)
{
    if (other == nullptr || other->points_.empty()) return;
    const std::vector<PathPoint> added = other->points_; // the other path may be this one
    points_.insert(points_.end(), added.begin(), added.end());
    Recompute();
}

std::vector<PathPosition> CPath::DrawStrip(float x, float y, bool absolute, size_t limit) const
{
    // In absolute mode x and y are simply added to the path's own coordinates. Otherwise the start
    // is subtracted first: a path starting at (30, 40) drawn at (100, 100) is moved by (70, 60).
    if (!absolute)
    {
        const PathPosition start = GetPosition(0);
        x -= start.x;
        y -= start.y;
    }
    const double steps = std::nearbyint(double(length_ * 0.25f));
    std::vector<PathPosition> strip;
    // Written as a negated test so that a NaN count also gives an empty strip. A length of 10
    // gives 2.5, rounded to 2 steps and so three positions, at t = 0, 0.5 and 1.
    if (!(steps >= 1)) return strip;
    for (double k = 0; k <= steps && strip.size() < limit; ++k)
    {
        PathPosition p = GetPosition(static_cast<float>(k / steps));
        strip.push_back({p.x + x, p.y + y, p.speed});
    }
    return strip;
}

// Has to run after a change to points_, kind_, closed_ or precision_. The length comes last
// because it is measured on the new polyline.
void CPath::Recompute()
{
    if (kind_ == PATH_KIND_SMOOTH)
        ComputeSmooth();
    else
        ComputeStraight();
    ComputeLength();
}

// The distance of 0 is a placeholder until AddSegment or ComputeLength sets it.
void CPath::AppendComputed(float x, float y, float speed)
{
    computed_.push_back({x, y, speed, 0});
}

void CPath::ComputeStraight()
{
    computed_.clear();
    for (const PathPoint& p : points_)
        AppendComputed(p.x, p.y, p.speed);
    // Repeats the first point at the end, so that the closing segment counts towards length and
    // time.
    if (closed_ && !points_.empty()) AppendComputed(points_[0].x, points_[0].y, points_[0].speed);
}

// Rounds the corner at each control point with a curve between the middles of its two neighbouring
// segments. An open path keeps its exact first and last points and rounds only the inner ones. A
// closed one rounds all of them, so its polyline starts near point 1, not at point 0.
void CPath::ComputeSmooth()
{
    computed_.clear();
    const int count = GetCount();
    if (count == 0) return;
    if (!closed_) AppendComputed(points_[0].x, points_[0].y, points_[0].speed);
    const int last = closed_ ? count : count - 2;
    for (int i = 1; i <= last; ++i)
    {
        // The remainder wraps around the closed path: with four points, i = 4 takes points 3, 0
        // and 1. An open path stops at count - 2, so there nothing wraps.
        const PathPoint& a = points_[(i - 1) % count];
        const PathPoint& b = points_[i % count];
        const PathPoint& c = points_[(i + 1) % count];
        SmoothSegment(precision_, Mid(a, b), b, Mid(b, c));
    }
    if (closed_)
    {
        // At precision 0 no curve points are made, so a closed smooth path can have control points
        // and still an empty polyline.
        if (!computed_.empty()) computed_.push_back(computed_.front());
    }
    else
    {
        AppendComputed(points_.back().x, points_.back().y, points_.back().speed);
    }
}

// A quadratic curve from a to c with control point b, subdivided at its
// middle; only the inner points are appended, in curve order.
void CPath::SmoothSegment(int depth, PathPoint a, PathPoint b, PathPoint c)
{
    // Recurses into the first half, appends the middle, then loops on for the second half, which
    // keeps the points in curve order. For a = (0, 0), b = (10, 0) and c = (10, 10) at depth 1,
    // only (7.5, 2.5) is appended. Depth d gives at most 2^d - 1 points, so 255 at the maximum
    // precision of 8.
    while (depth > 0)
    {
        const PathPoint m = {(a.x + 2 * b.x + c.x) / 4, (a.y + 2 * b.y + c.y) / 4,
                             (a.speed + 2 * b.speed + c.speed) / 4};
        if (DistanceSquared(a, b) > kSmoothStopSquared) SmoothSegment(depth - 1, a, Mid(a, b), m);
        AppendComputed(m.x, m.y, m.speed);
        if (DistanceSquared(b, c) <= kSmoothStopSquared) return;
        --depth;
        a = m;
        b = Mid(b, c);
    }
}

void CPath::ComputeLength()
{
    length_ = 0;
    time_ = 0;
    if (computed_.empty()) return;
    computed_[0].distance = 0;
    for (size_t i = 1; i < computed_.size(); ++i)
        AddSegment(i);
}

// Point i's distance, and the length and time up to it, from point i - 1's.
void CPath::AddSegment(size_t i)
{
    // Needs ascending calls without gaps, because length_ is a running total that becomes this
    // point's distance.
    PathComputedPoint& to = computed_[i];
    const PathComputedPoint& from = computed_[i - 1];
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    length_ += d;
    to.distance = length_;
    const float speedSum = from.speed + to.speed;
    // Time is distance over the mean speed of the two ends, as a fraction of 100 percent. A
    // segment of 100 with speeds 50 and 50 adds 200; with 50 and 150 it adds 100.
    time_ += d / static_cast<float>(double(speedSum) * 0.5 / 100.0);
}

void CPath::ExtendByLastPoint()
{
    // An open straight polyline has one computed point per control point. The new point is already
    // in points_, so with three points there must be exactly two computed ones.
    const bool matchesBefore =
        kind_ != PATH_KIND_SMOOTH && !closed_ && computed_.size() + 1 == points_.size();
    if (!matchesBefore)
    {
        Recompute();
        return;
    }
    const PathPoint& p = points_.back();
    AppendComputed(p.x, p.y, p.speed);
    // The very first point has no segment before it to measure.
    if (computed_.size() == 1)
        computed_[0].distance = 0;
    else
        AddSegment(computed_.size() - 1);
}

void CPath::GetCenter(float& cx, float& cy) const
{
    if (points_.empty())
    {
        cx = cy = 0;
        return;
    }
    // The box counts, not the average of the points: x values 0, 0 and 10 give a centre of 5.
    float minX = 1e8f, maxX = -1e8f, minY = 1e8f, maxY = -1e8f;
    for (const PathPoint& p : points_)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    cx = (minX + maxX) / 2;
    cy = (minY + maxY) / 2;
}
