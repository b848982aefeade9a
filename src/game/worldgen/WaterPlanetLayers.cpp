#include "game/worldgen/WaterPlanetLayers.h"

#include "core/WithIterator.h"

namespace
{

const GameVar planet = InstanceVar("planet");
const GameVar center = InstanceVar("center");
const GameVar fuel = InstanceVar("fuel");
const GameVar hull = InstanceVar("hull");
const GameVar oxygen = InstanceVar("oxygen");
const GameVar resource = InstanceVar("resource");
const GameVar rot = InstanceVar("rot");
const GameVar planetsize = InstanceVar("planetsize");
const GameVar planetscale = InstanceVar("planetscale");
const GameVar planetsprite = InstanceVar("planetsprite");
const GameVar quantity = InstanceVar("quantity");
const GameVar sizex = InstanceVar("sizex");
const GameVar sizey = InstanceVar("sizey");
const GameVar scale = InstanceVar("scale");
const GameVar atmoscale = InstanceVar("atmoscale");

const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& idVar = BuiltInVar("id");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");

constexpr double kFullStock = 100;
constexpr double kPlanetXResource = -1;

constexpr DiscQuarter kWaterQuarters[] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};

int CreateAtBody(CInstance* self, CInstance* other, int object)
{
    return Int(Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), object));
}

void SetMirroredScale(CInstance* layer, const DiscQuarter& quarter, double scaleOfBody)
{
    Set(layer, image_xscale, quarter.xSign * scaleOfBody);
    Set(layer, image_yscale, quarter.ySign * scaleOfBody);
}

} // namespace

int CreateLandBlock(CInstance* self, CInstance* other, int object, const DiscQuarter& quarter,
                    LandResource landResource)
{
    const int block = CreateAtBody(self, other, object);
    WithInstances(self, other, block,
                  [&]
                  {
                      SetMirroredScale(self, quarter, Real(Var(other, planetscale)));
                      Var(self, center) = ScriptValue::Real(quarter.center);
                      for (GameVar copied : {fuel, hull, oxygen})
                          Var(self, copied) = Var(other, copied);
                      Var(self, resource) = landResource == LandResource::FromBody
                                                ? ScriptValue(Var(other, resource))
                                                : ScriptValue::Real(kPlanetXResource);
                      for (GameVar copied : {rot, planetsize, planetscale, planetsprite})
                          Var(self, copied) = Var(other, copied);
                      Var(self, quantity) = ScriptValue::Real(kFullStock);
                  });
    SetOf(block, planet, Get(self, idVar));
    return block;
}

void CreateWaterBlocks(CInstance* self, CInstance* other, int object, double scaleFactor)
{
    for (const DiscQuarter& quarter : kWaterQuarters)
    {
        const int block = CreateAtBody(self, other, object);
        WithInstances(self, other, block,
                      [&]
                      {
                          SetMirroredScale(self, quarter, scaleFactor * Real(Var(other, planetscale)));
                          Var(self, sizex) = Get(self, image_xscale);
                          Var(self, sizey) = Get(self, image_yscale);
                          Var(self, scale) = ScriptValue::Real(1);
                      });
        SetOf(block, planet, Get(self, idVar));
    }
}

int CreateAtmosphere(CInstance* self, CInstance* other, int object)
{
    const int atmosphere = CreateAtBody(self, other, object);
    WithInstances(self, other, atmosphere,
                  [&]
                  {
                      Set(self, image_xscale, Var(other, atmoscale));
                      Set(self, image_yscale, Var(other, atmoscale));
                  });
    return atmosphere;
}
