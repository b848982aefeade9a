// The typed planet spawners: thirteen ordinary kinds, three beginner
// variants without solid obstacles, and the twelve worlds that each carry
// one terraforming resource. Every one builds its planet where it stands
// and is gone at the end of its Create event; all variety comes from the
// planet scripts it calls.

#include "game/worldgen/PlanetKind.h"

namespace
{

// A row is a compile-time constant. Its named members have to follow their declared order, and one
// left out takes its default, as secondMoon and the look's water do here. The numbers inside
// Clusters and Scattered go by position alone, so swapping two whole numbers still compiles but
// describes a different landscape. Hull is 1 here against 125 fuel and 175 oxygen, the lowest hull
// of all the rows.
constexpr PlanetKind kReddishKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 1, .massOffset = 0, .tint = {25, 7, 18}, .fuel = 125, .hull = 1, .oxygen = 175},
    .look = {.surface = res::oPlanetReddish, .atmosphere = res::oAtmoPink},
    .moon = {.orbitDistance = 325, .speed = 4, .scale = 0.45, .object = res::oMoonMagentaDesat},
    .nebulaeTurn = NebulaeTurn::BeforeFeatures,
    .features = {Clusters{2, 1, 3, 2, 25, 0.4, 1, 0.125, 1, 4, 1, res::oReddishRock},
                 Clusters{2, 1, 3, 2, 25, 0.32, 1, 0.125, 1, 4, 1, res::oReddishRockDist}},
    .nebulae = {&kNebulaLavenderSeventhFirst},
};

// Everything but the features comes from kReddishKind, so a change to its stats, look, moon or
// nebula reaches this row too. The new list replaces the old one and does not add to it:
// oReddishRock is gone, and a single group of oReddishRockDist is left with its own numbers.
constexpr PlanetKind kReddishBeginnerKind =
    WithFeatures(kReddishKind, {Clusters{2, 0, 2, 2, 25, 0.45, 1, 0.125, 1, 4, 1, res::oReddishRockDist}});

// Moon orbits mostly follow 325 times the size: 325 * 0.9 is 292.5, entered here as 290. The
// moon's speed goes with the orbit, and 290 is paired with 3.4 again in kOliveKind. When the size
// changes, the orbit has to be changed by hand, as nothing in the row derives it.
constexpr PlanetKind kSepiaKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 0.9, .massOffset = 0, .tint = {25, 7, 18}, .fuel = 175, .hull = 125, .oxygen = 100},
    .look = {.surface = res::oPlanetSepia, .atmosphere = res::oAtmoMustard},
    .moon = {.orbitDistance = 290, .speed = 3.4, .scale = 0.55, .object = res::oMoonSepia},
    .nebulaeTurn = NebulaeTurn::BeforeFeatures,
    .features = {Scattered{4, 2, 0.4, 1, 4, 1, res::oSepiaRock},
                 Scattered{3, 2, 0.28, 1, 4, 1, res::oSepiaRockDist}},
    .nebulae = {&kNebulaPurple},
};

// The one group left uses oSepiaRockDist, but with 0.4 as its third number, the value the solid
// oSepiaRock has in kSepiaKind, and not the 0.28 that oSepiaRockDist has there.
constexpr PlanetKind kSepiaBeginnerKind =
    WithFeatures(kSepiaKind, {Scattered{3, 2, 0.4, 1, 4, 1, res::oSepiaRockDist}});

// Both moons share orbit 422 and speed 4.5 and differ only in object and scale. The orbit is 325 *
// 1.3 = 422.5 without its fraction. oHill stands in two entries, one clustered and one scattered,
// so a variant without it has to drop both.
constexpr PlanetKind kTealKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 1.3, .massOffset = 0, .tint = {34, 9, 10}, .fuel = 100, .hull = 175, .oxygen = 125},
    .look = {.surface = res::oPlanetTeal, .atmosphere = res::oAtmoLimeGreen},
    .moon = {.orbitDistance = 422, .speed = 4.5, .scale = 0.6, .object = res::oMoonBrownDesat},
    .secondMoon = {.orbitDistance = 422, .speed = 4.5, .scale = 0.65, .object = res::oMoonBrown},
    .nebulaeTurn = NebulaeTurn::BeforeFeatures,
    .features = {Clusters{2, 2, 1, 4, 25, 0.6, 1, 0.125, 1, 4, 1, res::oHill},
                 Scattered{3, 0, 0.45, 1, 4, 1, res::oHill}, Scattered{3, 3, 0.4, 1, 4, 1, res::oHillDist},
                 Scattered{3, 3, 0.4, 1, 4, 1, res::oTuftDist}},
    .nebulae = {&kNebulaRust},
};

// Both oHill entries are left out, while oHillDist and oTuftDist stay with numbers of their own:
// the tufts go from 3, 3, 0.4 to 5, 3, 0.5. Later changes to the features of kTealKind therefore
// do not arrive here, though changes to its other members do.
constexpr PlanetKind kTealBeginnerKind =
    WithFeatures(kTealKind, {Scattered{3, 2, 0.45, 1, 4, 1, res::oHillDist},
                             Scattered{5, 3, 0.5, 1, 4, 1, res::oTuftDist}});

// The smallest Land row, with the closest orbit and the slowest moons: 325 * 0.8 is exactly 260.
// It is also the last row to ask for NebulaeTurn::BeforeFeatures; the rows from kBlueKind on keep
// the member's default, so a copied row should take over the choice of its source.
constexpr PlanetKind kMagentaKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 0.8, .massOffset = 0, .tint = {0, 27, 50}, .fuel = 125, .hull = 125, .oxygen = 125},
    .look = {.surface = res::oPlanetMagenta, .atmosphere = res::oAtmoLavender},
    .moon = {.orbitDistance = 260, .speed = 3, .scale = 0.45, .object = res::oMoonBlue},
    .secondMoon = {.orbitDistance = 260, .speed = 3, .scale = 0.45, .object = res::oMoonPurple},
    .nebulaeTurn = NebulaeTurn::BeforeFeatures,
    .features = {Clusters{2, 1, 3, 1, 35, 0.35, 1, 0.125, 1, 4, 1, res::oMagentaRock},
                 Scattered{1, 2, 0.25, 1, 4, 1, res::oMagentaRock},
                 Scattered{4, 3, 0.18, 1, 4, 1, res::oMagentaRockDist}},
    .nebulae = {&kNebulaBlue},
};

// Orbit 487 is 325 * 1.5 = 487.5 without its fraction, and the two moons differ in nothing but
// their object. Nebulae are held by address, so a change to kNebulaRust shows in this row and in
// every other that lists it, such as kTealKind and kBogKind.
constexpr PlanetKind kBlueKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 1.5, .massOffset = 0, .tint = {33, 6, 37}, .fuel = 200, .hull = 200, .oxygen = 200},
    .look = {.surface = res::oPlanetBlue, .atmosphere = res::oAtmoIcyBlue},
    .moon = {.orbitDistance = 487, .speed = 5, .scale = 0.65, .object = res::oMoonBlueGray},
    .secondMoon = {.orbitDistance = 487, .speed = 5, .scale = 0.65, .object = res::oMoonDarkSteelBlue},
    .features = {Clusters{2, 0, 1, 3, 30, 0.55, 1, 0.15, 1, 6, 1, res::oBlueMountain},
                 Scattered{1, 2, 0.3, 1, 2, 1, res::oBlueMountain},
                 Scattered{1, 4, 0.25, 1, 2, 1, res::oBlueMountainDist}},
    .nebulae = {&kNebulaRust},
};

// The tint 37, 5, 0 is repeated in kOliveKind and kDesertKind as separate numbers, so recolouring
// one of the three leaves the others as they are.
constexpr PlanetKind kGoldKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 1.3, .massOffset = 0, .tint = {37, 5, 0}, .fuel = 175, .hull = 175, .oxygen = 175},
    .look = {.surface = res::oPlanetGold, .atmosphere = res::oAtmoMustard},
    .moon = {.orbitDistance = 422, .speed = 4.5, .scale = 0.55, .object = res::oMoonBrown},
    .features = {Clusters{2, 1, 2, 4, 16, 0.55, 1, 0.35, 1, 4, 1, res::oHoodoo},
                 Scattered{1, 4, 0.3, 1, 4, 1, res::oHoodoo},
                 Scattered{3, 3, 0.25, 1, 4, 1, res::oHoodooDist}},
    .nebulae = {&kNebulaMagenta},
};

// The only row whose two moons have different orbits: 325 at speed 4 and 290 at speed 3.4, which
// leaves 35 between them. The outer pair of numbers is the one that planets of size 1 use, the
// inner one is that of kSepiaKind, which has this row's size.
constexpr PlanetKind kOliveKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 0.9, .massOffset = 0, .tint = {37, 5, 0}, .fuel = 150, .hull = 150, .oxygen = 150},
    .look = {.surface = res::oPlanetOlive, .atmosphere = res::oAtmoCream},
    .moon = {.orbitDistance = 325, .speed = 4, .scale = 0.5, .object = res::oMoonBrownDesat},
    .secondMoon = {.orbitDistance = 290, .speed = 3.4, .scale = 0.5, .object = res::oMoonBrownish},
    .features = {Clusters{1, 2, 2, 4, 18, 0.45, 1, 0.2, 1, 6, 1, res::oJaggy},
                 Scattered{1, 4, 0.25, 1, 2, 1, res::oJaggy}},
    .nebulae = {&kNebulaMagenta},
};

// A Water row names a third object in its look, the water itself; the Land rows leave that member
// out. With no features listed, the planet gets no clusters or scattered objects.
constexpr PlanetKind kGarnetKind = {
    .body = PlanetBody::Water,
    .stats = {.size = 1.5, .massOffset = 0, .tint = {17, 0, 40}, .fuel = 150, .hull = 150, .oxygen = 150},
    .look = {.surface = res::oWP5, .atmosphere = res::oAtmoPeriwinkle, .water = res::oWP5_Water},
    .moon = {.orbitDistance = 487, .speed = 5, .scale = 0.65, .object = res::oMoonDarkPurple},
    .nebulae = {&kNebulaLavender, &kNebulaPink},
};

// Fuel 160, hull 150 and oxygen 140 add up to 450, the same as the even 150 each of kGarnetKind
// and kBrownKind: ten of oxygen are traded for ten of fuel. oWP6_Water also serves
// kForestWaterKind, so a change to that object shows on both.
constexpr PlanetKind kDeepBlueKind = {
    .body = PlanetBody::Water,
    .stats = {.size = 1.3, .massOffset = 0, .tint = {42, 0, 0}, .fuel = 160, .hull = 150, .oxygen = 140},
    .look = {.surface = res::oWP6, .atmosphere = res::oAtmoBlue, .water = res::oWP6_Water},
    .moon = {.orbitDistance = 422, .speed = 4.5, .scale = 0.6, .object = res::oMoonDarkBlueDesat},
    .nebulae = {&kNebulaMagenta, &kNebulaRust},
};

// oWP3_Water is shared with kBogBaldKind. Orbit 422 and speed 4.5 are the pair that all rows of
// size 1.3 use.
constexpr PlanetKind kBrownKind = {
    .body = PlanetBody::Water,
    .stats = {.size = 1.3, .massOffset = 0, .tint = {0, 5, 37}, .fuel = 150, .hull = 150, .oxygen = 150},
    .look = {.surface = res::oWP3, .atmosphere = res::oAtmoLightYellow, .water = res::oWP3_Water},
    .moon = {.orbitDistance = 422, .speed = 4.5, .scale = 0.65, .object = res::oMoonBrown},
    .nebulae = {&kNebulaMagenta},
};

// The orbit leaves the usual rule here: 325 * 1.75 would be 568.75, but the moon stands at 659
// with speed 5.5, as in kGrasslandsKind, the other row of this size. Hull 350 is the highest of
// all the rows. The surface is oPlanetGlacial, yet this is not the glacial resource world; that
// one is kGlacialKind, with oWGlacial.
constexpr PlanetKind kSnowKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 1.75, .massOffset = 0, .tint = {0, 0, 37}, .fuel = 250, .hull = 350, .oxygen = 200},
    .look = {.surface = res::oPlanetGlacial, .atmosphere = res::oAtmoIcyBlue},
    .moon = {.orbitDistance = 659, .speed = 5.5, .scale = 0.7, .object = res::oMoonIcyBlue},
    .features = {Clusters{4, 2, 1, 2, 25, 0.8, 1, 0.4, 1, 6, 1, res::oSnowDune2},
                 Scattered{1, 3, 0.5, 1, 2, 1, res::oSnowDuneDist}},
    .nebulae = {&kNebulaPurple},
};

// The smallest planet and the only row without a moon, so whatever reads a row has to accept a
// moon left at its defaults. It has no features either, and its tint is that of kForestKind.
constexpr PlanetKind kForestWaterKind = {
    .body = PlanetBody::Water,
    .stats = {.size = 0.75, .massOffset = 0, .tint = {0, 23, 27}, .fuel = 50, .hull = 50, .oxygen = 50},
    .look = {.surface = res::oWP7, .atmosphere = res::oAtmoBlue, .water = res::oWP6_Water},
    .nebulae = {&kNebulaTan},
};

// Size and stats match kBogKind, but this row has no features and no resource, and it takes its
// water from kBrownKind. Rebalancing one bog does not touch the other.
constexpr PlanetKind kBogBaldKind = {
    .body = PlanetBody::Water,
    .stats = {.size = 1.3, .massOffset = 0, .tint = {37, 7, 0}, .fuel = 100, .hull = 100, .oxygen = 100},
    .look = {.surface = res::oWBog2, .atmosphere = res::oAtmoIcyBlue, .water = res::oWP3_Water},
    .moon = {.orbitDistance = 422, .speed = 4.5, .scale = 0.6, .object = res::oMoonDarkBrownDesat},
    .nebulae = {&kNebulaLavender},
};

// The first row with a resource. The numbers 1 to 12 are each used once from here to kFungusKind,
// and the ordinary kinds above leave the member at its default; a row copied from here needs a
// number of its own, or two kinds carry the same resource. Oxygen 500 is the highest of all the
// rows, while hull 25 is the lowest of the twelve resource worlds.
constexpr PlanetKind kConiferKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 1.5,
              .massOffset = 0,
              .tint = {0, 23, 37},
              .fuel = 150,
              .hull = 25,
              .oxygen = 500,
              .resource = 1},
    .look = {.surface = res::oPlanetTan, .atmosphere = res::oAtmoLightYellow},
    .moon = {.orbitDistance = 487, .speed = 5, .scale = 0.65, .object = res::oMoonDarkBrown},
    .features = {Clusters{2, 2, 4, 6, 13, 0.48, 1, 0.1, 1, 4, 1, res::oEvergreen},
                 Clusters{1, 2, 1, 3, 30, 0.38, 1, 0.15, 1, 6, 1, res::oMountain},
                 Clusters{1, 2, 1, 3, 30, 0.18, 1, 0.15, 1, 6, 1, res::oMountainDist},
                 Scattered{4, 5, 0.25, 1, 3, 1, res::oEvergreen},
                 Scattered{1, 2, 0.18, 1, 3, 1, res::oMountain},
                 Scattered{1, 2, 0.18, 1, 3, 1, res::oMountainDist}},
    .nebulae = {&kNebulaSage},
};

// Oxygen 350 stands against a hull of only 50, a milder form of the trade in kConiferKind. oCactus
// is listed both clustered and scattered, so exchanging that object means editing two entries.
constexpr PlanetKind kDesertKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 1.5,
              .massOffset = 0,
              .tint = {37, 5, 0},
              .fuel = 150,
              .hull = 50,
              .oxygen = 350,
              .resource = 2},
    .look = {.surface = res::oPlanetDesert, .atmosphere = res::oAtmoMustard},
    .moon = {.orbitDistance = 487, .speed = 5, .scale = 0.65, .object = res::oMoonBrown},
    .features = {Clusters{2, 3, 2, 6, 14, 0.5, 1, 0.05, 1, 2, 1, res::oCactus},
                 Scattered{2, 4, 0.45, 1, 1, 1, res::oCactus}, Scattered{3, 4, 0.35, 1, 1, 1, res::oSandDune},
                 Scattered{2, 3, 0.35, 1, 1, 1, res::oSandDuneDist}},
    .nebulae = {&kNebulaMagenta},
};

// The feature list takes Clusters and Scattered in any mix. oForestMountain comes only in clusters
// and its Dist counterpart only scattered, while oForestTree has an entry of each sort.
constexpr PlanetKind kForestKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 1.5,
              .massOffset = 0,
              .tint = {0, 23, 27},
              .fuel = 250,
              .hull = 250,
              .oxygen = 350,
              .resource = 3},
    .look = {.surface = res::oPlanetForest, .atmosphere = res::oAtmoBlue},
    .moon = {.orbitDistance = 487, .speed = 5, .scale = 0.65, .object = res::oMoonSage},
    .features = {Clusters{5, 3, 3, 7, 15, 0.4, 1, 0.04, 1, 2, 1, res::oForestShrub},
                 Clusters{4, 3, 1, 5, 14, 0.52, 1, 0.15, 1, 2, 1, res::oForestTree},
                 Scattered{2, 4, 0.35, 1, 1, 1, res::oForestTree},
                 Clusters{2, 2, 1, 3, 18, 0.52, 1, 0.125, 1, 1, 1, res::oForestMountain},
                 Scattered{3, 2, 0.25, 1, 1, 1, res::oForestMountainDist}},
    .nebulae = {&kNebulaBlue},
};

// At size 1 the orbit is the plain 325 with speed 4. The stats are an even 150, the same as in
// kTropicalKind, so the two differ only in tint, look, moon, nebula and resource.
constexpr PlanetKind kGlacialKind = {
    .body = PlanetBody::Water,
    .stats = {.size = 1,
              .massOffset = 0,
              .tint = {0, 25, 37},
              .fuel = 150,
              .hull = 150,
              .oxygen = 150,
              .resource = 4},
    .look = {.surface = res::oWGlacial, .atmosphere = res::oAtmoIcyBlue, .water = res::oWGlacial_Water},
    .moon = {.orbitDistance = 325, .speed = 4, .scale = 0.55, .object = res::oMoonIcyBlue},
    .nebulae = {&kNebulaSage},
};

// The only Water row that lists features: two entries of oBogStick and one of oBogPlant stand on a
// planet that also has its water object. It shows that the body kind does not rule features out.
constexpr PlanetKind kBogKind = {
    .body = PlanetBody::Water,
    .stats = {.size = 1.3,
              .massOffset = 0,
              .tint = {0, 12, 37},
              .fuel = 100,
              .hull = 100,
              .oxygen = 100,
              .resource = 5},
    .look = {.surface = res::oWBog, .atmosphere = res::oAtmoBrightYellow, .water = res::oWBog_Water},
    .moon = {.orbitDistance = 422, .speed = 4.5, .scale = 0.6, .object = res::oMoonDarkBrown},
    .features = {Clusters{2, 3, 2, 4, 14, 0.48, 1, 0.12, 1, 6, 1, res::oBogStick},
                 Scattered{2, 4, 0.4, 1, 6, 1, res::oBogStick},
                 Clusters{5, 3, 2, 5, 15, 0.35, 1, 0.05, 1, 6, 1, res::oBogPlant}},
    .nebulae = {&kNebulaRust},
};

// Oxygen 50 is the lowest of the twelve resource worlds, against 175 for both fuel and hull.
constexpr PlanetKind kVolcanicKind = {
    .body = PlanetBody::Water,
    .stats = {.size = 1.5,
              .massOffset = 0,
              .tint = {6, 0, 37},
              .fuel = 175,
              .hull = 175,
              .oxygen = 50,
              .resource = 6},
    .look = {.surface = res::oWVolcanic, .atmosphere = res::oAtmoOrange, .water = res::oWVolcanic_Water},
    .moon = {.orbitDistance = 487, .speed = 5, .scale = 0.65, .object = res::oMoonDarkBlue},
    .nebulae = {&kNebulaPink},
};

// Moon orbit and speed are those of kGlacialKind, as the size is the same; only the moon's scale,
// 0.6 against 0.55, and its object differ.
constexpr PlanetKind kTropicalKind = {
    .body = PlanetBody::Water,
    .stats = {.size = 1,
              .massOffset = 0,
              .tint = {0, 15, 37},
              .fuel = 150,
              .hull = 150,
              .oxygen = 150,
              .resource = 7},
    .look = {.surface = res::oWP1, .atmosphere = res::oAtmoPeriwinkle, .water = res::oWP1_Water},
    .moon = {.orbitDistance = 325, .speed = 4, .scale = 0.6, .object = res::oMoonMagenta},
    .nebulae = {&kNebulaBlue},
};

// Surface, atmosphere and tint are the same as in kConiferKind, so only size, moon, features and
// nebula set the two apart on screen. A change to oPlanetTan or oAtmoLightYellow shows on both.
constexpr PlanetKind kBushKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 1.3,
              .massOffset = 0,
              .tint = {0, 23, 37},
              .fuel = 150,
              .hull = 150,
              .oxygen = 150,
              .resource = 8},
    .look = {.surface = res::oPlanetTan, .atmosphere = res::oAtmoLightYellow},
    .moon = {.orbitDistance = 422, .speed = 4.5, .scale = 0.65, .object = res::oMoonArmyGreen},
    .features = {Clusters{2, 2, 1, 3, 20, 0.65, 1, 0.3, 1, 4, 1, res::oBushMountain},
                 Clusters{2, 1, 1, 2, 18, 0.5, 1, 0.25, 1, 4, 1, res::oBushMountainDist},
                 Scattered{2, 2, 0.35, 1, 4, 1, res::oBushMountainDist},
                 Clusters{3, 3, 2, 5, 16, 0.45, 1, 0.2, 1, 4, 1, res::oBush},
                 Clusters{3, 3, 2, 5, 16, 0.32, 1, 0.16, 1, 4, 1, res::oBushDist}},
    .nebulae = {&kNebulaGreen},
};

// Shares size 1.75, orbit 659 and speed 5.5 with kSnowKind; the three numbers belong together and
// should be changed together.
constexpr PlanetKind kGrasslandsKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 1.75,
              .massOffset = 0,
              .tint = {42, 0, 7},
              .fuel = 250,
              .hull = 250,
              .oxygen = 250,
              .resource = 9},
    .look = {.surface = res::oPlanetGrasslands, .atmosphere = res::oAtmoSunsetBrown},
    .moon = {.orbitDistance = 659, .speed = 5.5, .scale = 0.7, .object = res::oMoonRustDark},
    .features = {Clusters{1, 2, 2, 5, 14, 0.64, 1, 0.135, 1, 2, 1, res::oGrasslandsTree},
                 Clusters{1, 0, 2, 5, 14, 0.5, 1, 0.13, 1, 2, 1, res::oGrasslandsTreeDist},
                 Scattered{2, 2, 0.45, 1, 4, 1, res::oGrasslandsTree},
                 Scattered{2, 3, 0.35, 1, 4, 1, res::oGrasslandsTreeDist}},
    .nebulae = {&kNebulaRust},
};

// oFrond and oFrondDist each have one clustered and one scattered entry, with oFlower scattered
// only. Two nebulae are listed, as in a few other rows; the list takes one or two without a
// separate count.
constexpr PlanetKind kRainforestKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 1.3,
              .massOffset = 0,
              .tint = {10, 0, 46},
              .fuel = 150,
              .hull = 150,
              .oxygen = 150,
              .resource = 10},
    .look = {.surface = res::oPlanetRainforest, .atmosphere = res::oAtmoTeal},
    .moon = {.orbitDistance = 422, .speed = 4.5, .scale = 0.65, .object = res::oMoonDarkBlue},
    .features = {Clusters{3, 3, 3, 7, 13, 0.6, 1, 0.125, 1, 4, 1, res::oFrond},
                 Clusters{3, 2, 2, 5, 15, 0.85, 1, 0.15, 1, 4, 1, res::oFrondDist},
                 Scattered{4, 3, 0.34, 1, 4, 1, res::oFlower}, Scattered{4, 3, 0.34, 1, 4, 1, res::oFrond},
                 Scattered{4, 5, 0.6, 1, 4, 1, res::oFrondDist}},
    .nebulae = {&kNebulaPlum, &kNebulaPurple},
};

// Fuel and hull are 80 each, below the 100 of kBogKind, while oxygen is 200. No features are
// listed.
constexpr PlanetKind kOceanKind = {
    .body = PlanetBody::Water,
    .stats = {.size = 1.5,
              .massOffset = 0,
              .tint = {0, 7, 38},
              .fuel = 80,
              .hull = 80,
              .oxygen = 200,
              .resource = 11},
    .look = {.surface = res::oWP2, .atmosphere = res::oAtmoDarkerBlue, .water = res::oWP2_Water},
    .moon = {.orbitDistance = 487, .speed = 5, .scale = 0.65, .object = res::oMoonDarkSteelBlue},
    .nebulae = {&kNebulaLavender, &kNebulaMagenta},
};

// The only resource world with a second moon. Both share orbit, speed and scale, so the object
// alone tells them apart.
constexpr PlanetKind kFungusKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 1.3,
              .massOffset = 0,
              .tint = {50, 0, 0},
              .fuel = 200,
              .hull = 200,
              .oxygen = 200,
              .resource = 12},
    .look = {.surface = res::oPlanetFungus, .atmosphere = res::oAtmoGreenApple},
    .moon = {.orbitDistance = 422, .speed = 4.5, .scale = 0.65, .object = res::oMoonDarkBrown},
    .secondMoon = {.orbitDistance = 422, .speed = 4.5, .scale = 0.65, .object = res::oMoonBrown},
    .features = {Clusters{4, 2, 4, 8, 10, 0.35, 1, 0.125, 1, 4, 1, res::oGrass},
                 Clusters{2, 1, 4, 3, 16, 0.5, 1, 0.15, 1, 6, 1, res::oMushroom},
                 Scattered{1, 2, 0.35, 1, 4, 1, res::oMushroom}},
    .nebulae = {&kNebulaRust, &kNebulaMagenta},
};

} // namespace

void qbl_Object_oPlanetSpawnReddish_Create_0(CInstance* self, CInstance* other)
{
    // The row is constant, so each spawner of this kind starts from the same numbers and nothing
    // carries over from one planet to the next.
    BuildPlanetKind(self, other, kReddishKind);
}

void qbl_Object_oPlanetSpawnReddishBeginner_Create_0(CInstance* self, CInstance* other)
{
    // This row has its own feature list but takes the rest from kReddishKind, so tuning the fuel
    // of the ordinary kind tunes the beginner planet too.
    BuildPlanetKind(self, other, kReddishBeginnerKind);
}

void qbl_Object_oPlanetSpawnSepia_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kSepiaKind);
}

void qbl_Object_oPlanetSpawnSepiaBeginner_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kSepiaBeginnerKind);
}

void qbl_Object_oPlanetSpawnTeal_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kTealKind);
}

void qbl_Object_oPlanetSpawnTealBeginner_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kTealBeginnerKind);
}

void qbl_Object_oPlanetSpawnMagenta_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kMagentaKind);
}

void qbl_Object_oPlanetSpawnBlue_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kBlueKind);
}

void qbl_Object_oPlanetSpawnGold_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kGoldKind);
}

void qbl_Object_oPlanetSpawnOlive_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kOliveKind);
}

void qbl_Object_oPlanetSpawnGarnet_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kGarnetKind);
}

void qbl_Object_oPlanetSpawnDeepBlue_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kDeepBlueKind);
}

void qbl_Object_oPlanetSpawnBrown_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kBrownKind);
}

void qbl_Object_oPlanetSpawnSnow_Create_0(CInstance* self, CInstance* other)
{
    // To change the look of this planet, edit oPlanetGlacial; the handler for the Glacial spawner
    // below does not use it.
    BuildPlanetKind(self, other, kSnowKind);
}

void qbl_Object_oPlanetSpawnForestWater_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kForestWaterKind);
}

void qbl_Object_oPlanetSpawnBogBald_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kBogBaldKind);
}

void qbl_Object_oPlanetSpawnConifer_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kConiferKind);
}

void qbl_Object_oPlanetSpawnDesert_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kDesertKind);
}

void qbl_Object_oPlanetSpawnForest_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kForestKind);
}

void qbl_Object_oPlanetSpawnGlacial_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kGlacialKind);
}

void qbl_Object_oPlanetSpawnBog_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kBogKind);
}

void qbl_Object_oPlanetSpawnVolcanic_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kVolcanicKind);
}

void qbl_Object_oPlanetSpawnTropical_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kTropicalKind);
}

void qbl_Object_oPlanetSpawnBush_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kBushKind);
}

void qbl_Object_oPlanetSpawnGrasslands_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kGrasslandsKind);
}

void qbl_Object_oPlanetSpawnRainforest_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kRainforestKind);
}

void qbl_Object_oPlanetSpawnOcean_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kOceanKind);
}

void qbl_Object_oPlanetSpawnFungus_Create_0(CInstance* self, CInstance* other)
{
    // Adding another kind takes the same two parts: a constant row above and a Create handler that
    // hands it to BuildPlanetKind.
    BuildPlanetKind(self, other, kFungusKind);
}
