// The parent of the near obstacles, which the lander collides with.
#include "game/bodies/SurfaceFeature.h"

void qbl_Object_oObstacle_Alarm_0(CInstance* self, CInstance* other)
{
    FollowBody(self, other, FeatureKind::Obstacle);
}
