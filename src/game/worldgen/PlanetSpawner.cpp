#include "game/worldgen/PlanetSpawner.h"

#include "core/WithIterator.h"

namespace
{

const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& random_real = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr double kChooserLifetime = 240;
constexpr int kLeaveAlarm = 11;

double Draw(CInstance* self, CInstance* other, double side, ChooserOffset offset)
{
    const FunctionNameRecord& draw = offset == ChooserOffset::Whole ? irandom : random_real;
    return Real(Call(draw, self, other, side));
}

} // namespace

void BuildPlanet(CInstance* self, CInstance* other, int bodyObject, const PlanetDressing& dressing)
{
    const UnitValue body = Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), bodyObject);
    WithInstances(self, other, Int(body), [&] { dressing(self, other); });
    Call(instance_destroy, self, other);
}

int PlaceInSquare(CInstance* self, CInstance* other, int object, double side, ChooserOffset offset)
{
    const double newY = Real(Get(self, yVar)) - side / 2 + Draw(self, other, side, offset);
    const double newX = Real(Get(self, xVar)) - side / 2 + Draw(self, other, side, offset);
    return Int(Call(instance_create, self, other, newX, newY, object));
}

void LeaveLater(CInstance* self)
{
    Set(self, alarm, kChooserLifetime, kLeaveAlarm);
}

void SpawnNebulae(CInstance* self, CInstance* other, const NebulaFamily& s)
{
    Run(res::NebulaSpawn, self, other, s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
}
