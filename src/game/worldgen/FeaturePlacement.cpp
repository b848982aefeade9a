/*
 * Puts surface features on the rim of a host by creating each one at the host's position and then
 * pushing it outwards by the surface radius along a bearing. The three entry points take their
 * numbers from a positional argument list and shape the new feature inside WithInstances, where
 * self becomes the feature and other the host. The cluster path keeps its running state (i,
 * repeated, dirbase, sizemod, basesize) in variables on the host, and the shaping step reads it
 * back through other. Each feature gets a base scale, a growth factor, a link to its host in
 * planet and an armed alarm 0.
 */
#include "game/worldgen/FeaturePlacement.h"

#include "core/WithIterator.h"
#include "game/worldgen/RealCompare.h"

namespace
{
double Arg(int argc, ScriptValue** args, int k)
{
    return Real(Argument(argc, args, k));
}

double Random(CInstance* self, CInstance* other, double n)
{
    return Real(Call(fn::random, self, other, n));
}

// The upper bound is included: irandom(4) yields 0, 1, 2, 3 or 4, so a count of "a + irandom(b)"
// runs from a to a + b.
double IRandom(CInstance* self, CInstance* other, double n)
{
    return Real(Call(fn::irandom, self, other, n));
}

// A `repeat` count: cut towards zero, nothing for 0 or less.
int RepeatCount(double n)
{
    return n > 0 ? static_cast<int>(n) : 0;
}

// Starting at the host's own x and y matters, because the later steps add the radius offset to the
// feature's current position instead of setting it outright.
int CreateAtHost(CInstance* host, CInstance* other, double object)
{
    return Int(Call(fn::instance_create, host, other, Get(host, builtin::x), Get(host, builtin::y), object));
}

// The feature's base scale: image_xscale as given but not below `floor`,
// copied to image_yscale, sizex and sizey; then its growth factor.
void SetBaseScale(CInstance* feature, double size, double floor, double growth)
{
    Set(feature, builtin::image_xscale, size);
    if (CompareReals(Real(Get(feature, builtin::image_xscale)), floor) < 0)
        Set(feature, builtin::image_xscale, floor);
    Set(feature, builtin::image_yscale, Get(feature, builtin::image_xscale));
    Var(feature, var::sizex) = Get(feature, builtin::image_xscale);
    Var(feature, var::sizey) = Get(feature, builtin::image_yscale);
    Var(feature, var::scale) = ScriptValue::Real(growth);
}

// The delay is 5 to 9 steps, drawn separately for each call, so features created together do not
// all fire in the same step.
void ArmFirstPlacement(CInstance* feature, CInstance* other, int alarmNumber)
{
    Set(feature, builtin::alarm, IRandom(feature, other, 4) + 5, alarmNumber);
}

// A Planet X feature starts uncollected and with its first collection check
// armed; without that check it would never be marked and would stay hidden.
void StartUncollected(CInstance* feature, CInstance* other)
{
    Var(feature, var::collected) = ScriptValue::Real(0);
    ArmFirstPlacement(feature, other, 1);
}

// Decided by the feature's object_index, so it holds for objects that have oResourceX above them
// at any depth of the parent chain.
bool IsPlanetXFeature(CInstance* feature, CInstance* other)
{
    return Truth(
        Call(fn::object_is_ancestor, feature, other, Get(feature, builtin::object_index), res::oResourceX));
}

// Both planetscale and planetsprite must be set on the host before anything is placed, since their
// product decides where the rim is.
double SurfaceRadius(CInstance* host)
{
    return Real(Var(host, var::planetscale)) * Real(Var(host, var::planetsprite));
}

double ClusterBearingOf(CInstance* host, CInstance* other, int argc, ScriptValue** args,
                        ClusterBearing bearing)
{
    switch (bearing)
    {
    case ClusterBearing::NearHostCenter:
        return Real(Var(host, var::center)) - 11.25 + Random(host, other, 22.5);
    case ClusterBearing::Given:
        // Every cluster of the call gets this same bearing, and the argument list must then reach
        // index 12.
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
    const double index = Real(Var(other, var::i));
    // The random swing grows with the index: feature 0 sits exactly on the cluster's bearing,
    // while with a fan step of 18 feature 3 lands up to 54 degrees to either side.
    Var(self, var::dirbase) = ScriptValue::Real(Real(Var(other, var::dirbase)) +
                                                index * (Random(self, other, 2 * fanStep) - fanStep));
    Var(self, var::finalsize) = ScriptValue::Real(1 - Arg(argc, args, 7));
    Var(self, var::sizemod) = Var(other, var::sizemod);
    // With argument 6 at 1 the sizes climb towards finalsize: for argument 7 = 0.2 and four
    // features, sizemod becomes 0.2, 0.4, 0.6 and 0.8. The divisor is above zero here, because the
    // caller's loop only runs while i is below repeated.
    if (CompareReals(Arg(argc, args, 6), 1) == 0)
        Var(self, var::sizemod) = ScriptValue::Real(
            (index + 1) * (Real(Var(self, var::finalsize)) / Real(Var(other, var::repeated))));
    const double bearing = Real(Var(self, var::dirbase));
    Set(self, builtin::image_angle, bearing);
    Var(self, var::dist) = ScriptValue::Real(SurfaceRadius(other));
    const double radius = Real(Var(self, var::dist));
    Set(self, builtin::x,
        Real(Get(self, builtin::x)) + Real(Call(fn::lengthdir_x, self, other, radius, bearing)));
    Set(self, builtin::y,
        Real(Get(self, builtin::y)) + Real(Call(fn::lengthdir_y, self, other, radius, bearing)));

    const double base = Real(Var(other, var::basesize));
    double size = base;
    // sizemod takes effect only in this branch; otherwise the size is the plain base. Argument 9
    // is a divisor, so larger values mean less variation: base 0.45 with 6 gives 0.375 to 0.525
    // before sizemod is applied.
    if (CompareReals(Arg(argc, args, 8), 1) == 0)
    {
        const double spread = base / Arg(argc, args, 9);
        size = (base + Random(self, other, 2 * spread) - spread) * Real(Var(self, var::sizemod));
    }
    // The floor keeps the small end of a tapering cluster visible: for base 0.45 it is 0.18, so a
    // first feature with sizemod 0.2, at most 0.105, is raised to 0.18.
    SetBaseScale(self, size, Arg(argc, args, 5) / 2.5, Arg(argc, args, 10));
    if (IsPlanetXFeature(self, other)) StartUncollected(self, other);
    ArmFirstPlacement(self, other, 0);
}

// Moves a feature standing at the host's position onto the rim along its
// `direction`.
void StepOutAlongDirection(CInstance* feature, CInstance* host)
{
    Var(feature, var::dist) = ScriptValue::Real(SurfaceRadius(host));
    const double radius = Real(Var(feature, var::dist));
    const double bearing = Real(Get(feature, builtin::direction));
    Set(feature, builtin::x,
        Real(Get(feature, builtin::x)) + Real(Call(fn::lengthdir_x, feature, host, radius, bearing)));
    Set(feature, builtin::y,
        Real(Get(feature, builtin::y)) + Real(Call(fn::lengthdir_y, feature, host, radius, bearing)));
}

} // namespace

// Argument 11 is the object to create. Arguments 0 and 1 give the number of clusters, 2 and 3 the
// number of features in each, and both are drawn as a minimum plus irandom of the extra.
void PlaceClusters(CInstance* self, CInstance* other, int argc, ScriptValue** args, ClusterBearing bearing)
{
    // Keeps hold of the host, because self names the feature while a WithInstances body runs.
    CInstance* host = self;
    Var(host, var::basesize) = Argument(argc, args, 5);
    const int clusters = RepeatCount(Arg(argc, args, 0) + IRandom(self, other, Arg(argc, args, 1)));
    for (int cluster = 0; cluster < clusters; ++cluster)
    {
        Var(host, var::dirbase) = ScriptValue::Real(ClusterBearingOf(host, other, argc, args, bearing));
        Var(host, var::sizemod) = ScriptValue::Real(1);
        Var(host, var::repeated) =
            ScriptValue::Real(Arg(argc, args, 2) + IRandom(self, other, Arg(argc, args, 3)));
        // The counter lives on the host, not in a local, because ShapeClusterFeature reads it
        // through other for both the fan and the taper.
        for (Var(host, var::i) = ScriptValue::Real(0);
             CompareReals(Real(Var(host, var::i)), Real(Var(host, var::repeated))) < 0;
             Var(host, var::i) = ScriptValue::Real(Real(Var(host, var::i)) + 1))
        {
            const int feature = CreateAtHost(host, other, Arg(argc, args, 11));
            WithInstances(self, other, feature, [&] { ShapeClusterFeature(self, other, argc, args); });
            SetOf(feature, var::planet, Get(host, builtin::id));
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
                      Var(self, var::basesize) = ScriptValue::Real(size);
                      const double offset =
                          bearing == FixedBearing::FromHostCenter ? Real(Var(other, var::center)) : 0;
                      Var(self, var::dirbase) = ScriptValue::Real(offset + Arg(argc, args, 2));
                      // direction has to be set before StepOutAlongDirection, which takes its
                      // bearing from there.
                      Set(self, builtin::direction, Var(self, var::dirbase));
                      Set(self, builtin::image_angle, Get(self, builtin::direction));
                      StepOutAlongDirection(self, other);
                      // Passing size as its own floor leaves the scale exactly as given, so a
                      // fixed feature has no size variation.
                      SetBaseScale(self, size, size, Arg(argc, args, 1));
                      // Here the bearing mode alone decides this, without the ancestor test that
                      // clusters use.
                      if (bearing == FixedBearing::Absolute) StartUncollected(self, other);
                      ArmFirstPlacement(self, other, 0);
                  });
    SetOf(feature, var::planet, Get(host, builtin::id));
}

void PlaceScattered(CInstance* self, CInstance* other, int argc, ScriptValue** args)
{
    CInstance* host = self;
    const double object = Arg(argc, args, 6);
    const int count = RepeatCount(Arg(argc, args, 0) + IRandom(self, other, Arg(argc, args, 1)));
    for (int n = 0; n < count; ++n)
    {
        // The id goes through var2 on the host, which still holds the last feature's id when the
        // loop is done.
        Var(host, var::var2) = ScriptValue::Real(CreateAtHost(host, other, object));
        const int feature = Int(Var(host, var::var2));
        // Linked before the block below, since that block may destroy the feature.
        SetOf(feature, var::planet, Get(host, builtin::id));
        WithInstances(self, other, feature,
                      [&]
                      {
                          const double base = Arg(argc, args, 2);
                          Var(self, var::basesize) = ScriptValue::Real(base);
                          Var(self, var::dirbase) = ScriptValue::Real(Random(self, other, 360));
                          Set(self, builtin::direction, Var(self, var::dirbase));
                          Set(self, builtin::image_angle, Get(self, builtin::direction));
                          StepOutAlongDirection(self, other);
                          double size = base;
                          if (CompareReals(Arg(argc, args, 3), 1) == 0)
                          {
                              // Base 0.25 with a divisor of 4 gives 0.1875 to 0.3125. The floor of
                              // half the base only matters for divisors below 2.
                              const double spread = base / Arg(argc, args, 4);
                              size = base + Random(self, other, 2 * spread) - spread;
                          }
                          SetBaseScale(self, size, base * 0.5, Arg(argc, args, 5));
                          ArmFirstPlacement(self, other, 0);
                          const double radius = Real(Var(self, var::dist));
                          const double bearing = Real(Get(self, builtin::direction));
                          const double outerX = Real(Get(self, builtin::x)) +
                                                Real(Call(fn::lengthdir_x, self, other, radius, bearing));
                          const double outerY = Real(Get(self, builtin::y)) +
                                                Real(Call(fn::lengthdir_y, self, other, radius, bearing));
                          // Because a feature can remove itself here, count is an upper limit on
                          // how many remain.
                          if (Truth(Call(fn::place_meeting, self, other, outerX, outerY, object)))
                              Call(fn::instance_destroy, self, other);
                      });
    }
}
