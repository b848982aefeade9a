// An alien building in the background row of its planet's surface.
#include "game/hazards/AlienBuildingPicture.h"

namespace
{
const BuildingPictures kPictures = {
    res::sAlienBuilding1b,  res::sAlienBuilding2b,  res::sAlienBuilding3b,  res::sAlienBuilding4b,
    res::sAlienBuilding5b,  res::sAlienBuilding6b,  res::sAlienBuilding7b,  res::sAlienBuilding8b,
    res::sAlienBuilding9b,  res::sAlienBuilding10b, res::sAlienBuilding11b, res::sAlienBuilding12b,
    res::sAlienBuilding13b,
};
} // namespace

void qbl_Object_oAlienBuildingDist_Create_0(CInstance* self, CInstance* other)
{
    ChooseBuildingPicture(self, other, kPictures);
}
