// The typed planet spawners: thirteen ordinary kinds, three beginner
// variants without solid obstacles, and the twelve worlds that each carry
// one terraforming resource. Every one builds its planet where it stands
// and is gone at the end of its Create event; all variety comes from the
// planet scripts it calls.

#include "game/worldgen/PlanetSpawner.h"

namespace
{

void Ordinary(CInstance* self, CInstance* other, PlanetDressing dressing)
{
    BuildPlanet(self, other, res::oPlanet, dressing);
}

void Water(CInstance* self, CInstance* other, PlanetDressing dressing)
{
    BuildPlanet(self, other, res::oPlanetWater, dressing);
}

// The parts the beginner variants share with their ordinary kinds.
void ReddishWorld(CInstance* self, CInstance* other)
{
    Run(res::PlanetInit, self, other, 1, 0, 25, 7, 18, 125, 1, 175, 0);
    Run(res::PlanetArt, self, other, res::oPlanetReddish, res::oAtmoPink);
    Run(res::PlanetMoon, self, other, 325, 4, 0.45, res::oMoonMagentaDesat);
    SpawnNebulae(self, other, kNebulaLavenderSeventhFirst);
}

void SepiaWorld(CInstance* self, CInstance* other)
{
    Run(res::PlanetInit, self, other, 0.9, 0, 25, 7, 18, 175, 125, 100, 0);
    Run(res::PlanetArt, self, other, res::oPlanetSepia, res::oAtmoMustard);
    Run(res::PlanetMoon, self, other, 290, 3.4, 0.55, res::oMoonSepia);
    SpawnNebulae(self, other, kNebulaPurple);
}

void TealWorld(CInstance* self, CInstance* other)
{
    Run(res::PlanetInit, self, other, 1.3, 0, 34, 9, 10, 100, 175, 125, 0);
    Run(res::PlanetArt, self, other, res::oPlanetTeal, res::oAtmoLimeGreen);
    Run(res::PlanetMoon, self, other, 422, 4.5, 0.6, res::oMoonBrownDesat);
    Run(res::PlanetMoonSecondary, self, other, 422, 4.5, 0.65, res::oMoonBrown);
    SpawnNebulae(self, other, kNebulaRust);
}

} // namespace

void qbl_Object_oPlanetSpawnReddish_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 ReddishWorld(s, o);
                 Run(res::SpawnCluster, s, o, 2, 1, 3, 2, 25, 0.4, 1, 0.125, 1, 4, 1, res::oReddishRock);
                 Run(res::SpawnCluster, s, o, 2, 1, 3, 2, 25, 0.32, 1, 0.125, 1, 4, 1, res::oReddishRockDist);
             });
}

void qbl_Object_oPlanetSpawnReddishBeginner_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 ReddishWorld(s, o);
                 Run(res::SpawnCluster, s, o, 2, 0, 2, 2, 25, 0.45, 1, 0.125, 1, 4, 1, res::oReddishRockDist);
             });
}

void qbl_Object_oPlanetSpawnSepia_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 SepiaWorld(s, o);
                 Run(res::SpawnScattered, s, o, 4, 2, 0.4, 1, 4, 1, res::oSepiaRock);
                 Run(res::SpawnScattered, s, o, 3, 2, 0.28, 1, 4, 1, res::oSepiaRockDist);
             });
}

void qbl_Object_oPlanetSpawnSepiaBeginner_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 SepiaWorld(s, o);
                 Run(res::SpawnScattered, s, o, 3, 2, 0.4, 1, 4, 1, res::oSepiaRockDist);
             });
}

void qbl_Object_oPlanetSpawnTeal_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 TealWorld(s, o);
                 Run(res::SpawnCluster, s, o, 2, 2, 1, 4, 25, 0.6, 1, 0.125, 1, 4, 1, res::oHill);
                 Run(res::SpawnScattered, s, o, 3, 0, 0.45, 1, 4, 1, res::oHill);
                 Run(res::SpawnScattered, s, o, 3, 3, 0.4, 1, 4, 1, res::oHillDist);
                 Run(res::SpawnScattered, s, o, 3, 3, 0.4, 1, 4, 1, res::oTuftDist);
             });
}

void qbl_Object_oPlanetSpawnTealBeginner_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 TealWorld(s, o);
                 Run(res::SpawnScattered, s, o, 3, 2, 0.45, 1, 4, 1, res::oHillDist);
                 Run(res::SpawnScattered, s, o, 5, 3, 0.5, 1, 4, 1, res::oTuftDist);
             });
}

void qbl_Object_oPlanetSpawnMagenta_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 Run(res::PlanetInit, s, o, 0.8, 0, 0, 27, 50, 125, 125, 125, 0);
                 Run(res::PlanetArt, s, o, res::oPlanetMagenta, res::oAtmoLavender);
                 Run(res::PlanetMoon, s, o, 260, 3, 0.45, res::oMoonBlue);
                 Run(res::PlanetMoonSecondary, s, o, 260, 3, 0.45, res::oMoonPurple);
                 SpawnNebulae(s, o, kNebulaBlue);
                 Run(res::SpawnCluster, s, o, 2, 1, 3, 1, 35, 0.35, 1, 0.125, 1, 4, 1, res::oMagentaRock);
                 Run(res::SpawnScattered, s, o, 1, 2, 0.25, 1, 4, 1, res::oMagentaRock);
                 Run(res::SpawnScattered, s, o, 4, 3, 0.18, 1, 4, 1, res::oMagentaRockDist);
             });
}

void qbl_Object_oPlanetSpawnBlue_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 Run(res::PlanetInit, s, o, 1.5, 0, 33, 6, 37, 200, 200, 200, 0);
                 Run(res::PlanetArt, s, o, res::oPlanetBlue, res::oAtmoIcyBlue);
                 Run(res::PlanetMoon, s, o, 487, 5, 0.65, res::oMoonBlueGray);
                 Run(res::PlanetMoonSecondary, s, o, 487, 5, 0.65, res::oMoonDarkSteelBlue);
                 Run(res::SpawnCluster, s, o, 2, 0, 1, 3, 30, 0.55, 1, 0.15, 1, 6, 1, res::oBlueMountain);
                 Run(res::SpawnScattered, s, o, 1, 2, 0.3, 1, 2, 1, res::oBlueMountain);
                 Run(res::SpawnScattered, s, o, 1, 4, 0.25, 1, 2, 1, res::oBlueMountainDist);
                 SpawnNebulae(s, o, kNebulaRust);
             });
}

void qbl_Object_oPlanetSpawnGold_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 Run(res::PlanetInit, s, o, 1.3, 0, 37, 5, 0, 175, 175, 175, 0);
                 Run(res::PlanetArt, s, o, res::oPlanetGold, res::oAtmoMustard);
                 Run(res::PlanetMoon, s, o, 422, 4.5, 0.55, res::oMoonBrown);
                 Run(res::SpawnCluster, s, o, 2, 1, 2, 4, 16, 0.55, 1, 0.35, 1, 4, 1, res::oHoodoo);
                 Run(res::SpawnScattered, s, o, 1, 4, 0.3, 1, 4, 1, res::oHoodoo);
                 Run(res::SpawnScattered, s, o, 3, 3, 0.25, 1, 4, 1, res::oHoodooDist);
                 SpawnNebulae(s, o, kNebulaMagenta);
             });
}

void qbl_Object_oPlanetSpawnOlive_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 Run(res::PlanetInit, s, o, 0.9, 0, 37, 5, 0, 150, 150, 150, 0);
                 Run(res::PlanetArt, s, o, res::oPlanetOlive, res::oAtmoCream);
                 Run(res::PlanetMoon, s, o, 325, 4, 0.5, res::oMoonBrownDesat);
                 Run(res::PlanetMoonSecondary, s, o, 290, 3.4, 0.5, res::oMoonBrownish);
                 Run(res::SpawnCluster, s, o, 1, 2, 2, 4, 18, 0.45, 1, 0.2, 1, 6, 1, res::oJaggy);
                 Run(res::SpawnScattered, s, o, 1, 4, 0.25, 1, 2, 1, res::oJaggy);
                 SpawnNebulae(s, o, kNebulaMagenta);
             });
}

void qbl_Object_oPlanetSpawnGarnet_Create_0(CInstance* self, CInstance* other)
{
    Water(self, other,
          [](CInstance* s, CInstance* o)
          {
              Run(res::PlanetInitWater, s, o, 1.5, 0, 17, 0, 40, 150, 150, 150, 0);
              Run(res::PlanetArtWater, s, o, res::oWP5, res::oAtmoPeriwinkle, res::oWP5_Water);
              Run(res::PlanetMoon, s, o, 487, 5, 0.65, res::oMoonDarkPurple);
              SpawnNebulae(s, o, kNebulaLavender);
              SpawnNebulae(s, o, kNebulaPink);
          });
}

void qbl_Object_oPlanetSpawnDeepBlue_Create_0(CInstance* self, CInstance* other)
{
    Water(self, other,
          [](CInstance* s, CInstance* o)
          {
              Run(res::PlanetInitWater, s, o, 1.3, 0, 42, 0, 0, 160, 150, 140, 0);
              Run(res::PlanetArtWater, s, o, res::oWP6, res::oAtmoBlue, res::oWP6_Water);
              Run(res::PlanetMoon, s, o, 422, 4.5, 0.6, res::oMoonDarkBlueDesat);
              SpawnNebulae(s, o, kNebulaMagenta);
              SpawnNebulae(s, o, kNebulaRust);
          });
}

void qbl_Object_oPlanetSpawnBrown_Create_0(CInstance* self, CInstance* other)
{
    Water(self, other,
          [](CInstance* s, CInstance* o)
          {
              Run(res::PlanetInitWater, s, o, 1.3, 0, 0, 5, 37, 150, 150, 150, 0);
              Run(res::PlanetArtWater, s, o, res::oWP3, res::oAtmoLightYellow, res::oWP3_Water);
              Run(res::PlanetMoon, s, o, 422, 4.5, 0.65, res::oMoonBrown);
              SpawnNebulae(s, o, kNebulaMagenta);
          });
}

void qbl_Object_oPlanetSpawnSnow_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 Run(res::PlanetInit, s, o, 1.75, 0, 0, 0, 37, 250, 350, 200, 0);
                 Run(res::PlanetArt, s, o, res::oPlanetGlacial, res::oAtmoIcyBlue);
                 Run(res::PlanetMoon, s, o, 659, 5.5, 0.7, res::oMoonIcyBlue);
                 Run(res::SpawnCluster, s, o, 4, 2, 1, 2, 25, 0.8, 1, 0.4, 1, 6, 1, res::oSnowDune2);
                 Run(res::SpawnScattered, s, o, 1, 3, 0.5, 1, 2, 1, res::oSnowDuneDist);
                 SpawnNebulae(s, o, kNebulaPurple);
             });
}

void qbl_Object_oPlanetSpawnForestWater_Create_0(CInstance* self, CInstance* other)
{
    Water(self, other,
          [](CInstance* s, CInstance* o)
          {
              Run(res::PlanetInitWater, s, o, 0.75, 0, 0, 23, 27, 50, 50, 50, 0);
              Run(res::PlanetArtWater, s, o, res::oWP7, res::oAtmoBlue, res::oWP6_Water);
              SpawnNebulae(s, o, kNebulaTan);
          });
}

void qbl_Object_oPlanetSpawnBogBald_Create_0(CInstance* self, CInstance* other)
{
    Water(self, other,
          [](CInstance* s, CInstance* o)
          {
              Run(res::PlanetInitWater, s, o, 1.3, 0, 37, 7, 0, 100, 100, 100, 0);
              Run(res::PlanetArtWater, s, o, res::oWBog2, res::oAtmoIcyBlue, res::oWP3_Water);
              Run(res::PlanetMoon, s, o, 422, 4.5, 0.6, res::oMoonDarkBrownDesat);
              SpawnNebulae(s, o, kNebulaLavender);
          });
}

void qbl_Object_oPlanetSpawnConifer_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 Run(res::PlanetInit, s, o, 1.5, 0, 0, 23, 37, 150, 25, 500, 1);
                 Run(res::PlanetArt, s, o, res::oPlanetTan, res::oAtmoLightYellow);
                 Run(res::PlanetMoon, s, o, 487, 5, 0.65, res::oMoonDarkBrown);
                 Run(res::SpawnCluster, s, o, 2, 2, 4, 6, 13, 0.48, 1, 0.1, 1, 4, 1, res::oEvergreen);
                 Run(res::SpawnCluster, s, o, 1, 2, 1, 3, 30, 0.38, 1, 0.15, 1, 6, 1, res::oMountain);
                 Run(res::SpawnCluster, s, o, 1, 2, 1, 3, 30, 0.18, 1, 0.15, 1, 6, 1, res::oMountainDist);
                 Run(res::SpawnScattered, s, o, 4, 5, 0.25, 1, 3, 1, res::oEvergreen);
                 Run(res::SpawnScattered, s, o, 1, 2, 0.18, 1, 3, 1, res::oMountain);
                 Run(res::SpawnScattered, s, o, 1, 2, 0.18, 1, 3, 1, res::oMountainDist);
                 SpawnNebulae(s, o, kNebulaSage);
             });
}

void qbl_Object_oPlanetSpawnDesert_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 Run(res::PlanetInit, s, o, 1.5, 0, 37, 5, 0, 150, 50, 350, 2);
                 Run(res::PlanetArt, s, o, res::oPlanetDesert, res::oAtmoMustard);
                 Run(res::PlanetMoon, s, o, 487, 5, 0.65, res::oMoonBrown);
                 Run(res::SpawnCluster, s, o, 2, 3, 2, 6, 14, 0.5, 1, 0.05, 1, 2, 1, res::oCactus);
                 Run(res::SpawnScattered, s, o, 2, 4, 0.45, 1, 1, 1, res::oCactus);
                 Run(res::SpawnScattered, s, o, 3, 4, 0.35, 1, 1, 1, res::oSandDune);
                 Run(res::SpawnScattered, s, o, 2, 3, 0.35, 1, 1, 1, res::oSandDuneDist);
                 SpawnNebulae(s, o, kNebulaMagenta);
             });
}

void qbl_Object_oPlanetSpawnForest_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 Run(res::PlanetInit, s, o, 1.5, 0, 0, 23, 27, 250, 250, 350, 3);
                 Run(res::PlanetArt, s, o, res::oPlanetForest, res::oAtmoBlue);
                 Run(res::PlanetMoon, s, o, 487, 5, 0.65, res::oMoonSage);
                 Run(res::SpawnCluster, s, o, 5, 3, 3, 7, 15, 0.4, 1, 0.04, 1, 2, 1, res::oForestShrub);
                 Run(res::SpawnCluster, s, o, 4, 3, 1, 5, 14, 0.52, 1, 0.15, 1, 2, 1, res::oForestTree);
                 Run(res::SpawnScattered, s, o, 2, 4, 0.35, 1, 1, 1, res::oForestTree);
                 Run(res::SpawnCluster, s, o, 2, 2, 1, 3, 18, 0.52, 1, 0.125, 1, 1, 1, res::oForestMountain);
                 Run(res::SpawnScattered, s, o, 3, 2, 0.25, 1, 1, 1, res::oForestMountainDist);
                 SpawnNebulae(s, o, kNebulaBlue);
             });
}

void qbl_Object_oPlanetSpawnGlacial_Create_0(CInstance* self, CInstance* other)
{
    Water(self, other,
          [](CInstance* s, CInstance* o)
          {
              Run(res::PlanetInitWater, s, o, 1, 0, 0, 25, 37, 150, 150, 150, 4);
              Run(res::PlanetArtWater, s, o, res::oWGlacial, res::oAtmoIcyBlue, res::oWGlacial_Water);
              Run(res::PlanetMoon, s, o, 325, 4, 0.55, res::oMoonIcyBlue);
              SpawnNebulae(s, o, kNebulaSage);
          });
}

void qbl_Object_oPlanetSpawnBog_Create_0(CInstance* self, CInstance* other)
{
    Water(self, other,
          [](CInstance* s, CInstance* o)
          {
              Run(res::PlanetInitWater, s, o, 1.3, 0, 0, 12, 37, 100, 100, 100, 5);
              Run(res::PlanetArtWater, s, o, res::oWBog, res::oAtmoBrightYellow, res::oWBog_Water);
              Run(res::PlanetMoon, s, o, 422, 4.5, 0.6, res::oMoonDarkBrown);
              Run(res::SpawnCluster, s, o, 2, 3, 2, 4, 14, 0.48, 1, 0.12, 1, 6, 1, res::oBogStick);
              Run(res::SpawnScattered, s, o, 2, 4, 0.4, 1, 6, 1, res::oBogStick);
              Run(res::SpawnCluster, s, o, 5, 3, 2, 5, 15, 0.35, 1, 0.05, 1, 6, 1, res::oBogPlant);
              SpawnNebulae(s, o, kNebulaRust);
          });
}

void qbl_Object_oPlanetSpawnVolcanic_Create_0(CInstance* self, CInstance* other)
{
    Water(self, other,
          [](CInstance* s, CInstance* o)
          {
              Run(res::PlanetInitWater, s, o, 1.5, 0, 6, 0, 37, 175, 175, 50, 6);
              Run(res::PlanetArtWater, s, o, res::oWVolcanic, res::oAtmoOrange, res::oWVolcanic_Water);
              Run(res::PlanetMoon, s, o, 487, 5, 0.65, res::oMoonDarkBlue);
              SpawnNebulae(s, o, kNebulaPink);
          });
}

void qbl_Object_oPlanetSpawnTropical_Create_0(CInstance* self, CInstance* other)
{
    Water(self, other,
          [](CInstance* s, CInstance* o)
          {
              Run(res::PlanetInitWater, s, o, 1, 0, 0, 15, 37, 150, 150, 150, 7);
              Run(res::PlanetArtWater, s, o, res::oWP1, res::oAtmoPeriwinkle, res::oWP1_Water);
              Run(res::PlanetMoon, s, o, 325, 4, 0.6, res::oMoonMagenta);
              SpawnNebulae(s, o, kNebulaBlue);
          });
}

void qbl_Object_oPlanetSpawnBush_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 Run(res::PlanetInit, s, o, 1.3, 0, 0, 23, 37, 150, 150, 150, 8);
                 Run(res::PlanetArt, s, o, res::oPlanetTan, res::oAtmoLightYellow);
                 Run(res::PlanetMoon, s, o, 422, 4.5, 0.65, res::oMoonArmyGreen);
                 Run(res::SpawnCluster, s, o, 2, 2, 1, 3, 20, 0.65, 1, 0.3, 1, 4, 1, res::oBushMountain);
                 Run(res::SpawnCluster, s, o, 2, 1, 1, 2, 18, 0.5, 1, 0.25, 1, 4, 1, res::oBushMountainDist);
                 Run(res::SpawnScattered, s, o, 2, 2, 0.35, 1, 4, 1, res::oBushMountainDist);
                 Run(res::SpawnCluster, s, o, 3, 3, 2, 5, 16, 0.45, 1, 0.2, 1, 4, 1, res::oBush);
                 Run(res::SpawnCluster, s, o, 3, 3, 2, 5, 16, 0.32, 1, 0.16, 1, 4, 1, res::oBushDist);
                 SpawnNebulae(s, o, kNebulaGreen);
             });
}

void qbl_Object_oPlanetSpawnGrasslands_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 Run(res::PlanetInit, s, o, 1.75, 0, 42, 0, 7, 250, 250, 250, 9);
                 Run(res::PlanetArt, s, o, res::oPlanetGrasslands, res::oAtmoSunsetBrown);
                 Run(res::PlanetMoon, s, o, 659, 5.5, 0.7, res::oMoonRustDark);
                 Run(res::SpawnCluster, s, o, 1, 2, 2, 5, 14, 0.64, 1, 0.135, 1, 2, 1, res::oGrasslandsTree);
                 Run(res::SpawnCluster, s, o, 1, 0, 2, 5, 14, 0.5, 1, 0.13, 1, 2, 1,
                     res::oGrasslandsTreeDist);
                 Run(res::SpawnScattered, s, o, 2, 2, 0.45, 1, 4, 1, res::oGrasslandsTree);
                 Run(res::SpawnScattered, s, o, 2, 3, 0.35, 1, 4, 1, res::oGrasslandsTreeDist);
                 SpawnNebulae(s, o, kNebulaRust);
             });
}

void qbl_Object_oPlanetSpawnRainforest_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 Run(res::PlanetInit, s, o, 1.3, 0, 10, 0, 46, 150, 150, 150, 10);
                 Run(res::PlanetArt, s, o, res::oPlanetRainforest, res::oAtmoTeal);
                 Run(res::PlanetMoon, s, o, 422, 4.5, 0.65, res::oMoonDarkBlue);
                 Run(res::SpawnCluster, s, o, 3, 3, 3, 7, 13, 0.6, 1, 0.125, 1, 4, 1, res::oFrond);
                 Run(res::SpawnCluster, s, o, 3, 2, 2, 5, 15, 0.85, 1, 0.15, 1, 4, 1, res::oFrondDist);
                 Run(res::SpawnScattered, s, o, 4, 3, 0.34, 1, 4, 1, res::oFlower);
                 Run(res::SpawnScattered, s, o, 4, 3, 0.34, 1, 4, 1, res::oFrond);
                 Run(res::SpawnScattered, s, o, 4, 5, 0.6, 1, 4, 1, res::oFrondDist);
                 SpawnNebulae(s, o, kNebulaPlum);
                 SpawnNebulae(s, o, kNebulaPurple);
             });
}

void qbl_Object_oPlanetSpawnOcean_Create_0(CInstance* self, CInstance* other)
{
    Water(self, other,
          [](CInstance* s, CInstance* o)
          {
              Run(res::PlanetInitWater, s, o, 1.5, 0, 0, 7, 38, 80, 80, 200, 11);
              Run(res::PlanetArtWater, s, o, res::oWP2, res::oAtmoDarkerBlue, res::oWP2_Water);
              Run(res::PlanetMoon, s, o, 487, 5, 0.65, res::oMoonDarkSteelBlue);
              SpawnNebulae(s, o, kNebulaLavender);
              SpawnNebulae(s, o, kNebulaMagenta);
          });
}

void qbl_Object_oPlanetSpawnFungus_Create_0(CInstance* self, CInstance* other)
{
    Ordinary(self, other,
             [](CInstance* s, CInstance* o)
             {
                 Run(res::PlanetInit, s, o, 1.3, 0, 50, 0, 0, 200, 200, 200, 12);
                 Run(res::PlanetArt, s, o, res::oPlanetFungus, res::oAtmoGreenApple);
                 Run(res::PlanetMoon, s, o, 422, 4.5, 0.65, res::oMoonDarkBrown);
                 Run(res::PlanetMoonSecondary, s, o, 422, 4.5, 0.65, res::oMoonBrown);
                 Run(res::SpawnCluster, s, o, 4, 2, 4, 8, 10, 0.35, 1, 0.125, 1, 4, 1, res::oGrass);
                 Run(res::SpawnCluster, s, o, 2, 1, 4, 3, 16, 0.5, 1, 0.15, 1, 6, 1, res::oMushroom);
                 Run(res::SpawnScattered, s, o, 1, 2, 0.35, 1, 4, 1, res::oMushroom);
                 SpawnNebulae(s, o, kNebulaRust);
                 SpawnNebulae(s, o, kNebulaMagenta);
             });
}
