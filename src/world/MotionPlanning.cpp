/*
 * Moves an instance toward a goal one step at a time, either straight or by trying directions that
 * turn away from obstacles, and builds whole routes from those same steps. Both step functions ask
 * Motion_IsFree about a place before moving there. The route functions really move the instance
 * step by step, adding each place to the path, and SavedPlace puts the instance back when they
 * return. The turning steps read one set of settings shared by all instances.
 */
#include "world/MotionPlanning.h"

#include <cmath>

#include "world/Collision.h"
#include "world/Instance.h"
#include "world/Motion.h"
#include "world/Path.h"

// Set by Motion_Potential_Settings, whose lower bound on rotstep is what lets the search loop in
// Motion_Potential_Step end.
PotentialSettings g_PotentialSettings;

namespace
{

constexpr float kRouteSpeed = 100;
// Repetitions in a row without growth of the route before a potential
// search gives up.
constexpr int kMostStalledSteps = 100;

// Brought into [0, 360) by a remainder, so a huge value cannot hang.
float WrapDegrees(float degrees)
{
    if (!std::isfinite(degrees)) return 0;
    // The remainder keeps the sign of the input: -390 gives -30, which the next line turns into
    // 330.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    if (wrapped >= 360.0f) wrapped = 0; // a tiny negative remainder rounds up to 360
    return wrapped + 0.0f;              // no negative zero
}

float DistanceTo(const CInstance* instance, float x, float y)
{
    const float dx = x - instance->x;
    const float dy = y - instance->y;
    return std::sqrt(dx * dx + dy * dy);
}

// Exact equality is meant: a step that reaches the goal uses the goal's own coordinates, not
// computed ones.
bool StandsAt(const CInstance* instance, float x, float y)
{
    return instance->x == x && instance->y == y;
}

// Turns the instance toward (x, y) and moves it there.
void MoveTo(CInstance* instance, float x, float y)
{
    // Has to come before the move, because afterwards both points would be the same and the
    // direction 0.
    instance->SetDirection(Motion_PointDirection(instance->x, instance->y, x, y));
    instance->SetPosition(x, y);
}

// The instance's place and heading before a simulated route, put back after it.
class SavedPlace
{
  public:
    explicit SavedPlace(CInstance* instance)
        : instance_(instance), x_(instance->x), y_(instance->y), direction_(instance->direction),
          hspeed_(instance->hspeed), vspeed_(instance->vspeed)
    {
    }
    ~SavedPlace()
    {
        instance_->SetPosition(x_, y_);
        // Written straight to the fields, so the heading and both speed components come back
        // exactly as saved, with nothing recomputed.
        instance_->direction = direction_;
        instance_->hspeed = hspeed_;
        instance_->vspeed = vspeed_;
    }
    // A copy would restore the instance a second time.
    SavedPlace(const SavedPlace&) = delete;
    SavedPlace& operator=(const SavedPlace&) = delete;

  private:
    CInstance* instance_;
    float x_, y_, direction_, hspeed_, vspeed_;
};

// Empties the path into a straight, open one that starts where the instance stands.
void StartRoute(CPath* path, const CInstance* instance)
{
    path->ClearPoints();
    path->SetKind(PATH_KIND_STRAIGHT);
    path->SetClosed(false);
    path->AddPoint(instance->x, instance->y, kRouteSpeed);
}

// A route toward a point that is not finite, or from one, would never end.
bool RouteArgumentsUsable(const CPath* path, const CInstance* instance, float x, float y, float stepsize)
{
    return path != nullptr && std::isfinite(x) && std::isfinite(y) && std::isfinite(instance->x) &&
           std::isfinite(instance->y) && std::isfinite(stepsize) && stepsize > 0;
}

// One step in direction dir when the turn from the current direction is
// within maxrot and both the look-ahead and the step positions are free.
bool TryDirection(CInstance* instance, float dir, float stepsize, int obj, bool checkall)
{
    const PotentialSettings& settings = g_PotentialSettings;
    const float wanted = WrapDegrees(dir);
    float turn = std::fabs(WrapDegrees(instance->direction) - wanted);
    // Takes the shorter way round: from 350 to 10 the difference is 340, so the turn is 20.
    if (turn > 180) turn = 360 - turn;
    if (turn > settings.maxrot) return false;
    const float c = Motion_Cos(wanted);
    const float s = Motion_Sin(wanted);
    // The look-ahead is counted in steps: with ahead 3 and stepsize 4 the place 12 units away is
    // tested. Only the two end places are tested, not those between.
    const float aheadX = instance->x + c * settings.ahead * stepsize;
    // Subtracted because y grows downward while 90 degrees points up.
    const float aheadY = instance->y - s * settings.ahead * stepsize;
    if (!Motion_IsFree(instance, aheadX, aheadY, obj, checkall)) return false;
    const float stepX = instance->x + c * stepsize;
    const float stepY = instance->y - s * stepsize;
    if (!Motion_IsFree(instance, stepX, stepY, obj, checkall)) return false;
    instance->SetDirection(wanted);
    instance->SetPosition(stepX, stepY);
    return true;
}

} // namespace

// Degrees run counterclockwise on screen, 0 to the right and 90 up, in [0, 360). Two equal points
// give 0.
float Motion_PointDirection(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    if (dx == 0) return dy > 0 ? 270.0f : (dy < 0 ? 90.0f : 0.0f);
    const float g = static_cast<float>(std::atan2(double(dy), double(dx)) * 180.0 / MOTION_PI);
    // The angle from atan2 is measured with y downward, so it is mirrored: dx 10, dy 10 gives 45
    // and becomes 315, while dx 10, dy -10 gives -45 and becomes 45.
    return WrapDegrees(g <= 0 ? -g : 360 - g);
}

// checkall matters only when obj is INSTANCE_ALL; for any other obj just a meeting with that obj
// blocks.
bool Motion_IsFree(CInstance* instance, float x, float y, int obj, bool checkall)
{
    if (obj == INSTANCE_ALL)
        return checkall ? Command_PlaceEmpty(instance, x, y) : Command_PlaceFree(instance, x, y);
    return !Command_PlaceMeeting(instance, obj, x, y);
}

// True means the goal was within one step, even if its place was not free and the instance stayed.
// A blocked step changes neither place nor direction.
bool Motion_Linear_Step(CInstance* instance, float x, float y, float stepsize, int obj, bool checkall)
{
    if (StandsAt(instance, x, y)) return true;
    const float dist = DistanceTo(instance, x, y);
    const bool reached = stepsize >= dist;
    // From (0, 0) toward (30, 40) with stepsize 10 the distance is 50, so the step ends at (6, 8).
    const float tx = reached ? x : instance->x + (x - instance->x) * stepsize / dist;
    const float ty = reached ? y : instance->y + (y - instance->y) * stepsize / dist;
    if (Motion_IsFree(instance, tx, ty, obj, checkall)) MoveTo(instance, tx, ty);
    return reached;
}

bool Motion_Potential_Step(CInstance* instance, float x, float y, float stepsize, int obj, bool checkall)
{
    if (StandsAt(instance, x, y)) return true;
    if (stepsize >= DistanceTo(instance, x, y))
    {
        if (Motion_IsFree(instance, x, y, obj, checkall)) MoveTo(instance, x, y);
        return true;
    }
    const float goalDirection = Motion_PointDirection(instance->x, instance->y, x, y);
    // The goal's own direction is tried twice, then further and further away
    // on either side.
    for (float k = 0; k < 180; k += g_PotentialSettings.rotstep)
    {
        if (TryDirection(instance, goalDirection - k, stepsize, obj, checkall)) return false;
        if (TryDirection(instance, goalDirection + k, stepsize, obj, checkall)) return false;
    }
    // Turning in place changes which directions lie within maxrot, so the next call may find one
    // it had to refuse now.
    if (g_PotentialSettings.onspot) instance->SetDirection(instance->direction + g_PotentialSettings.maxrot);
    return false;
}

void Motion_Potential_Settings(float maxrot, float rotstep, float ahead, bool onspot)
{
    // A rotstep of 0 would keep the loop in Motion_Potential_Step at its first offset forever,
    // hence the minimum of 1.
    g_PotentialSettings = {maxrot < 1 ? 1 : maxrot, rotstep < 1 ? 1 : rotstep, ahead < 1 ? 1 : ahead, onspot};
}

bool Motion_Linear_Path(CInstance* instance, CPath* path, float x, float y, float stepsize, int obj,
                        bool checkall)
{
    if (!RouteArgumentsUsable(path, instance, x, y, stepsize)) return false;
    // Its destructor puts the instance back on every return below.
    SavedPlace saved(instance);
    StartRoute(path, instance);
    while (true)
    {
        const float beforeX = instance->x;
        const float beforeY = instance->y;
        // Leaves before the point is added, so the goal enters the path once, after the loop.
        if (Motion_Linear_Step(instance, x, y, stepsize, obj, checkall)) break;
        // A step that moved nothing would repeat unchanged for ever. The path keeps the points
        // added so far.
        if (StandsAt(instance, beforeX, beforeY)) return false; // blocked
        path->AddPoint(instance->x, instance->y, kRouteSpeed);
    }
    path->AddPoint(x, y, kRouteSpeed);
    return true;
}

bool Motion_Potential_Path(CInstance* instance, CPath* path, float x, float y, float stepsize, float factor,
                           int obj, bool checkall)
{
    if (!RouteArgumentsUsable(path, instance, x, y, stepsize) || !std::isfinite(factor) || factor < 1)
        return false;
    // Taken before the instance moves: for factor 2 and a goal 100 away, the search ends once the
    // route is longer than 200.
    const float limit = factor * DistanceTo(instance, x, y);
    SavedPlace saved(instance);
    StartRoute(path, instance);
    bool found = Motion_Potential_Step(instance, x, y, stepsize, obj, checkall);
    float previousLength = path->GetLength();
    int stalled = 0;
    while (!found)
    {
        path->AddPoint(instance->x, instance->y, kRouteSpeed);
        const float length = path->GetLength();
        if (length > limit) break;
        // Unlike in the straight route, standing still is not yet failure, since the instance may
        // be turning on the spot. Any change in length starts the count again, and the 101st
        // stalled repetition in a row ends the search.
        stalled = length == previousLength ? stalled + 1 : 0;
        if (stalled > kMostStalledSteps) break;
        previousLength = length;
        found = Motion_Potential_Step(instance, x, y, stepsize, obj, checkall);
    }
    if (found) path->AddPoint(x, y, kRouteSpeed);
    return found;
}
