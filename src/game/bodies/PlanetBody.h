#pragma once
// Events that several planet objects share: the solid and water planets turn
// and re-allow their approach chime alike, and the solid planets and their
// surface layers treat shots and space junk alike.

class CInstance;

// Step: direction grows by rot.
void Planet_Turn(CInstance* self);
// Alarm 11: the approach chime may sound again.
void Planet_AllowChime(CInstance* self);
// Collision with a shot: the shot goes, the planet is untouched.
void Planet_StopShot(CInstance* self, CInstance* other);
// Collision with space junk: the junk breaks up (debris, sound and a little
// screen shake only while it is on screen) and goes.
void Planet_BreakJunk(CInstance* self, CInstance* other);
