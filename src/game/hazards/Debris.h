#pragma once
// Debris thrown off by something that breaks: each piece made at the
// breaker's position flies back within 40 degrees of its reverse heading at
// 0.5 to 2.5 pixels per step.

class CInstance;

void Debris_Scatter(CInstance* self, CInstance* other, int count, int object);
