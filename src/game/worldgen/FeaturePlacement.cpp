#include "game/worldgen/FeaturePlacement.h"

#include "core/WithIterator.h"
#include "game/worldgen/RealCompare.h"

namespace
{

const GameVar basesize = InstanceVar("basesize");
const GameVar dirbase = InstanceVar("dirbase");
const GameVar sizemod = InstanceVar("sizemod");
const GameVar finalsize = InstanceVar("finalsize");
const GameVar repeated = InstanceVar("repeated");
const GameVar featureCounter = InstanceVar("i");
const GameVar dist = InstanceVar("dist");
const GameVar planetscale = InstanceVar("planetscale");
const GameVar planetsprite = InstanceVar("planetsprite");
const GameVar sizex = InstanceVar("sizex");
const GameVar sizey = InstanceVar("sizey");
const GameVar scale = InstanceVar("scale");
const GameVar planet = InstanceVar("planet");
const GameVar center = InstanceVar("center");
const GameVar collected = InstanceVar("collected");
const GameVar lastFeature = InstanceVar("var2");

const FunctionNameRecord& random_real = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");
const FunctionNameRecord& place_meeting = BuiltIn("place_meeting");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& object_is_ancestor = BuiltIn("object_is_ancestor");

const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& idVar = BuiltInVar("id");
const VariableNameRecord& object_index = BuiltInVar("object_index");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");

double Arg(int argc, ScriptValue** args, int k)
{
    return Real(Argument(argc, args, k));
}

double Random(CInstance* self, CInstance* other, double n)
{
    return Real(Call(random_real, self, other, n));
}

double IRandom(CInstance* self, CInstance* other, double n)
{
    return Real(Call(irandom, self, other, n));
}

// A `repeat` count: cut towards zero, nothing for 0 or less.
int RepeatCount(double n)
{
    return n > 0 ? static_cast<int>(n) : 0;
}

int CreateAtHost(CInstance* host, CInstance* other, double object)
{
    return Int(Call(instance_create, host, other, Get(host, xVar), Get(host, yVar), object));
}

// The feature's base scale: image_xscale as given but not below `floor`,
// copied to image_yscale, sizex and sizey; then its growth factor.
void SetBaseScale(CInstance* feature, double size, double floor, double growth)
{
    Set(feature, image_xscale, size);
    if (CompareReals(Real(Get(feature, image_xscale)), floor) < 0) Set(feature, image_xscale, floor);
    Set(feature, image_yscale, Get(feature, image_xscale));
    Var(feature, sizex) = Get(feature, image_xscale);
    Var(feature, sizey) = Get(feature, image_yscale);
    Var(feature, scale) = ScriptValue::Real(growth);
}

void ArmFirstPlacement(CInstance* feature, CInstance* other, int alarmNumber)
{
    Set(feature, alarm, IRandom(feature, other, 4) + 5, alarmNumber);
}

// A Planet X feature starts uncollected and with its first collection check
// armed; without that check it would never be marked and would stay hidden.
void StartUncollected(CInstance* feature, CInstance* other)
{
    Var(feature, collected) = ScriptValue::Real(0);
    ArmFirstPlacement(feature, other, 1);
}

bool IsPlanetXFeature(CInstance* feature, CInstance* other)
{
    return Truth(Call(object_is_ancestor, feature, other, Get(feature, object_index), res::oResourceX));
}

double SurfaceRadius(CInstance* host)
{
    return Real(Var(host, planetscale)) * Real(Var(host, planetsprite));
}

double ClusterBearingOf(CInstance* host, CInstance* other, int argc, ScriptValue** args,
                        ClusterBearing bearing)
{
    switch (bearing)
    {
    case ClusterBearing::NearHostCenter:
        return Real(Var(host, center)) - 11.25 + Random(host, other, 22.5);
    case ClusterBearing::Given:
        return Arg(argc, args, 12);
    case ClusterBearing::Anywhere:
        break;
    }
    return Random(host, other, 360);
}

// One feature of a cluster, with self the feature and other the host.
void ShapeClusterFeature(CInstance* self, CInstance* other, int argc, ScriptValue** args)
{
    const double fanStep = Arg(argc, args, 4);
    const double index = Real(Var(other, featureCounter));
    Var(self, dirbase) =
        ScriptValue::Real(Real(Var(other, dirbase)) + index * (Random(self, other, 2 * fanStep) - fanStep));
    Var(self, finalsize) = ScriptValue::Real(1 - Arg(argc, args, 7));
    Var(self, sizemod) = Var(other, sizemod);
    if (CompareReals(Arg(argc, args, 6), 1) == 0)
        Var(self, sizemod) =
            ScriptValue::Real((index + 1) * (Real(Var(self, finalsize)) / Real(Var(other, repeated))));
    const double bearing = Real(Var(self, dirbase));
    Set(self, image_angle, bearing);
    Var(self, dist) = ScriptValue::Real(SurfaceRadius(other));
    const double radius = Real(Var(self, dist));
    Set(self, xVar, Real(Get(self, xVar)) + Real(Call(lengthdir_x, self, other, radius, bearing)));
    Set(self, yVar, Real(Get(self, yVar)) + Real(Call(lengthdir_y, self, other, radius, bearing)));

    const double base = Real(Var(other, basesize));
    double size = base;
    if (CompareReals(Arg(argc, args, 8), 1) == 0)
    {
        const double spread = base / Arg(argc, args, 9);
        size = (base + Random(self, other, 2 * spread) - spread) * Real(Var(self, sizemod));
    }
    SetBaseScale(self, size, Arg(argc, args, 5) / 2.5, Arg(argc, args, 10));
    if (IsPlanetXFeature(self, other)) StartUncollected(self, other);
    ArmFirstPlacement(self, other, 0);
}

// Moves a feature standing at the host's position onto the rim along its
// `direction`.
void StepOutAlongDirection(CInstance* feature, CInstance* host)
{
    Var(feature, dist) = ScriptValue::Real(SurfaceRadius(host));
    const double radius = Real(Var(feature, dist));
    const double bearing = Real(Get(feature, direction));
    Set(feature, xVar, Real(Get(feature, xVar)) + Real(Call(lengthdir_x, feature, host, radius, bearing)));
    Set(feature, yVar, Real(Get(feature, yVar)) + Real(Call(lengthdir_y, feature, host, radius, bearing)));
}

} // namespace

void PlaceClusters(CInstance* self, CInstance* other, int argc, ScriptValue** args, ClusterBearing bearing)
{
    CInstance* host = self;
    Var(host, basesize) = Argument(argc, args, 5);
    const int clusters = RepeatCount(Arg(argc, args, 0) + IRandom(self, other, Arg(argc, args, 1)));
    for (int cluster = 0; cluster < clusters; ++cluster)
    {
        Var(host, dirbase) = ScriptValue::Real(ClusterBearingOf(host, other, argc, args, bearing));
        Var(host, sizemod) = ScriptValue::Real(1);
        Var(host, repeated) =
            ScriptValue::Real(Arg(argc, args, 2) + IRandom(self, other, Arg(argc, args, 3)));
        for (Var(host, featureCounter) = ScriptValue::Real(0);
             CompareReals(Real(Var(host, featureCounter)), Real(Var(host, repeated))) < 0;
             Var(host, featureCounter) = ScriptValue::Real(Real(Var(host, featureCounter)) + 1))
        {
            const int feature = CreateAtHost(host, other, Arg(argc, args, 11));
            WithInstances(self, other, feature, [&] { ShapeClusterFeature(self, other, argc, args); });
            SetOf(feature, planet, Get(host, idVar));
        }
    }
}

void PlaceFixed(CInstance* self, CInstance* other, int argc, ScriptValue** args, FixedBearing bearing)
{
    CInstance* host = self;
    const int feature = CreateAtHost(host, other, Arg(argc, args, 3));
    WithInstances(self, other, feature,
                  [&]
                  {
                      const double size = Arg(argc, args, 0);
                      Var(self, basesize) = ScriptValue::Real(size);
                      const double offset =
                          bearing == FixedBearing::FromHostCenter ? Real(Var(other, center)) : 0;
                      Var(self, dirbase) = ScriptValue::Real(offset + Arg(argc, args, 2));
                      Set(self, direction, Var(self, dirbase));
                      Set(self, image_angle, Get(self, direction));
                      StepOutAlongDirection(self, other);
                      SetBaseScale(self, size, size, Arg(argc, args, 1));
                      if (bearing == FixedBearing::Absolute) StartUncollected(self, other);
                      ArmFirstPlacement(self, other, 0);
                  });
    SetOf(feature, planet, Get(host, idVar));
}

void PlaceScattered(CInstance* self, CInstance* other, int argc, ScriptValue** args)
{
    CInstance* host = self;
    const double object = Arg(argc, args, 6);
    const int count = RepeatCount(Arg(argc, args, 0) + IRandom(self, other, Arg(argc, args, 1)));
    for (int n = 0; n < count; ++n)
    {
        Var(host, lastFeature) = ScriptValue::Real(CreateAtHost(host, other, object));
        const int feature = Int(Var(host, lastFeature));
        SetOf(feature, planet, Get(host, idVar));
        WithInstances(self, other, feature,
                      [&]
                      {
                          const double base = Arg(argc, args, 2);
                          Var(self, basesize) = ScriptValue::Real(base);
                          Var(self, dirbase) = ScriptValue::Real(Random(self, other, 360));
                          Set(self, direction, Var(self, dirbase));
                          Set(self, image_angle, Get(self, direction));
                          StepOutAlongDirection(self, other);
                          double size = base;
                          if (CompareReals(Arg(argc, args, 3), 1) == 0)
                          {
                              const double spread = base / Arg(argc, args, 4);
                              size = base + Random(self, other, 2 * spread) - spread;
                          }
                          SetBaseScale(self, size, base * 0.5, Arg(argc, args, 5));
                          ArmFirstPlacement(self, other, 0);
                          const double radius = Real(Var(self, dist));
                          const double bearing = Real(Get(self, direction));
                          const double outerX =
                              Real(Get(self, xVar)) + Real(Call(lengthdir_x, self, other, radius, bearing));
                          const double outerY =
                              Real(Get(self, yVar)) + Real(Call(lengthdir_y, self, other, radius, bearing));
                          if (Truth(Call(place_meeting, self, other, outerX, outerY, object)))
                              Call(instance_destroy, self, other);
                      });
    }
}
