/*
 * Builds a water planet's layers as instances at the body's position, then sets each one up inside
 * WithInstances. Within those blocks self is the new layer and other is the body, so values flow
 * from other to self; after them self is the body again.
 */
#include "game/worldgen/WaterPlanetLayers.h"

#include "core/WithIterator.h"

namespace
{
constexpr double kFullStock = 100;
constexpr double kPlanetXResource = -1;

// The centers stay 0 because CreateWaterBlocks reads only the signs.
constexpr DiscQuarter kWaterQuarters[] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};

int CreateAtBody(CInstance* self, CInstance* other, int object)
{
    return Int(Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), object));
}

// A negative scale flips the sprite about its origin, so one quarter image serves all four: signs
// -1, 1 at scale 2 give -2, 2.
void SetMirroredScale(CInstance* layer, const DiscQuarter& quarter, double scaleOfBody)
{
    Set(layer, builtin::image_xscale, quarter.xSign * scaleOfBody);
    Set(layer, builtin::image_yscale, quarter.ySign * scaleOfBody);
}

} // namespace

int CreateLandBlock(CInstance* self, CInstance* other, int object, const DiscQuarter& quarter,
                    LandResource landResource)
{
    const int block = CreateAtBody(self, other, object);
    WithInstances(self, other, block,
                  [&]
                  {
                      SetMirroredScale(self, quarter, Real(Var(other, var::planetscale)));
                      Var(self, var::center) = ScriptValue::Real(quarter.center);
                      // The body's fields are read here once, so they must be set before the call.
                      for (GameVar copied : {var::fuel, var::hull, var::oxygen})
                          Var(self, copied) = Var(other, copied);
                      Var(self, var::resource) = landResource == LandResource::FromBody
                                                     ? ScriptValue(Var(other, var::resource))
                                                     : ScriptValue::Real(kPlanetXResource);
                      for (GameVar copied : {var::rot, var::planetsize, var::planetscale, var::planetsprite})
                          Var(self, copied) = Var(other, copied);
                      Var(self, var::quantity) = ScriptValue::Real(kFullStock);
                  });
    // Outside the block self is the body again, so the id stored is the body's, linking the land
    // back to it.
    SetOf(block, var::planet, Get(self, builtin::id));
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
                          SetMirroredScale(self, quarter, scaleFactor * Real(Var(other, var::planetscale)));
                          // Read back after the scale is set, so the base size keeps its mirror
                          // sign; with a growth factor of 1, size times growth gives the same
                          // scale again.
                          Var(self, var::sizex) = Get(self, builtin::image_xscale);
                          Var(self, var::sizey) = Get(self, builtin::image_yscale);
                          Var(self, var::scale) = ScriptValue::Real(1);
                      });
        SetOf(block, var::planet, Get(self, builtin::id));
    }
}

int CreateAtmosphere(CInstance* self, CInstance* other, int object)
{
    const int atmosphere = CreateAtBody(self, other, object);
    WithInstances(self, other, atmosphere,
                  [&]
                  {
                      // One scale serves both axes with no mirroring, and unlike the blocks this
                      // layer gets no link to the body.
                      Set(self, builtin::image_xscale, Var(other, var::atmoscale));
                      Set(self, builtin::image_yscale, Var(other, var::atmoscale));
                  });
    return atmosphere;
}
