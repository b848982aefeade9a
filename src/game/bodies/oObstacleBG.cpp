// The parent of the background row, which nothing collides with.
#include "game/bodies/SurfaceFeature.h"

void qbl_Object_oObstacleBG_Alarm_0(CInstance* self, CInstance* other)
{
    FollowBody(self, other, FeatureKind::Obstacle);
}
