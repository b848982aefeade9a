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

// A nebula field's seven cloud sprites, in the order NebulaSpawn takes them.
using NebulaFamily = std::array<int, 7>;
void SpawnNebulae(CInstance* self, CInstance* other, const NebulaFamily& sprites);

inline constexpr NebulaFamily kNebulaBlue = {res::sNebulaBlue1, res::sNebulaBlue2, res::sNebulaBlue3,
                                             res::sNebulaBlue4, res::sNebulaBlue5, res::sNebulaBlue6,
                                             res::sNebulaBlue7};
inline constexpr NebulaFamily kNebulaBlurple = {
    res::sNebulaBlurple1, res::sNebulaBlurple2, res::sNebulaBlurple3, res::sNebulaBlurple4,
    res::sNebulaBlurple5, res::sNebulaBlurple6, res::sNebulaBlurple7};
inline constexpr NebulaFamily kNebulaGreen = {res::sNebulaGreen1, res::sNebulaGreen2, res::sNebulaGreen3,
                                              res::sNebulaGreen4, res::sNebulaGreen5, res::sNebulaGreen6,
                                              res::sNebulaGreen7};
inline constexpr NebulaFamily kNebulaLavender = {
    res::sNebulaLavender1, res::sNebulaLavender2, res::sNebulaLavender3, res::sNebulaLavender4,
    res::sNebulaLavender5, res::sNebulaLavender6, res::sNebulaLavender7};
inline constexpr NebulaFamily kNebulaMagenta = {
    res::sNebulaMagenta1, res::sNebulaMagenta2, res::sNebulaMagenta3, res::sNebulaMagenta4,
    res::sNebulaMagenta5, res::sNebulaMagenta6, res::sNebulaMagenta7};
inline constexpr NebulaFamily kNebulaPink = {res::sNebulaPink1, res::sNebulaPink2, res::sNebulaPink3,
                                             res::sNebulaPink4, res::sNebulaPink5, res::sNebulaPink6,
                                             res::sNebulaPink7};
inline constexpr NebulaFamily kNebulaPlum = {res::sNebulaPlum1, res::sNebulaPlum2, res::sNebulaPlum3,
                                             res::sNebulaPlum4, res::sNebulaPlum5, res::sNebulaPlum6,
                                             res::sNebulaPlum7};
inline constexpr NebulaFamily kNebulaPurple = {res::sNebulaPurple1, res::sNebulaPurple2, res::sNebulaPurple3,
                                               res::sNebulaPurple4, res::sNebulaPurple5, res::sNebulaPurple6,
                                               res::sNebulaPurple7};
inline constexpr NebulaFamily kNebulaRust = {res::sNebulaRust1, res::sNebulaRust2, res::sNebulaRust3,
                                             res::sNebulaRust4, res::sNebulaRust5, res::sNebulaRust6,
                                             res::sNebulaRust7};
inline constexpr NebulaFamily kNebulaSage = {res::sNebulaSage1, res::sNebulaSage2, res::sNebulaSage3,
                                             res::sNebulaSage4, res::sNebulaSage5, res::sNebulaSage6,
                                             res::sNebulaSage7};
inline constexpr NebulaFamily kNebulaTan = {res::sNebulaTan1, res::sNebulaTan2, res::sNebulaTan3,
                                            res::sNebulaTan4, res::sNebulaTan5, res::sNebulaTan6,
                                            res::sNebulaTan7};
// The reddish planet's field starts with its seventh cloud.
inline constexpr NebulaFamily kNebulaLavenderSeventhFirst = {
    res::sNebulaLavender7, res::sNebulaLavender1, res::sNebulaLavender2, res::sNebulaLavender3,
    res::sNebulaLavender4, res::sNebulaLavender5, res::sNebulaLavender6};
