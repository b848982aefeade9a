#pragma once
// The layered explosion every blast in the game shares: a trigger places a
// nucleus, a blast and a faint blast on its point; nucleus and blast change
// size every step and fade out once their alarm 0 has run; the faint blast
// grows slowly and fades late.

class CInstance;

// A trigger's Create: the three layers, in this order, at its own position.
void Explosion_PlaceLayers(CInstance* self, CInstance* other, int nucleus, int blast, int faintBlast);

// Nucleus, blast and cluster: start scale (the vertical one follows it only
// when asked), steps until the fade starts, the fade's start and the step.
void Explosion_Begin(CInstance* self, double scale, bool squareScale, double stepsBeforeFade);
void Explosion_StartFading(CInstance* self);
void Explosion_Step(CInstance* self, CInstance* other, double scaleChange, bool endsWhenFlat);

// Faint blast: starting scale, the fade's start and the step.
void FaintBlast_Begin(CInstance* self, double scale);
void FaintBlast_StartFading(CInstance* self);
void FaintBlast_Step(CInstance* self, CInstance* other);
