// The first Reaver world. In flight Z the pilot already knows them: only the
// hostile sound, then the attack.

#include <array>
#include <cmath>

#include "core/MathEpsilon.h"
#include "game/story/IntroSequence.h"

namespace
{
constexpr std::array<SequenceLine, 2> kLines{
    {{res::DialogIntro_Reavers1, 120}, {res::DialogIntro_Reavers2, 180}}};
constexpr double kFlightZ = 5;
} // namespace
void qbl_Object_oIntroDialog_Reavers_Alarm_0(CInstance* self, CInstance* other)
{
    if (StillWaiting(self, other, res::oIntroDialog)) return;
    if (std::abs(Real(Global(global::game)) - kFlightZ) > g_MathEpsilon)
        SayAndWait(self, other, kLines[0], 0);
    else
        Set(self, builtin::alarm, kLines[0].delay, 1);
    Run(res::PlayUI, self, other, res::aliens_hostile);
}
void qbl_Object_oIntroDialog_Reavers_Alarm_1(CInstance* self, CInstance* other)
{
    SayAndWait(self, other, kLines[1], 1);
}
