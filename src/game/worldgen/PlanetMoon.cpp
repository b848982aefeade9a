// A planet's moon on its orbit (one to three in flight Z).
#include "game/worldgen/MoonPlacement.h"

ScriptValue* qbl_Script_PlanetMoon(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                   ScriptValue** args)
{
    PlaceMoons(self, other, argc, args, MoonOrbit{1, 0.65, 6, 1});
    return &result;
}
