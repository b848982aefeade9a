// Flight A, higher up: the silence. One line per alarm, then the sequence
// goes.

#include <array>

#include "game/story/IntroSequence.h"

namespace
{
constexpr std::array<SequenceLine, 2> kLines{
    {{res::DialogIntro_Floating1, 180}, {res::DialogIntro_Floating2, 180}}};
} // namespace
void qbl_Object_oIntroDialogFloating_Alarm_0(CInstance* self, CInstance* other)
{
    if (StillWaiting(self, other, res::oIntroDialog2)) return;
    SayAndWait(self, other, kLines[0], 0);
}
void qbl_Object_oIntroDialogFloating_Alarm_1(CInstance* self, CInstance* other)
{
    SayAndWait(self, other, kLines[1], 1);
}
