// Flight A: the first black hole ahead. One line per alarm, then the sequence
// goes.

#include <array>

#include "game/story/IntroSequence.h"

namespace
{
constexpr std::array<SequenceLine, 1> kLines{{{res::DialogIntro_Obstacle, 180}}};
} // namespace
void qbl_Object_oIntroDialog_Obstacle_Alarm_0(CInstance* self, CInstance* other)
{
    if (StillWaiting(self, other, res::oIntroDialog2)) return;
    SayAndWait(self, other, kLines[0], 0);
}
