// A planet's outer moon: further out, slower, lighter and smaller.
#include "game/worldgen/MoonPlacement.h"

ScriptValue* qbl_Script_PlanetMoonSecondary(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                            ScriptValue** args)
{
    PlaceMoons(self, other, argc, args, MoonOrbit{1.25, 0.487, 4.5, 0.75});
    return &result;
}
