#include "game/hazards/Debris.h"

#include "core/WithIterator.h"
#include "game/GameUnit.h"

namespace
{
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& speed = BuiltInVar("speed");
} // namespace

void Debris_Scatter(CInstance* self, CInstance* other, int count, int object)
{
    for (int piece = 0; piece < count; ++piece)
    {
        const int made = Int(Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), object));
        WithInstances(self, other, made,
                      [&]
                      {
                          Set(self, direction,
                              Real(Get(other, direction)) + 140 + Real(Call(randomBuiltIn, self, other, 80)));
                          Set(self, speed, 0.5 + Real(Call(randomBuiltIn, self, other, 2)));
                      });
    }
}
