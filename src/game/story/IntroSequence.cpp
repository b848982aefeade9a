/*
 * Supplies the steps of a timed dialog sequence, driven by the instance's alarms. A start sets
 * alarm 0, SayAndWait says a line and sets the alarm after its own, and EndSequence destroys the
 * instance. The lines must therefore sit on consecutive alarm numbers.
 */
#include "game/story/IntroSequence.h"

namespace
{
constexpr int kLookAgainSteps = 10;
constexpr int kNextStep = 1;
} // namespace

void StartSequence(CInstance* self, int startDelay)
{
    Set(self, builtin::alarm, startDelay, 0);
}

void StartSequenceAtOnce(CInstance* self, CInstance*)
{
    StartSequence(self, kNextStep);
}

void FollowView(CInstance* self, CInstance*)
{
    Set(self, builtin::x, Get(self, builtin::view_xview, 0));
    Set(self, builtin::y, Get(self, builtin::view_yview, 0));
}

bool StillWaiting(CInstance* self, CInstance* other, int awaited)
{
    // On true alarm 0 is already set again, so the caller should say nothing yet.
    if (!(Real(Call(fn::instance_number, self, other, awaited)) > 0)) return false;
    Set(self, builtin::alarm, kLookAgainSteps, 0);
    return true;
}

void SayAndWait(CInstance* self, CInstance* other, const SequenceLine& line, int alarmNumber)
{
    Run(line.script, self, other);
    // A line with delay 90 said from alarm 2 sets alarm 3 to 90 steps.
    Set(self, builtin::alarm, line.delay, alarmNumber + 1);
}

void EndSequence(CInstance* self, CInstance* other)
{
    Call(fn::instance_destroy, self, other);
}
