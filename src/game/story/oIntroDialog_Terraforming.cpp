// The first harvestable world of flight A. One line per alarm, then the
// sequence goes.

#include <array>

#include "game/story/IntroSequence.h"

namespace
{
constexpr std::array<SequenceLine, 3> kLines{
    {{res::DialogIntro_Terra1, 140}, {res::DialogIntro_Terra2, 140}, {res::DialogIntro_Terra3, 140}}};
} // namespace
void qbl_Object_oIntroDialog_Terraforming_Alarm_0(CInstance* self, CInstance* other)
{
    if (StillWaiting(self, other, res::oIntroDialog2)) return;
    SayAndWait(self, other, kLines[0], 0);
}
void qbl_Object_oIntroDialog_Terraforming_Alarm_1(CInstance* self, CInstance* other)
{
    SayAndWait(self, other, kLines[1], 1);
}
void qbl_Object_oIntroDialog_Terraforming_Alarm_2(CInstance* self, CInstance* other)
{
    SayAndWait(self, other, kLines[2], 2);
}
