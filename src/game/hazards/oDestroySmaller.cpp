// The trigger of the smallest explosions, which look like the small ones.

#include "game/GameUnit.h"
#include "game/hazards/Explosion.h"

void qbl_Object_oDestroySmaller_Create_0(CInstance* self, CInstance* other)
{
    Explosion_PlaceLayers(self, other, res::oExplosionSmallNucleus, res::oExplosionSmall,
                          res::oBlastFadeSmall);
}
