// Paths: an ordered list of control points, each a position and a speed in
// percent, followed in straight lines or smoothed into a curve, open or
// closed. Every edit recomputes the polyline of computed points, its length
// and its time at once, so they always match the points. Everything is kept
// in single precision: followers and planners depend on the exact values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ChunkData;

struct PathPoint
{
    float x = 0;
    float y = 0;
    float speed = 100; // percent of the follower's path speed
};

struct PathComputedPoint
{
    float x = 0;
    float y = 0;
    float speed = 100;
    float distance = 0; // polyline length from the first computed point to this one
};

constexpr int PATH_KIND_STRAIGHT = 0;
constexpr int PATH_KIND_SMOOTH = 1;
constexpr int PATH_PRECISION_MAX = 8;

// One place on a path: a position and the point speed there.
struct PathPosition
{
    float x = 0;
    float y = 0;
    float speed = 100;
};

class CPath
{
  public:
    // Reads one PATH record: name, kind, closed, precision, point count, then
    // the points. The caller has checked the whole record against the container.
    void LoadFromChunk(const ChunkData& data, uint32_t recordOffset);
    // Copies kind, closed, precision and the points.
    void Assign(const CPath& other);

    void ClearPoints();
    // Answers the new point's index.
    int AddPoint(float x, float y, float speed);
    // For 0 <= n <= point count; other n do nothing.
    void InsertPoint(int n, float x, float y, float speed);
    // For 0 <= n < point count; other n do nothing.
    void ChangePoint(int n, float x, float y, float speed);
    void DeletePoint(int n);
    // Point n, or {0, 0, 1} for n outside the points.
    PathPoint GetPoint(int n) const;
    // The place at fraction t of the length.
    PathPosition GetPosition(float t) const;

    float GetLength() const { return length_; }
    float GetTime() const { return time_; }
    int GetKind() const { return kind_; }
    bool GetClosed() const { return closed_; }
    int GetPrecision() const { return precision_; }
    int GetCount() const { return static_cast<int>(points_.size()); }
    int GetComputedCount() const { return static_cast<int>(computed_.size()); }
    const PathComputedPoint& GetComputed(int i) const { return computed_[i]; }

    // 1 gives smooth; every other value straight.
    void SetKind(int kind);
    void SetClosed(bool closed);
    // Clamped to 0..8.
    void SetPrecision(int precision);

    void Reverse();
    void Shift(float dx, float dy);
    // Mirror: left-right around the centre; Flip: top-bottom.
    void Mirror();
    void Flip();
    // Counter-clockwise on the screen, around the centre.
    void Rotate(float degrees);
    void Rescale(float xscale, float yscale);
    // The other path's points after the own ones; nothing for a missing or empty path.
    void Append(const CPath* other);
    // The positions of the line strip the path is drawn as, at (x, y) when
    // absolute, else moved so that its start lies at (x, y): one position per
    // quarter of the length (rounded, halves to even), both ends included;
    // none when that count rounds to 0. At most `limit` positions, the first
    // ones: a huge length never makes a huge list.
    std::vector<PathPosition> DrawStrip(float x, float y, bool absolute, size_t limit) const;

  private:
    void Recompute();
    void ComputeStraight();
    void ComputeSmooth();
    void SmoothSegment(int depth, PathPoint a, PathPoint b, PathPoint c);
    void ComputeLength();
    void AddSegment(size_t i);
    // Extends the polyline by the last point alone, when the path is open,
    // straight and its polyline matches the points before it; else recomputes.
    void ExtendByLastPoint();
    void AppendComputed(float x, float y, float speed);
    // The middle of the control points' bounding box; (0, 0) when empty.
    void GetCenter(float& cx, float& cy) const;

    std::vector<PathPoint> points_;
    std::vector<PathComputedPoint> computed_;
    int32_t kind_ = PATH_KIND_STRAIGHT;
    bool closed_ = true;
    int32_t precision_ = 4;
    float length_ = 0;
    float time_ = 0;
};

// The path list: a path is its slot; deleted slots stay empty and indices
// never move while the list lives.
void Path_Init();
// Reads the PATH chunk: a count, then that many record offsets from the
// container start (0 = empty slot). False, with the list unchanged, when any
// offset, name or point list lies outside the chunk or the container.
bool Path_Load(const ChunkData& data);
void Path_Free();
int Path_Number();
bool Path_Exists(int index);
// The name, "<undefined>" for an empty slot or an index outside the list.
const char* Path_Name(int index);
// The first path with exactly that name, -1 when none.
int Path_Find(const char* name);
// Null outside the list or for an empty slot.
CPath* Path_Data(int index);
// A new empty path named "__newpath<index>"; answers its index.
int Path_Add();
// True when a path was deleted.
bool Path_Delete(int index);
// A copy of the path in a new slot; -1 when the source is missing.
int Path_Duplicate(int index);
// Makes the target a copy of the source; an empty target slot inside the list
// gets a new path. False for a missing source, a target outside the list, or
// the target being the source (which is reported).
bool Path_Assign(int target, int source);
