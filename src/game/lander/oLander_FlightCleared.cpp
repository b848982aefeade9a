// Alarm 11: the flight is cleared. The ending line, the controller's flight
// ends, the Planet X theme and its sting, and the cleared flight filed in the
// save.

#include "game/control/SoundKit.h"
#include "game/lander/LanderShared.h"

namespace
{
// Each flight's flag and its key in the save's [cleared] section.
struct ClearedFlight
{
    double game;
    GameVar flag;
    const char* key;
};
const ClearedFlight kClearedFlights[] = {
    {1, global::clearedA, "A"}, {2, global::clearedB, "B"}, {3, global::clearedC, "C"},
    {4, global::clearedX, "X"}, {5, global::clearedZ, "Z"},
};

void PlayPlanetXTheme(CInstance* self, CInstance* other)
{
    const SoundSystem sounds(self, other);
    sounds.Loop(res::bgmPlanetX);
    if (RealEq(Real(Global(global::mutemusic)), 0)) sounds.Fade(res::bgmPlanetX, 0.75, 500);
    if (RealEq(Real(Global(global::mutemusic)), 1)) sounds.Fade(res::bgmPlanetX, 0, 1);
    Global(global::songPlaying) = ScriptValue::Real(res::bgmPlanetX);
}

// Only flight A counts towards the total that the title tests for "any
// flight cleared"; the other flights keep just their own key.
void FileClearedFlight(CInstance* self, CInstance* other)
{
    Call(fn::ini_open, self, other, "save.ini");
    for (const ClearedFlight& flight : kClearedFlights)
    {
        if (!RealEq(Real(Global(global::game)), flight.game)) continue;
        Global(flight.flag) = ScriptValue::Real(1);
        Call(fn::ini_write_real, self, other, "cleared", flight.key, 1);
        if (flight.game == 1)
        {
            Global(global::clearedTotal) = ScriptValue::Real(Real(Global(global::clearedTotal)) + 1);
            Call(fn::ini_write_real, self, other, "cleared", "total", Global(global::clearedTotal));
        }
    }
    Call(fn::ini_close, self, other);
}
} // namespace

void qbl_Object_oLander_Alarm_11(CInstance* self, CInstance* other)
{
    Run(res::DialogEnding, self, other);
    PutOf(res::oController, var::res_completed, 1);
    SetOf(res::oController, builtin::alarm, UnitValue(-1), 8);
    SetOf(res::oController, builtin::alarm, UnitValue(-1), 10);
    Run(res::MusicFadeAll, self, other);
    PlayPlanetXTheme(self, other);
    Run(res::PlayUI, self, other, res::planet_X_terraformed);
    FileClearedFlight(self, other);
}
