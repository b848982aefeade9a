// A Reaver building in the background row of its planet's surface.
#include "game/hazards/AlienBuildingPicture.h"

namespace
{
// A new background building takes one of these thirteen pictures at Create, through the same
// routine that the buildings on the surface itself use with their own tables.
const BuildingPictures kPictures = {
    res::sAlienBuilding1bReaver,  res::sAlienBuilding2bReaver,  res::sAlienBuilding3bReaver,
    res::sAlienBuilding4bReaver,  res::sAlienBuilding5bReaver,  res::sAlienBuilding6bReaver,
    res::sAlienBuilding7bReaver,  res::sAlienBuilding8bReaver,  res::sAlienBuilding9bReaver,
    res::sAlienBuilding10bReaver, res::sAlienBuilding11bReaver, res::sAlienBuilding12bReaver,
    res::sAlienBuilding13bReaver,
};
} // namespace

void qbl_Object_oAlienBuildingDistReaver_Create_0(CInstance* self, CInstance* other)
{
    ChooseBuildingPicture(self, other, kPictures);
}
