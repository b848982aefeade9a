#pragma once
// Gun emplacements on an alien planet's rim: a base stands on self (the
// planet) at an angle counted from the planet's rotation, tied to the planet;
// a gun base also carries its turret, tied to the base.

#include "game/GameUnit.h"

// The base object and, for a gun base, its turret (-1 for a base without one).
struct RimBaseKind
{
    int base;
    int gun;
};

inline constexpr int kNoTurret = -1;

// Self is the planet (it carries planetscale and planetsprite).
void PlaceRimBase(CInstance* self, CInstance* other, const ScriptValue& angle, const RimBaseKind& kind);
