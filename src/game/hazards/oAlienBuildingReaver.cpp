// A Reaver building on its planet's surface, an obstacle to the lander.
#include "game/hazards/AlienBuildingPicture.h"

namespace
{
const BuildingPictures kPictures = {
    res::sAlienBuilding1Reaver,  res::sAlienBuilding2Reaver,  res::sAlienBuilding3Reaver,
    res::sAlienBuilding4Reaver,  res::sAlienBuilding5Reaver,  res::sAlienBuilding6Reaver,
    res::sAlienBuilding7Reaver,  res::sAlienBuilding8Reaver,  res::sAlienBuilding9Reaver,
    res::sAlienBuilding10Reaver, res::sAlienBuilding11Reaver, res::sAlienBuilding12Reaver,
    res::sAlienBuilding13Reaver,
};
} // namespace

void qbl_Object_oAlienBuildingReaver_Create_0(CInstance* self, CInstance* other)
{
    ChooseBuildingPicture(self, other, kPictures);
}
