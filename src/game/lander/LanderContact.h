#pragma once
// The contact response that the lander's landing collisions share, read from
// its speed and tilt: resting, a clean touchdown (with the landing score), a
// tilted bump or a crash bounce. Ordinary planets and the land of water
// worlds differ only in the touchdown's sound and the perfect-landing dialog.

class CInstance;

enum class LandingGround
{
    Planet,    // an ordinary planet: the sound by speed, none on the home planet
    WaterWorld // the land of a water world or Planet X: one of three, always
};

// `surface` is the touched instance (pushes and the upright angle are taken
// from its position), `planet` the body whose landing score is paid and cut.
void Lander_Contact(CInstance* self, CInstance* surface, CInstance* planet, LandingGround ground);
