#pragma once
// What several of the lander's events share: the key codes of its controls,
// the platform codes of the touch devices, the ground test and where the
// hand-laid flights keep Planet X.

#include "game/GameUnit.h"
#include "game/lander/Numbers.h"

namespace lander
{

inline constexpr int kNoone = -4;

inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyA = 65;
inline constexpr int kKeyE = 69;
inline constexpr int kKeyF = 70;
inline constexpr int kKeyS = 83;
inline constexpr int kKeyZ = 90;

inline constexpr int kThrustKeys[] = {kKeyA, kKeyZ, kKeyE, kKeyUp};
inline constexpr int kTurnKeys[] = {kKeyLeft, kKeyRight, kKeyS, kKeyF};

// Where the hand-laid flights keep Planet X (room pixels); the generated
// flights place it themselves.
inline constexpr double kPlanetXFixedX = 12000;
inline constexpr double kPlanetXFixedY = 3000;

// Whether the game runs on a phone or tablet (touch buttons, shorter hints).
bool OnTouchDevice(CInstance* self);
// Whether any key of the list is down.
template <size_t N> bool AnyKeyDown(CInstance* self, const int (&keys)[N]);
// Whether the lander stands on ground: a planet or a land mask at its place.
bool TouchesGround(CInstance* self);

} // namespace lander
