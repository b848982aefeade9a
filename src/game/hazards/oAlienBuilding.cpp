// An alien building on its planet's surface, an obstacle to the lander.
#include "game/hazards/AlienBuildingPicture.h"

namespace
{
const BuildingPictures kPictures = {
    res::sAlienBuilding1,  res::sAlienBuilding2,  res::sAlienBuilding3,  res::sAlienBuilding4,
    res::sAlienBuilding5,  res::sAlienBuilding6,  res::sAlienBuilding7,  res::sAlienBuilding8,
    res::sAlienBuilding9,  res::sAlienBuilding10, res::sAlienBuilding11, res::sAlienBuilding12,
    res::sAlienBuilding13,
};
} // namespace

void qbl_Object_oAlienBuilding_Create_0(CInstance* self, CInstance* other)
{
    ChooseBuildingPicture(self, other, kPictures);
}
