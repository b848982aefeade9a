#pragma once
// The layered explosion every blast in the game shares: a trigger places a
// nucleus, a blast and a faint blast on its point; nucleus and blast change
// size every step and fade out once their alarm 0 has run; the faint blast
// grows slowly and fades late.

class CInstance;

// The triggers, the layers and the faint blasts share these routines; each
// finds its own tuning by the object whose event runs.

// A trigger's Create: its three layers, in this order, at its own position.
void Explosion_PlaceLayers(CInstance* self, CInstance* other);

// Nucleus, blast and cluster: start scale (the vertical one follows it only
// when asked) and steps until the fade starts; the fade's start; the step.
void Explosion_Begin(CInstance* self, CInstance* other);
void Explosion_StartFading(CInstance* self, CInstance* other);
void Explosion_Step(CInstance* self, CInstance* other);

// Faint blast: starting scale, the fade's start and the step.
void FaintBlast_Begin(CInstance* self, CInstance* other);
void FaintBlast_StartFading(CInstance* self, CInstance* other);
void FaintBlast_Step(CInstance* self, CInstance* other);
