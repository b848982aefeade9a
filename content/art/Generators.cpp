/*
 * Maps generator names to their draw functions through one constant table, which callers can
 * either walk whole or search by name.
 */
#include "content/art/Generators.h"

namespace art
{
namespace
{

// The compiler checks the function in each row but not the two strings, so a generator moved to
// another source file needs its family changed here by hand. Names must stay unique, because a
// lookup stops at the first match.
constexpr Generator kGenerators[] = {
    {"planet", "Planets.cpp", DrawPlanet},
    {"land", "Planets.cpp", DrawLand},
    {"planetMask", "Planets.cpp", DrawPlanetMask},
    {"atmosphere", "Glows.cpp", DrawAtmosphere},
    {"sun", "Glows.cpp", DrawSun},
    {"flare", "Glows.cpp", DrawFlare},
    {"bloom", "Glows.cpp", DrawBloom},
    {"ring", "Glows.cpp", DrawRing},
    {"lander", "Lander.cpp", DrawLander},
    {"thruster", "Lander.cpp", DrawThruster},
    {"stars", "Stars.cpp", DrawStars},
    {"nebula", "Nebulae.cpp", DrawNebula},
    {"moon", "Moons.cpp", DrawMoon},
    {"feature", "Features.cpp", DrawFeature},
    {"landform", "Landforms.cpp", DrawLandform},
    {"text", "Text.cpp", DrawText},
    {"banner", "Text.cpp", DrawBanner},
    {"medal", "Text.cpp", DrawMedal},
    {"ember", "Glows.cpp", DrawEmber},
    {"muzzle", "Glows.cpp", DrawMuzzle},
    {"hud", "Hud.cpp", DrawHud},
    {"control", "Controls.cpp", DrawControl},
    {"icon", "Icons.cpp", DrawIcon},
    {"comet", "Hazards.cpp", DrawComet},
    {"debris", "Hazards.cpp", DrawDebris},
    {"ship", "Aliens.cpp", DrawShip},
    {"barrel", "Aliens.cpp", DrawBarrel},
    {"missile", "Aliens.cpp", DrawMissile},
};

} // namespace

std::span<const Generator> Generators()
{
    return kGenerators;
}

// Compares whole names, case included, so "planet" never finds "planetMask". The result points
// into the static table, so it stays valid and must not be freed.
const Generator* FindGenerator(std::string_view name)
{
    for (const Generator& generator : kGenerators)
        if (name == generator.name) return &generator;
    return nullptr;
}

} // namespace art
