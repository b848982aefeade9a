#pragma once
// Events that several planet objects share: the solid and water planets turn
// and re-allow their approach chime alike, and the solid planets and their
// surface layers treat shots and space junk alike.

class CInstance;

// The bodies whose approach alarm differs: ordinary planets (and belt
// planets) and water worlds (Planet X among them).
enum class PlanetBodyKind
{
    Solid,
    Water
};

// Alarm 0: while the lander exists, polls about every 20 steps until it comes
// within 300 pixels with no scan open, then announces the planet (chime,
// resource tone, scan readout and rings) and opens its first-meeting dialogs.
void Planet_Approach(CInstance* self, CInstance* other, PlanetBodyKind kind);
// Step: direction grows by rot.
void Planet_Turn(CInstance* self);
// Alarm 11: the approach chime may sound again.
void Planet_AllowChime(CInstance* self);
// Collision with a shot: the shot goes, the planet is untouched.
void Planet_StopShot(CInstance* self, CInstance* other);
// Collision with space junk: the junk breaks up (debris, sound and a little
// screen shake only while it is on screen) and goes.
void Planet_BreakJunk(CInstance* self, CInstance* other);
