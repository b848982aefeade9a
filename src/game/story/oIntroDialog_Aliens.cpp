// The first alien world. The first line comes with the sound of what the
// aliens make of the pilot so far, and the last line tells whether their
// weapons turn on the ship.

#include <array>

#include "core/MathEpsilon.h"
#include "game/story/IntroSequence.h"

namespace
{
constexpr std::array<SequenceLine, 2> kLines{
    {{res::DialogIntro_Aliens1, 120}, {res::DialogIntro_Aliens2, 180}}};
constexpr int kLastDelay = 180;

// A stripped planet or an earlier shot has already made enemies of them.
bool Provoked()
{
    return Real(Global(global::threat)) > g_MathEpsilon || Real(Global(global::hostile)) > g_MathEpsilon;
}
} // namespace
void qbl_Object_oIntroDialog_Aliens_Alarm_0(CInstance* self, CInstance* other)
{
    if (StillWaiting(self, other, res::oIntroDialog)) return;
    SayAndWait(self, other, kLines[0], 0);
    const bool threatened = Real(Global(global::threat)) > g_MathEpsilon;
    Run(res::PlayUI, self, other, threatened ? res::aliens_hostile : res::aliens_peace);
}
void qbl_Object_oIntroDialog_Aliens_Alarm_1(CInstance* self, CInstance* other)
{
    SayAndWait(self, other, kLines[1], 1);
}
void qbl_Object_oIntroDialog_Aliens_Alarm_2(CInstance* self, CInstance* other)
{
    const int script = Provoked() ? res::DialogIntro_Aliens3_Hostile : res::DialogIntro_Aliens3;
    SayAndWait(self, other, {script, kLastDelay}, 2);
}
