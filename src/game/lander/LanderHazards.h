#pragma once
// The delays of the lander's hazard timers, shared by their first arming in
// the generated flights and their re-arming.

class CInstance;

// (freqComet + random(2 freqComet)) x danger.
double LanderHazards_CometDelay(CInstance* self, CInstance* other);
// random(freqJunk) x danger, at least one step.
double LanderHazards_JunkDelay(CInstance* self, CInstance* other);
