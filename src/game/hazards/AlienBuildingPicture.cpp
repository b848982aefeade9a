#include "game/hazards/AlienBuildingPicture.h"

namespace
{
// Picture number (from 1) of each outcome of irandom(20).
constexpr std::array<int, 21> kPictureOfOutcome = {1,  2,  3, 4, 5, 6, 7, 8, 9, 10, 11,
                                                   12, 13, 1, 2, 3, 4, 6, 7, 9, 13};
} // namespace

void ChooseBuildingPicture(CInstance* self, CInstance* other, const BuildingPictures& pictures)
{
    const int outcome = Int(Call(fn::irandom, self, other, 20));
    Set(self, builtin::sprite_index, pictures[kPictureOfOutcome[outcome] - 1]);
}
