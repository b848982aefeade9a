#pragma once
// What the intro sequences share: each is an instance that keeps to view 0's
// corner and says its lines one per alarm, a delay apart, then goes. A
// member that waits for another sequence looks again every 10 steps before
// its first line.

#include "game/GameUnit.h"

// One line of a sequence: its dialog script and the steps until the next.
struct SequenceLine
{
    int script;
    int delay;
};

void StartSequence(CInstance* self, int startDelay);
// The Create of most sequences: the first line comes on the next step.
void StartSequenceAtOnce(CInstance* self, CInstance* other);
void FollowView(CInstance* self, CInstance* other);
// True (and alarm 0 set to look again) while an instance of `awaited` exists.
bool StillWaiting(CInstance* self, CInstance* other, int awaited);
// Says `line` from alarm `alarmNumber` and sets the next alarm to its delay.
void SayAndWait(CInstance* self, CInstance* other, const SequenceLine& line, int alarmNumber);
void EndSequence(CInstance* self, CInstance* other);
