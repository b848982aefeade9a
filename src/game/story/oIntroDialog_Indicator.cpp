// The first planet with life that the indicator points to. One line per alarm,
// then the sequence goes.

#include <array>

#include "game/story/IntroSequence.h"

namespace
{
constexpr std::array<SequenceLine, 2> kLines{
    {{res::DialogIntro_Indicator1, 180}, {res::DialogIntro_Indicator2, 180}}};
} // namespace
void qbl_Object_oIntroDialog_Indicator_Alarm_0(CInstance* self, CInstance* other)
{
    SayAndWait(self, other, kLines[0], 0);
}
void qbl_Object_oIntroDialog_Indicator_Alarm_1(CInstance* self, CInstance* other)
{
    SayAndWait(self, other, kLines[1], 1);
}
