// The parent of the plants, whose size shows their body's stock.
#include "game/bodies/SurfaceFeature.h"

void qbl_Object_oResource_Alarm_0(CInstance* self, CInstance* other)
{
    FollowBody(self, other, FeatureKind::Plant);
}
