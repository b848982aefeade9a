// What the player sees of Planet X (self, its body): plain ground in two
// quarters, a lake and an ocean in the others, the water a little inside
// the land, and an atmosphere that never thins.

#include "game/worldgen/WaterPlanetLayers.h"

namespace
{

struct PlanetXQuarter
{
    int object;
    DiscQuarter quarter;
};

constexpr PlanetXQuarter kLandQuarters[] = {{res::oPlanetX, {-1, 1, 135}},
                                            {res::oPlanetXLake, {1, 1, 45}},
                                            {res::oPlanetX, {1, -1, 225}},
                                            {res::oPlanetXOcean, {-1, -1, 315}}};

constexpr double kWaterInsideLand = 0.95;

} // namespace

ScriptValue* qbl_Script_PlanetArtWaterX(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                        ScriptValue** args)
{
    for (const PlanetXQuarter& land : kLandQuarters)
        CreateLandBlock(self, other, land.object, land.quarter, LandResource::PlanetX);
    CreateWaterBlocks(self, other, Int(Argument(argc, args, 1)), kWaterInsideLand);
    CreateAtmosphere(self, other, Int(Argument(argc, args, 0)));
    return &result;
}
