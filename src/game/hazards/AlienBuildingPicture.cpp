/*
 * Gives a newly created building its sprite by a weighted draw. The running object selects a row
 * of the table, a random outcome from 0 to 20 is turned into a picture index, and that index
 * selects the sprite within the row. The weighting is shared by all rows, so a row supplies
 * nothing but its sprites.
 */
#include "game/hazards/AlienBuildingPicture.h"

#include <algorithm>
#include <array>

#include "game/RunningObjectRow.h"

namespace
{
constexpr int kPictures = 13;
// The pictures (numbered from 1) that get no second chance.
constexpr int kHalfAsLikely[] = {5, 8, 10, 11, 12};

// One building object's pictures 1 to 13.
struct BuildingPictures
{
    int object;
    std::array<int, kPictures> pictures;
};

// Each list must keep its pictures in numeric order, since the position in it is what the
// weighting refers to: index 4 has to be picture 5.
constexpr BuildingPictures kBuildings[] = {
    {.object = res::oAlienBuilding,
     .pictures = {res::sAlienBuilding1, res::sAlienBuilding2, res::sAlienBuilding3, res::sAlienBuilding4,
                  res::sAlienBuilding5, res::sAlienBuilding6, res::sAlienBuilding7, res::sAlienBuilding8,
                  res::sAlienBuilding9, res::sAlienBuilding10, res::sAlienBuilding11, res::sAlienBuilding12,
                  res::sAlienBuilding13}},
    {.object = res::oAlienBuildingDist,
     .pictures = {res::sAlienBuilding1b, res::sAlienBuilding2b, res::sAlienBuilding3b, res::sAlienBuilding4b,
                  res::sAlienBuilding5b, res::sAlienBuilding6b, res::sAlienBuilding7b, res::sAlienBuilding8b,
                  res::sAlienBuilding9b, res::sAlienBuilding10b, res::sAlienBuilding11b,
                  res::sAlienBuilding12b, res::sAlienBuilding13b}},
    {.object = res::oAlienBuildingReaver,
     .pictures = {res::sAlienBuilding1Reaver, res::sAlienBuilding2Reaver, res::sAlienBuilding3Reaver,
                  res::sAlienBuilding4Reaver, res::sAlienBuilding5Reaver, res::sAlienBuilding6Reaver,
                  res::sAlienBuilding7Reaver, res::sAlienBuilding8Reaver, res::sAlienBuilding9Reaver,
                  res::sAlienBuilding10Reaver, res::sAlienBuilding11Reaver, res::sAlienBuilding12Reaver,
                  res::sAlienBuilding13Reaver}},
    {.object = res::oAlienBuildingDistReaver,
     .pictures = {res::sAlienBuilding1bReaver, res::sAlienBuilding2bReaver, res::sAlienBuilding3bReaver,
                  res::sAlienBuilding4bReaver, res::sAlienBuilding5bReaver, res::sAlienBuilding6bReaver,
                  res::sAlienBuilding7bReaver, res::sAlienBuilding8bReaver, res::sAlienBuilding9bReaver,
                  res::sAlienBuilding10bReaver, res::sAlienBuilding11bReaver, res::sAlienBuilding12bReaver,
                  res::sAlienBuilding13bReaver}},
};

// The picture (from 0) of one outcome of irandom(20).
int PictureOfOutcome(int outcome)
{
    if (outcome < kPictures) return outcome;
    // Outcomes 13 to 20 become 0 to 7 and count through the pictures that are not in
    // kHalfAsLikely. Outcome 17 becomes 4: pictures 1 to 4 use up the count, 5 is skipped, and
    // picture 6 (index 5) is returned.
    int secondChances = outcome - kPictures;
    for (int picture = 0; picture < kPictures; ++picture)
    {
        if (std::ranges::find(kHalfAsLikely, picture + 1) != std::end(kHalfAsLikely)) continue;
        if (secondChances-- == 0) return picture;
    }
    // Keeps the index inside the table should an outcome ever exceed 20.
    return kPictures - 1;
}
} // namespace

void AlienBuilding_Create(CInstance* self, CInstance* other)
{
    const BuildingPictures* building = RowOfRunningObject(kBuildings, "alien building");
    // Without a row the building keeps the sprite it already has.
    if (building == nullptr) return;
    // irandom includes its upper bound, so 20 gives 21 outcomes: 13 first chances and 8 second
    // ones.
    const int outcome = Int(Call(fn::irandom, self, other, 20));
    Set(self, builtin::sprite_index, building->pictures[PictureOfOutcome(outcome)]);
}
