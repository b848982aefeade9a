#include "game/hazards/Slag.h"

#include "game/RunningObjectRow.h"
#include "game/lander/Numbers.h"

namespace
{
// What sets one kind of slag apart.
struct SlagKind
{
    int object;
    double speedRange; // speed at Create: random(speedRange) + minimumSpeed
    double minimumSpeed;
    double scaler; // size factor of the tail pieces at Create
    bool trail;    // the invisible trails draw their pieces in front of the ship
    bool small;    // sheds at most two pieces, the second only by chance
};

// A piece hurled out by a large explosion; an invisible emitter of tail
// pieces that a damaged lander drops; a smaller one, dropped by junk and
// asteroids.
constexpr SlagKind kSlagKinds[] = {
    {.object = res::oSlagMedium,
     .speedRange = 6,
     .minimumSpeed = 3,
     .scaler = 3,
     .trail = false,
     .small = false},
    {.object = res::oSlagTrail,
     .speedRange = 2.5,
     .minimumSpeed = 1,
     .scaler = 1.6,
     .trail = true,
     .small = false},
    {.object = res::oSlagTrailSmall,
     .speedRange = 2.5,
     .minimumSpeed = 1,
     .scaler = 1,
     .trail = true,
     .small = true},
};

// A shed piece: scale the least plus a random share of the spread, times
// the parent's scaler and the piece's factor; speed likewise (pixels per
// step); spin up to one degree per step either way.
constexpr double kSlagPieceLeastScale = 0.01;
constexpr double kSlagPieceScaleSpread = 0.4;
constexpr double kSlagPieceLeastSpeed = 0.25;
constexpr double kSlagPieceSpeedSpread = 0.125;
constexpr double kSlagPieceSpinSpread = 2;
// The pieces shed after the first (near the slag) by the bigger kinds, and
// the one a small kind sheds now and then.
constexpr double kSlagNearPieceFactor = 1;
constexpr double kSlagSheddingFactors[] = {0.75, 0.5, 0.5};
// A slag blob: scale the least plus a random share of the spread; friction
// in pixels per step per step.
constexpr double kSlagLeastScale = 0.4;
constexpr double kSlagScaleSpread = 1.5;
constexpr double kSlagFriction = 0.25;
// Each step the scaler (while above the step), the scale and the angle
// (degrees) change by these; near pieces land within four scalers of it.
constexpr double kScalerStep = 0.1;
constexpr double kSlagShrink = 0.05;
constexpr double kSlagSpin = 0.2;
constexpr double kSlagNearReach = 4;

double Random(CInstance* self, double bound)
{
    return Real(Call(fn::random, self, self, bound));
}

bool Chance(CInstance* self)
{
    return Int(Call(fn::irandom, self, self, 1)) == 0;
}

// A depth of -3, -2 or -1: level with or in front of the ship.
double FrontDepth(CInstance* self)
{
    return Int(Call(fn::irandom, self, self, 2)) - 3;
}

void ShedPiece(CInstance*& self, CInstance*& other, double x, double y, double factor, bool trail)
{
    const int piece = Int(Call(fn::instance_create, self, other, x, y, res::oSlagTailScaling));
    WithInstances(self, other, piece,
                  [&]
                  {
                      Set(self, builtin::image_xscale,
                          (Random(self, kSlagPieceScaleSpread) + kSlagPieceLeastScale) *
                              Num(other, var::scaler) * factor);
                      Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
                      Set(self, builtin::image_angle, Random(self, 360));
                      Set(self, builtin::direction, Random(self, 360));
                      Set(self, builtin::speed, Random(self, kSlagPieceSpeedSpread) + kSlagPieceLeastSpeed);
                      Put(self, var::rotang, Random(self, kSlagPieceSpinSpread) - kSlagPieceSpinSpread / 2);
                      if (trail) Set(self, builtin::depth, FrontDepth(self));
                  });
}

void Start(CInstance* self, CInstance*, const SlagKind& kind)
{
    Set(self, builtin::direction, Random(self, 360));
    Set(self, builtin::image_xscale, Random(self, kSlagScaleSpread) + kSlagLeastScale);
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    Set(self, builtin::speed, Random(self, kind.speedRange) + kind.minimumSpeed);
    Set(self, builtin::friction, kSlagFriction);
    Put(self, var::scaler, kind.scaler);
    if (kind.trail) Set(self, builtin::depth, FrontDepth(self));
}

void Drift(CInstance* self, CInstance* other, const SlagKind& kind)
{
    if (RealGt(Num(self, var::scaler), kScalerStep))
        Put(self, var::scaler, Num(self, var::scaler) - kScalerStep);
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) - kSlagShrink);
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    Set(self, builtin::image_angle, Real(Get(self, builtin::image_angle)) + kSlagSpin);
    if (!Chance(self)) return;
    const double x = Real(Get(self, builtin::x));
    const double y = Real(Get(self, builtin::y));
    const double reach = Num(self, var::scaler);
    const double nearY = y - kSlagNearReach * reach + Random(self, 2 * kSlagNearReach * reach);
    const double nearX = x - kSlagNearReach * reach + Random(self, 2 * kSlagNearReach * reach);
    ShedPiece(self, other, nearX, nearY, kSlagNearPieceFactor, kind.trail);
    if (kind.small)
    {
        if (Chance(self)) ShedPiece(self, other, x, y, kSlagSheddingFactors[0], kind.trail);
        return;
    }
    for (double factor : kSlagSheddingFactors)
        ShedPiece(self, other, x, y, factor, kind.trail);
}

// Runs the act with the tuning of the slag whose event runs.
void RunAsKind(void (*act)(CInstance*, CInstance*, const SlagKind&), CInstance* self, CInstance* other)
{
    if (const SlagKind* kind = RowOfRunningObject(kSlagKinds, "slag")) act(self, other, *kind);
}
} // namespace

void Slag_Create(CInstance* self, CInstance* other)
{
    RunAsKind(Start, self, other);
}

void Slag_Step(CInstance* self, CInstance* other)
{
    RunAsKind(Drift, self, other);
}
