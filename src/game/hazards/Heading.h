#pragma once
// Steering of the things that turn towards a target at a fixed rate (alien
// ships, turret barrels, homing missiles): the heading error folded into
// [-180, 180], and one step of turning that snaps onto the target once the
// heading lies within one step of it.

class CInstance;

// direction - target, brought into [-180, 180] by whole turns.
double Heading_Error(double direction, double target);

// One step: when the heading differs from the target it moves by turnRate
// against the sign of the error; then, when the wrapped difference to the
// target is below turnRate, it takes the target. The target may lie outside
// [0, 360) (a bearing plus 90 degrees), so the snap compares the wrapped
// difference: the plain one would never snap there and the heading would
// swing around the target from step to step.
void Heading_Turn(CInstance* self, CInstance* other, double target, double error, double turnRate);
