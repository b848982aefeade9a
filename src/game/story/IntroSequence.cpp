#include "game/story/IntroSequence.h"

namespace
{
const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& view_xview = BuiltInVar("view_xview");
const VariableNameRecord& view_yview = BuiltInVar("view_yview");

constexpr int kLookAgainSteps = 10;
} // namespace

void StartSequence(CInstance* self, int startDelay)
{
    Set(self, alarm, startDelay, 0);
}

void FollowView(CInstance* self)
{
    Set(self, x, Get(self, view_xview, 0));
    Set(self, y, Get(self, view_yview, 0));
}

bool StillWaiting(CInstance* self, CInstance* other, int awaited)
{
    if (!(Real(Call(instance_number, self, other, awaited)) > 0)) return false;
    Set(self, alarm, kLookAgainSteps, 0);
    return true;
}

void SayAndWait(CInstance* self, CInstance* other, const SequenceLine& line, int alarmNumber)
{
    Run(line.script, self, other);
    Set(self, alarm, line.delay, alarmNumber + 1);
}

void EndSequence(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}
