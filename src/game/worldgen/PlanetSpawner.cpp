/*
 * Creates planets and choosers' picks in the world, and times a chooser's departure. Positions are
 * read from self, so a spawner must still exist when it builds.
 */
#include "game/worldgen/PlanetSpawner.h"

#include "core/WithIterator.h"

namespace
{
constexpr double kChooserLifetime = 240;
constexpr int kLeaveAlarm = 11;

double Draw(CInstance* self, CInstance* other, double side, ChooserOffset offset)
{
    const FunctionNameRecord& draw = offset == ChooserOffset::Whole ? fn::irandom : fn::random;
    return Real(Call(draw, self, other, side));
}

} // namespace

void BuildPlanet(CInstance* self, CInstance* other, int bodyObject, const PlanetDressing& dressing)
{
    const UnitValue body =
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), bodyObject);
    // The lambda holds self and other by reference, so it sees the body and spawner that the loop
    // puts there. Dressing finishes before the spawner is destroyed.
    WithInstances(self, other, Int(body), [&] { dressing(self, other); });
    Call(fn::instance_destroy, self, other);
}

int PlaceInSquare(CInstance* self, CInstance* other, int object, double side, ChooserOffset offset)
{
    // For side 200, a draw of 150 moves the spot by +50. Whole draws can reach both -100 and +100.
    const double newY = Real(Get(self, builtin::y)) - side / 2 + Draw(self, other, side, offset);
    const double newX = Real(Get(self, builtin::x)) - side / 2 + Draw(self, other, side, offset);
    return Int(Call(fn::instance_create, self, other, newX, newY, object));
}

void LeaveLater(CInstance* self)
{
    Set(self, builtin::alarm, kChooserLifetime, kLeaveAlarm);
}

void SpawnNebulae(CInstance* self, CInstance* other, const NebulaFamily& s)
{
    Run(res::NebulaSpawn, self, other, s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
}
