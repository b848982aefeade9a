// A small explosion's trigger: it places the three layers and stays in the room.

#include "game/GameUnit.h"
#include "game/hazards/Explosion.h"

void qbl_Object_oDestroySmall_Create_0(CInstance* self, CInstance* other)
{
    Explosion_PlaceLayers(self, other, res::oExplosionSmallNucleus, res::oExplosionSmall,
                          res::oBlastFadeSmall);
}
