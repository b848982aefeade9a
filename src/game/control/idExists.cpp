// Whether a target names at least one live instance, as a with statement
// would visit it.

#include "core/WithIterator.h"
#include "game/GameUnit.h"

ScriptValue* qbl_Script_idExists(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                 ScriptValue** args)
{
    int visited = 0;
    WithInstances(self, other, Int(Argument(argc, args, 0)), [&] { ++visited; });
    result.SetReal(visited > 0 ? 1 : 0);
    return &result;
}
