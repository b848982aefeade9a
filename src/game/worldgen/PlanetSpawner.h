#pragma once
// What the planet spawners share: a typed spawner builds its planet body at
// its own place, dresses it with the planet scripts while the body is self
// (and the spawner other), then removes itself; a chooser puts the spawner
// it picks somewhere in a square around itself and leaves 240 steps later.

#include <array>
#include <functional>

#include "game/GameUnit.h"

// The scripts a typed spawner runs on its new body, in order.
using PlanetDressing = std::function<void(CInstance* body, CInstance* spawner)>;

void BuildPlanet(CInstance* self, CInstance* other, int bodyObject, const PlanetDressing& dressing);

// How a chooser draws the offsets of the spawner it places.
enum class ChooserOffset
{
    Real,  // random(side)
    Whole, // irandom(side)
};

// Creates the object at self's place moved by up to side/2 each way (the y
// offset is drawn first); answers the new instance's id.
int PlaceInSquare(CInstance* self, CInstance* other, int object, double side, ChooserOffset offset);

// The end of every chooser's Create: its parent's Alarm 11 removes it.
void LeaveLater(CInstance* self);

// A nebula field's seven cloud sprites, in the order NebulaSpawn takes them;
// the families (kNebulaBlue, ...) are content data in game/GameKinds.h.
using NebulaFamily = std::array<int, 7>;
void SpawnNebulae(CInstance* self, CInstance* other, const NebulaFamily& sprites);
