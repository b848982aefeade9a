// The parent of the Planet X features, which show how far the flight's
// ecosystems have been gathered. A feature whose body is gone stays where it
// is, as every other surface feature does.
#include "game/bodies/SurfaceFeature.h"

void qbl_Object_oResourceX_Alarm_0(CInstance* self, CInstance* other)
{
    FollowBody(self, other, FeatureKind::PlanetX);
}
