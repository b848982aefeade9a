#pragma once
// Slag: debris that drifts, slows, spins and sheds shrinking tail pieces
// (oSlagTailScaling) on every second step on average. The three kinds share
// this design and differ in speed, size of the tail and how much they shed.

class CInstance;

// The three kinds share these routines; each finds its own tuning by the
// object whose event runs.
void Slag_Create(CInstance* self, CInstance* other);
void Slag_Step(CInstance* self, CInstance* other);
