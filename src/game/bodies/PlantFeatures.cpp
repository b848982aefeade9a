// The plants of planet rims: each shows one sprite of its series, picked
// when it is made; their size follows their body's stock through the plant
// parent. The tropical trees repeat the parent's Alarm 0 as their own.

#include "game/bodies/SurfaceFeature.h"

namespace
{

// RowOfRunningObject finds the row of the running object, and PickSprite then draws evenly over
// that row's entries, so repeats act as weights. oFrondDist has nine entries: sRainforestTree
// fills three and comes up in a third of the cases, sFrondDist1 and sFrondDist2 fill two each (2
// in 9), and sFrondDist3 and sFrondDist4 one each (1 in 9). No row may be left empty, because
// PickSpriteOfSeries hands the list on without checking it.
const SpriteSeries kPlants[] = {
    {res::oMushroom, {res::sMushroom1, res::sMushroom2}},
    {res::oGrass,
     {res::sGrass1, res::sGrass2, res::sGrass3, res::sGrass4, res::sGrass5, res::sGrass6, res::sGrass7,
      res::sGrass8}},
    {res::oBush,
     {res::sPlanetBushBush1, res::sPlanetBushBush2, res::sPlanetBushBush3, res::sPlanetBushBush4}},
    {res::oBushDist,
     {res::sPlanetBushBushDark1, res::sPlanetBushBushDark2, res::sPlanetBushBushDark3,
      res::sPlanetBushBushDark4}},
    {res::oForestShrub,
     {res::sPlanetForestShrub1, res::sPlanetForestShrub2, res::sPlanetForestShrub3, res::sPlanetForestShrub4,
      res::sPlanetForestShrub5}},
    {res::oForestTree, {res::sPlanetForestTree1, res::sPlanetForestTree2}},
    {res::oBogStick,
     {res::sPlanetBogStick1, res::sPlanetBogStick2, res::sPlanetBogStick3, res::sPlanetBogStick4,
      res::sPlanetBogStick5}},
    {res::oBogPlant, {res::sPlanetBogPlant1, res::sPlanetBogPlant2, res::sPlanetBogPlant3}},
    {res::oCactus,
     {res::sPlanetDesertCactus1, res::sPlanetDesertCactus2, res::sPlanetDesertCactus3,
      res::sPlanetDesertCactus4, res::sPlanetDesertCactus5}},
    {res::oGrasslandsTree,
     {res::sPlanetGrasslandsTree1, res::sPlanetGrasslandsTree2, res::sPlanetGrasslandsTree3,
      res::sPlanetGrasslandsTree4, res::sPlanetGrasslandsTree5, res::sPlanetGrasslandsTree6,
      res::sPlanetGrasslandsTree7, res::sPlanetGrasslandsTree8}},
    {res::oGrasslandsTreeDist,
     {res::sPlanetGrasslandsTreeDist1, res::sPlanetGrasslandsTreeDist2, res::sPlanetGrasslandsTreeDist3,
      res::sPlanetGrasslandsTreeDist4, res::sPlanetGrasslandsTreeDist5, res::sPlanetGrasslandsTreeDist6,
      res::sPlanetGrasslandsTreeDist7, res::sPlanetGrasslandsTreeDist8}},
    {res::oCactusDist,
     {res::sPlanetDesertCactusDistant1, res::sPlanetDesertCactusDistant2, res::sPlanetDesertCactusDistant3,
      res::sPlanetDesertCactusDistant4}},
    {res::oFrondDist,
     {res::sFrondDist1, res::sFrondDist2, res::sFrondDist3, res::sFrondDist4, res::sFrondDist1,
      res::sFrondDist2, res::sRainforestTree, res::sRainforestTree, res::sRainforestTree}},
    {res::oFrond, {res::sFrond1, res::sFrond2}},
    {res::oFlower,
     {res::sFlower1, res::sFlower2, res::sFlower3, res::sFlower4, res::sFlower5, res::sFlower6}},
};

} // namespace

// Create of every plant that picks its sprite.
void PlantFeature_Create(CInstance* self, CInstance* other)
{
    // The table goes in as an array reference, so the template takes the row count from it and a
    // new row needs no change here. When no row is found, the sprite stays as it was.
    PickSpriteOfSeries(self, other, kPlants);
}

void qbl_Object_oTropicalTree_Alarm_0(CInstance* self, CInstance* other)
{
    // The Plant kind runs ResourceAnimation before the move, and only while the body exists.
    // FollowBody sets Alarm 0 again itself, so the event keeps repeating without a further call
    // here.
    FollowBody(self, other, FeatureKind::Plant);
}

void qbl_Object_oTropicalTreeDist_Alarm_0(CInstance* self, CInstance* other)
{
    FollowBody(self, other, FeatureKind::Plant);
}
