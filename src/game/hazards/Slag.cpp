#include "game/hazards/Slag.h"

#include "game/lander/Numbers.h"

namespace
{
const GameVar scaler = InstanceVar("scaler");
const GameVar rotang = InstanceVar("rotang");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& friction = BuiltInVar("friction");
const VariableNameRecord& depth = BuiltInVar("depth");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");

double Random(CInstance* self, double bound)
{
    return Real(Call(randomBuiltIn, self, self, bound));
}

bool Chance(CInstance* self)
{
    return Int(Call(irandom, self, self, 1)) == 0;
}

// A depth of -3, -2 or -1: level with or in front of the ship.
double FrontDepth(CInstance* self)
{
    return Int(Call(irandom, self, self, 2)) - 3;
}

void ShedPiece(CInstance*& self, CInstance*& other, double x, double y, double factor, bool trail)
{
    const int piece = Int(Call(instance_create, self, other, x, y, res::oSlagTailScaling));
    WithInstances(self, other, piece,
                  [&]
                  {
                      Set(self, image_xscale, (Random(self, 0.4) + 0.01) * Num(other, scaler) * factor);
                      Set(self, image_yscale, Get(self, image_xscale));
                      Set(self, image_angle, Random(self, 360));
                      Set(self, direction, Random(self, 360));
                      Set(self, speed, Random(self, 0.125) + 0.25);
                      Put(self, rotang, Random(self, 2) - 1);
                      if (trail) Set(self, depth, FrontDepth(self));
                  });
}

} // namespace

void Slag_Create(CInstance* self, CInstance*, const SlagKind& kind)
{
    Set(self, direction, Random(self, 360));
    Set(self, image_xscale, Random(self, 1.5) + 0.4);
    Set(self, image_yscale, Get(self, image_xscale));
    Set(self, speed, Random(self, kind.speedRange) + kind.minimumSpeed);
    Set(self, friction, 0.25);
    Put(self, scaler, kind.scaler);
    if (kind.trail) Set(self, depth, FrontDepth(self));
}

void Slag_Step(CInstance* self, CInstance* other, const SlagKind& kind)
{
    if (RealGt(Num(self, scaler), 0.1)) Put(self, scaler, Num(self, scaler) - 0.1);
    Set(self, image_xscale, Real(Get(self, image_xscale)) - 0.05);
    Set(self, image_yscale, Get(self, image_xscale));
    Set(self, image_angle, Real(Get(self, image_angle)) + 0.2);
    if (!Chance(self)) return;
    const double x = Real(Get(self, xVar));
    const double y = Real(Get(self, yVar));
    const double reach = Num(self, scaler);
    const double nearY = y - 4 * reach + Random(self, 8 * reach);
    const double nearX = x - 4 * reach + Random(self, 8 * reach);
    ShedPiece(self, other, nearX, nearY, 1, kind.trail);
    if (kind.small)
    {
        if (Chance(self)) ShedPiece(self, other, x, y, 0.75, kind.trail);
        return;
    }
    ShedPiece(self, other, x, y, 0.75, kind.trail);
    ShedPiece(self, other, x, y, 0.5, kind.trail);
    ShedPiece(self, other, x, y, 0.5, kind.trail);
}
