// Flight A, low in the climb: oxygen and fuel on the planets around. One line
// per alarm, then the sequence goes.

#include <array>

#include "game/story/IntroSequence.h"

namespace
{
constexpr std::array<SequenceLine, 3> kLines{
    {{res::DialogIntro_B1, 180}, {res::DialogIntro_B2, 180}, {res::DialogIntro_B3, 180}}};
} // namespace
void qbl_Object_oIntroDialog2_Alarm_0(CInstance* self, CInstance* other)
{
    if (StillWaiting(self, other, res::oIntroDialog)) return;
    SayAndWait(self, other, kLines[0], 0);
}
void qbl_Object_oIntroDialog2_Alarm_1(CInstance* self, CInstance* other)
{
    SayAndWait(self, other, kLines[1], 1);
}
void qbl_Object_oIntroDialog2_Alarm_2(CInstance* self, CInstance* other)
{
    SayAndWait(self, other, kLines[2], 2);
}
