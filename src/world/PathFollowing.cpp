// An instance following a path: the start, and the advance of each motion
// stage with the end actions and the placement on the turned, scaled path.
#include <cmath>

#include "world/Instance.h"
#include "world/Motion.h"
#include "world/Path.h"

namespace
{

enum PathEndAction
{
    PATH_END_STOP = 0,
    PATH_END_RESTART = 1,
    PATH_END_CONTINUE = 2,
    PATH_END_REVERSE = 3,
};

// A vector of the path's own coordinates as the room sees it: turned
// counter-clockwise by the orientation and scaled.
struct PathFrame
{
    float cosine;
    float sine;
    float scale;

    void Place(float dx, float dy, float& x, float& y) const
    {
        x = (cosine * dx + sine * dy) * scale;
        y = (cosine * dy - sine * dx) * scale;
    }
};

const CPath* FollowablePath(int index)
{
    const CPath* path = Path_Data(index);
    return path != nullptr && path->GetLength() > 0 ? path : nullptr;
}

} // namespace

void CInstance::StartPath(int path, float speed, float scale, float orientation, bool relative, int endAction)
{
    path_index = path;
    if (path < 0) return;
    const CPath* followed = FollowablePath(path);
    if (followed == nullptr)
    {
        path_index = -1;
        return;
    }
    path_speed = speed;
    path_position = speed >= 0 ? 0.0f : 1.0f;
    path_positionprevious = path_position;
    path_scale = scale;
    if (scale < 0)
    {
        path_index = -1;
        return;
    }
    path_orientation = orientation;
    path_endaction = endAction;
    if (relative)
    {
        pathAnchorX = x;
        pathAnchorY = y;
        return;
    }
    const PathPosition from = followed->GetPosition(path_position);
    SetPosition(from.x, from.y);
    const PathPosition start = followed->GetPosition(0);
    pathAnchorX = start.x;
    pathAnchorY = start.y;
}

bool CInstance::UpdatePath()
{
    // Kept in hand: a stop at the end still places the instance on the path.
    const CPath* path = FollowablePath(path_index);
    if (path == nullptr) return false;
    const PathFrame frame{Motion_Cos(path_orientation), Motion_Sin(path_orientation), path_scale};

    const float pointSpeed = path->GetPosition(path_position).speed;
    const float factor = pointSpeed / (path_scale * 100);
    path_position += path_speed * factor / path->GetLength();

    bool endReached = false;
    if (path_position >= 1 || path_position <= 0)
    {
        endReached = path_speed != 0;
        const bool pastEnd = path_position >= 0;
        switch (path_endaction)
        {
        case PATH_END_STOP:
            if (path_speed != 0)
            {
                path_position = 1;
                path_index = -1;
            }
            break;
        case PATH_END_RESTART:
            path_position += pastEnd ? -1.0f : 1.0f;
            break;
        case PATH_END_CONTINUE:
        {
            const PathPosition end = path->GetPosition(1);
            const PathPosition start = path->GetPosition(0);
            float rx, ry;
            frame.Place(end.x - start.x, end.y - start.y, rx, ry);
            pathAnchorX += pastEnd ? rx : -rx;
            pathAnchorY += pastEnd ? ry : -ry;
            path_position += pastEnd ? -1.0f : 1.0f;
            break;
        }
        case PATH_END_REVERSE:
            path_position = pastEnd ? 2 - path_position : -path_position;
            path_speed = pastEnd ? -std::fabs(path_speed) : std::fabs(path_speed);
            break;
        default:
            path_position = 1;
            path_index = -1;
            break;
        }
    }

    const PathPosition at = path->GetPosition(path_position);
    const PathPosition start = path->GetPosition(0);
    float nx, ny;
    frame.Place(at.x - start.x, at.y - start.y, nx, ny);
    nx += pathAnchorX;
    ny += pathAnchorY;

    // The direction follows the motion along the path, while the speeds read 0
    // so the position update of the motion stage moves nothing more.
    if (nx - x != hspeed)
    {
        hspeed = nx - x;
        Compute_SpeedDirection();
    }
    if (ny - y != vspeed)
    {
        vspeed = ny - y;
        Compute_SpeedDirection();
    }
    if (speed != 0)
    {
        speed = 0;
        Compute_HVSpeed();
    }
    if (nx != x || ny != y)
    {
        x = nx;
        y = ny;
        bboxDirty = true;
    }
    return endReached;
}
