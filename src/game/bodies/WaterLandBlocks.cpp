// The land of ordinary water planets: four blocks of one object, each
// showing one of eight pictures of its quarter. One step after it is made a
// block places the features its picture shows (the planet's first block
// always shows picture 1 and its main features, except on brown and garnet
// worlds); the blocks of living worlds then grey with their planet, and most
// pass the gathered state on to the features they placed.

#include <initializer_list>

#include "game/bodies/GreyingArt.h"
#include "game/bodies/SurfaceFeature.h"
#include "game/worldgen/RealCompare.h"

namespace
{

const GameVar land = InstanceVar("land");
const VariableNameRecord& sprite_index = BuiltInVar("sprite_index");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr double kFeaturesDelay = 1;
constexpr int kNoLandPicture = -1;

using Placement = void (*)(CInstance* block, CInstance* other);

struct PictureFeatures
{
    int picture;
    Placement place;
};

enum class Greying
{
    None,
    Greys,
};

void Begin(CInstance* self, CInstance* other, std::initializer_list<int> pictures, Greying greying)
{
    PickSprite(self, other, pictures);
    if (greying == Greying::Greys) Greying_Start(self);
    Set(self, alarm, kFeaturesDelay, 0);
}

// Alarm 0: the land block's picture, then the features of every row whose
// picture the block shows, in row order (a picture may have two rows).
void PlaceFeatures(CInstance* self, CInstance* other, int landPicture,
                   std::initializer_list<PictureFeatures> rows)
{
    if (landPicture != kNoLandPicture && CompareReals(Real(Var(self, land)), 1) == 0)
        Set(self, sprite_index, landPicture);
    for (const PictureFeatures& row : rows)
        if (CompareReals(Real(Get(self, sprite_index)), row.picture) == 0) row.place(self, other);
}

} // namespace

// Volcanic worlds.

void qbl_Object_oWVolcanic_Create_0(CInstance* self, CInstance* other)
{
    Begin(self, other,
          {res::sWP4_1, res::sWP4_2, res::sWP4_3, res::sWP4_4, res::sWP4_5, res::sWP4_6, res::sWP4_7,
           res::sWP4_8, res::sWP4_1, res::sWP4_1, res::sWP4_6, res::sWP4_6, res::sWP4_6},
          Greying::Greys);
}

void qbl_Object_oWVolcanic_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceFeatures(
        self, other, res::sWP4_1,
        {{res::sWP4_1,
          [](CInstance* s, CInstance* o)
          {
              Run(res::SpawnClusterLocation, s, o, 1, 0, 2, 1, 22, 1.2, 1, 0.25, 1, 6, 1, res::oVolcano);
              Run(res::SpawnClusterLocation, s, o, 1, 1, 1, 1, 28, 0.7, 1, 0.2, 1, 6, 1, res::oVolcanoDist);
          }},
         {res::sWP4_3,
          [](CInstance* s, CInstance* o) { Run(res::SpawnFixed, s, o, 0.4, 1, 0, res::oVolcano); }},
         {res::sWP4_5,
          [](CInstance* s, CInstance* o) { Run(res::SpawnFixed, s, o, 0.35, 1, 0, res::oVolcano); }}});
}

void qbl_Object_oWVolcanic_Alarm_1(CInstance* self, CInstance* other)
{
    Greying_Check(self, other, GatheredState::PassedOn);
}

// Glacial worlds.

void qbl_Object_oWGlacial_Create_0(CInstance* self, CInstance* other)
{
    Begin(self, other,
          {res::sPGlacial_1, res::sPGlacial_2, res::sPGlacial_3, res::sPGlacial_4, res::sPGlacial_5,
           res::sPGlacial_6, res::sPGlacial_7, res::sPGlacial_8, res::sPGlacial_1, res::sPGlacial_1,
           res::sPGlacial_6, res::sPGlacial_6, res::sPGlacial_6},
          Greying::Greys);
}

void qbl_Object_oWGlacial_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceFeatures(
        self, other, res::sPGlacial_1,
        {{res::sPGlacial_1,
          [](CInstance* s, CInstance* o)
          {
              Run(res::SpawnClusterLocation, s, o, 1, 0, 2, 0, 35, 0.5, 1, 0.25, 1, 6, 1, res::oSnowDune);
              Run(res::SpawnClusterLocation, s, o, 1, 1, 1, 2, 25, 0.55, 1, 0.2, 1, 6, 1, res::oGlacierDist);
          }},
         {res::sPGlacial_3,
          [](CInstance* s, CInstance* o) { Run(res::SpawnFixed, s, o, 0.25, 1, 0, res::oSnowDune); }},
         {res::sPGlacial_5,
          [](CInstance* s, CInstance* o) { Run(res::SpawnFixed, s, o, 0.15, 1, 0, res::oSnowDune); }},
         {res::sPGlacial_6, [](CInstance* s, CInstance* o)
          { Run(res::SpawnClusterLocation, s, o, 1, 1, 1, 1, 22, 0.5, 1, 0.35, 1, 6, 1, res::oGlacier); }},
         {res::sPGlacial_7,
          [](CInstance* s, CInstance* o) { Run(res::SpawnFixed, s, o, 0.35, 1, 0, res::oGlacier); }}});
}

void qbl_Object_oWGlacial_Alarm_1(CInstance* self, CInstance* other)
{
    Greying_Check(self, other, GatheredState::PassedOn);
}

// Bog worlds: the living bog places nothing, the bald bog its piles.

void qbl_Object_oWBog_Create_0(CInstance* self, CInstance* other)
{
    Begin(self, other,
          {res::sPlanetBog1, res::sPlanetBog2, res::sPlanetBog3, res::sPlanetBog4, res::sPlanetBog5,
           res::sPlanetBog6, res::sPlanetBog7, res::sPlanetBog8, res::sPlanetBog1, res::sPlanetBog6,
           res::sPlanetBog6},
          Greying::Greys);
}

void qbl_Object_oWBog_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceFeatures(self, other, res::sPlanetBog1, {});
}

void qbl_Object_oWBog_Alarm_1(CInstance* self, CInstance* other)
{
    Greying_Check(self, other, GatheredState::Watched);
}

void qbl_Object_oWBog2_Create_0(CInstance* self, CInstance* other)
{
    Begin(self, other,
          {res::sPlanetBog1, res::sPlanetBog2, res::sPlanetBog3, res::sPlanetBog4, res::sPlanetBog5,
           res::sPlanetBog6, res::sPlanetBog7, res::sPlanetBog8, res::sPlanetBog1, res::sPlanetBog6,
           res::sPlanetBog6},
          Greying::None);
}

void qbl_Object_oWBog2_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceFeatures(
        self, other, res::sPlanetBog1,
        {{res::sPlanetBog1,
          [](CInstance* s, CInstance* o)
          {
              Run(res::SpawnClusterLocation, s, o, 1, 0, 2, 0, 38, 0.5, 1, 0.15, 0, 4, 1, res::oPile);
              Run(res::SpawnClusterLocation, s, o, 1, 1, 2, 1, 22, 0.3, 1, 0.1, 0, 4, 1, res::oPileDist);
          }},
         {res::sPlanetBog3,
          [](CInstance* s, CInstance* o) { Run(res::SpawnFixed, s, o, 0.26, 1, 0, res::oPile); }},
         {res::sPlanetBog5,
          [](CInstance* s, CInstance* o)
          {
              Run(res::SpawnFixed, s, o, 0.21, 1, 0, res::oPile);
              Run(res::SpawnFixed, s, o, 0.25, 1, 45, res::oPile);
          }},
         {res::sPlanetBog2,
          [](CInstance* s, CInstance* o)
          {
              Run(res::SpawnFixed, s, o, 0.26, 1, 45, res::oPile);
              Run(res::SpawnFixed, s, o, 0.22, 1, 38, res::oPile);
          }},
         {res::sPlanetBog4, [](CInstance* s, CInstance* o)
          {
              Run(res::SpawnFixed, s, o, 0.26, 1, 45, res::oPile);
              Run(res::SpawnFixed, s, o, 0.22, 1, 42, res::oPile);
          }}});
}

// Tropical worlds.

void qbl_Object_oWP1_Create_0(CInstance* self, CInstance* other)
{
    Begin(self, other,
          {res::sPlanetTropical1, res::sPlanetTropical2, res::sPlanetTropical3, res::sPlanetTropical4,
           res::sPlanetTropical5, res::sPlanetTropical6, res::sPlanetTropical7, res::sPlanetTropical8,
           res::sPlanetTropical1, res::sPlanetTropical1, res::sPlanetTropical6, res::sPlanetTropical6,
           res::sPlanetTropical6},
          Greying::Greys);
}

void qbl_Object_oWP1_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceFeatures(self, other, res::sPlanetTropical1,
                  {{res::sPlanetTropical1,
                    [](CInstance* s, CInstance* o)
                    {
                        Run(res::SpawnClusterLocation, s, o, 1, 0, 1, 1, 25, 0.75, 1, 0.25, 1, 6, 1,
                            res::oTropicalVolcano);
                        Run(res::SpawnClusterLocation, s, o, 1, 0, 3, 2, 25, 0.5, 1, 0.15, 1, 6, 1,
                            res::oTropicalTree);
                        Run(res::SpawnClusterLocation, s, o, 1, 0, 1, 1, 25, 0.45, 1, 0.15, 1, 6, 1,
                            res::oTropicalVolcanoDist);
                    }},
                   {res::sPlanetTropical3, [](CInstance* s, CInstance* o)
                    { Run(res::SpawnFixed, s, o, 0.28, 1, 0, res::oTropicalTree); }},
                   {res::sPlanetTropical5,
                    [](CInstance* s, CInstance* o)
                    {
                        Run(res::SpawnFixed, s, o, 0.17, 1, 0, res::oTropicalTree);
                        Run(res::SpawnFixed, s, o, 0.1, 1, 45, res::oTropicalTree);
                    }},
                   {res::sPlanetTropical2,
                    [](CInstance* s, CInstance* o)
                    {
                        Run(res::SpawnFixed, s, o, 0.22, 1, 45, res::oTropicalTree);
                        Run(res::SpawnFixed, s, o, 0.15, 1, 38, res::oTropicalTree);
                    }},
                   {res::sPlanetTropical4, [](CInstance* s, CInstance* o)
                    {
                        Run(res::SpawnFixed, s, o, 0.2, 1, 45, res::oTropicalTree);
                        Run(res::SpawnFixed, s, o, 0.15, 1, 42, res::oTropicalTree);
                    }}});
}

void qbl_Object_oWP1_Alarm_1(CInstance* self, CInstance* other)
{
    Greying_Check(self, other, GatheredState::PassedOn);
}

// Ocean worlds: picture 2 has two rows, a sea pillar and then two cliffs.

void qbl_Object_oWP2_Create_0(CInstance* self, CInstance* other)
{
    Begin(self, other,
          {res::sWP2_1, res::sWP2_2, res::sWP2_3, res::sWP2_4, res::sWP2_5, res::sWP2_6, res::sWP2_7,
           res::sWP2_8, res::sWP2_6, res::sWP2_6, res::sWP2_6, res::sWP2_6, res::sWP2_6},
          Greying::Greys);
}

void qbl_Object_oWP2_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceFeatures(
        self, other, res::sWP2_1,
        {{res::sWP2_1, [](CInstance* s, CInstance* o)
          { Run(res::SpawnClusterLocation, s, o, 1, 1, 2, 1, 25, 0.5, 1, 0.125, 0, 4, 1, res::oCliff); }},
         {res::sWP2_6, [](CInstance* s, CInstance* o)
          { Run(res::SpawnClusterLocation, s, o, 1, 0, 1, 1, 40, 0.7, 1, 0.25, 0, 4, 1, res::oSeaPillar); }},
         {res::sWP2_7,
          [](CInstance* s, CInstance* o) { Run(res::SpawnFixed, s, o, 0.65, 1, 0, res::oSeaPillar); }},
         {res::sWP2_2,
          [](CInstance* s, CInstance* o) { Run(res::SpawnFixed, s, o, 0.55, 1, 0, res::oSeaPillar); }},
         {res::sWP2_3,
          [](CInstance* s, CInstance* o) { Run(res::SpawnFixed, s, o, 0.45, 1, 0, res::oCliff); }},
         {res::sWP2_5,
          [](CInstance* s, CInstance* o)
          {
              Run(res::SpawnFixed, s, o, 0.45, 1, 0, res::oCliff);
              Run(res::SpawnFixed, s, o, 0.4, 1, 45, res::oCliff);
          }},
         {res::sWP2_2, [](CInstance* s, CInstance* o)
          {
              Run(res::SpawnFixed, s, o, 0.45, 1, 45, res::oCliff);
              Run(res::SpawnFixed, s, o, 0.4, 1, 38, res::oCliff);
          }}});
}

void qbl_Object_oWP2_Alarm_1(CInstance* self, CInstance* other)
{
    Greying_Check(self, other, GatheredState::PassedOn);
}

// Brown and garnet worlds keep their random picture on every block.

void qbl_Object_oWP3_Create_0(CInstance* self, CInstance* other)
{
    Begin(self, other,
          {res::sWP3_1, res::sWP3_2, res::sWP3_3, res::sWP3_4, res::sWP3_5, res::sWP3_6, res::sWP3_7,
           res::sWP3_8, res::sWP3_1, res::sWP3_1, res::sWP3_1, res::sWP3_8, res::sWP3_8},
          Greying::None);
}

void qbl_Object_oWP3_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceFeatures(self, other, kNoLandPicture,
                  {{res::sWP3_1,
                    [](CInstance* s, CInstance* o)
                    {
                        Run(res::SpawnClusterLocation, s, o, 1, 0, 2, 0, 20, 0.45, 1, 0.2, 0, 4, 1,
                            res::oBrownRock);
                        Run(res::SpawnClusterLocation, s, o, 1, 0, 1, 1, 10, 0.35, 1, 0.15, 0, 4, 1,
                            res::oBrownRockDist);
                    }},
                   {res::sWP3_2,
                    [](CInstance* s, CInstance* o)
                    {
                        Run(res::SpawnFixed, s, o, 0.35, 1, 25, res::oBrownRock);
                        Run(res::SpawnFixed, s, o, 0.35, 1, -25, res::oBrownRock);
                    }},
                   {res::sWP3_4, [](CInstance* s, CInstance* o)
                    { Run(res::SpawnFixed, s, o, 0.45, 1, 0, res::oBrownRock); }}});
}

void qbl_Object_oWP5_Create_0(CInstance* self, CInstance* other)
{
    Begin(self, other,
          {res::sWP5_1, res::sWP5_2, res::sWP5_3, res::sWP5_4, res::sWP5_5, res::sWP5_6, res::sWP5_7,
           res::sWP5_8, res::sWP5_1, res::sWP5_1, res::sWP5_8, res::sWP5_8, res::sWP5_8},
          Greying::None);
}

void qbl_Object_oWP5_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceFeatures(self, other, kNoLandPicture,
                  {{res::sWP5_1,
                    [](CInstance* s, CInstance* o)
                    {
                        Run(res::SpawnClusterLocation, s, o, 1, 1, 1, 1, 18, 0.55, 1, 0.2, 0, 4, 1,
                            res::oGarnetRock);
                        Run(res::SpawnClusterLocation, s, o, 1, 0, 1, 1, 13, 0.42, 1, 0.15, 0, 4, 1,
                            res::oGarnetRockDist);
                    }},
                   {res::sWP5_2,
                    [](CInstance* s, CInstance* o)
                    {
                        Run(res::SpawnFixed, s, o, 0.28, 1, 18, res::oGarnetRock);
                        Run(res::SpawnFixed, s, o, 0.28, 1, -18, res::oGarnetRock);
                    }},
                   {res::sWP5_4, [](CInstance* s, CInstance* o)
                    { Run(res::SpawnFixed, s, o, 0.45, 1, 1, res::oGarnetRock); }}});
}

// Deep-blue worlds.

void qbl_Object_oWP6_Create_0(CInstance* self, CInstance* other)
{
    Begin(self, other,
          {res::sWP6_1, res::sWP6_2, res::sWP6_3, res::sWP6_4, res::sWP6_5, res::sWP6_6, res::sWP6_7,
           res::sWP6_8, res::sWP6_1, res::sWP6_1, res::sWP6_8, res::sWP6_8, res::sWP6_8},
          Greying::None);
}

void qbl_Object_oWP6_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceFeatures(
        self, other, res::sWP6_1,
        {{res::sWP6_1,
          [](CInstance* s, CInstance* o)
          {
              Run(res::SpawnClusterLocation, s, o, 1, 1, 1, 1, 26, 0.5, 1, 0.25, 0, 4, 1, res::oBlueRock);
              Run(res::SpawnClusterLocation, s, o, 1, 1, 2, 0, 18, 0.3, 1, 0.15, 0, 4, 1, res::oBlueRockDist);
          }},
         {res::sWP6_3,
          [](CInstance* s, CInstance* o) { Run(res::SpawnFixed, s, o, 0.26, 1, 0, res::oBlueRock); }},
         {res::sWP6_5,
          [](CInstance* s, CInstance* o)
          {
              Run(res::SpawnFixed, s, o, 0.21, 1, 0, res::oBlueRock);
              Run(res::SpawnFixed, s, o, 0.25, 1, 45, res::oBlueRock);
          }},
         {res::sWP6_2,
          [](CInstance* s, CInstance* o)
          {
              Run(res::SpawnFixed, s, o, 0.26, 1, 45, res::oBlueRock);
              Run(res::SpawnFixed, s, o, 0.22, 1, 38, res::oBlueRock);
          }},
         {res::sWP6_4, [](CInstance* s, CInstance* o)
          {
              Run(res::SpawnFixed, s, o, 0.26, 1, 45, res::oBlueRock);
              Run(res::SpawnFixed, s, o, 0.22, 1, 42, res::oBlueRock);
          }}});
}

// Forest-water worlds.

void qbl_Object_oWP7_Create_0(CInstance* self, CInstance* other)
{
    Begin(self, other,
          {res::sWP7_1, res::sWP7_2, res::sWP7_3, res::sWP7_4, res::sWP7_5, res::sWP7_6, res::sWP7_7,
           res::sWP7_8, res::sWP7_1, res::sWP7_1, res::sWP7_6, res::sWP7_6, res::sWP7_6},
          Greying::None);
}

void qbl_Object_oWP7_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceFeatures(self, other, res::sWP7_1,
                  {{res::sWP7_1,
                    [](CInstance* s, CInstance* o)
                    {
                        Run(res::SpawnClusterLocation, s, o, 1, 1, 0, 3, 20, 0.48, 1, 0.35, 1, 6, 1,
                            res::oForestMountain2);
                        Run(res::SpawnClusterLocation, s, o, 1, 1, 1, 1, 18, 0.32, 1, 0.2, 1, 6, 1,
                            res::oForestMountainDist2);
                    }},
                   {res::sWP7_3, [](CInstance* s, CInstance* o)
                    { Run(res::SpawnFixed, s, o, 0.18, 1, 0, res::oForestMountain2); }},
                   {res::sWP7_5, [](CInstance* s, CInstance* o)
                    { Run(res::SpawnFixed, s, o, 0.15, 1, 0, res::oForestMountain2); }}});
}
