// The opening exchange of flight A. One line per alarm, then the sequence
// goes.

#include <array>

#include "game/story/IntroSequence.h"

namespace
{
constexpr int kStartDelay = 20;
constexpr std::array<SequenceLine, 3> kLines{
    {{res::DialogIntro_1, 180}, {res::DialogIntro_2, 180}, {res::DialogIntro_3, 180}}};
} // namespace

void qbl_Object_oIntroDialog_Create_0(CInstance* self, CInstance*)
{
    StartSequence(self, kStartDelay);
}
void qbl_Object_oIntroDialog_Alarm_0(CInstance* self, CInstance* other)
{
    SayAndWait(self, other, kLines[0], 0);
}
void qbl_Object_oIntroDialog_Alarm_1(CInstance* self, CInstance* other)
{
    SayAndWait(self, other, kLines[1], 1);
}
void qbl_Object_oIntroDialog_Alarm_2(CInstance* self, CInstance* other)
{
    SayAndWait(self, other, kLines[2], 2);
}
