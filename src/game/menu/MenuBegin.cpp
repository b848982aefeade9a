// Starts the flight the title menu has chosen: records it, plays its start
// sound, fades the title music and leaves for the opening story, the first
// tutorial or the flight's own room. Until flight A has been cleared once,
// every flight but A's story start goes through the story (Z: the tutorial).

#include <array>

#include "game/control/GameCompare.h"

namespace
{
constexpr double kMusicFadeMs = 5000;

struct FlightStart
{
    int startSound;
    int firstPlayRoom; // while no flight A has been cleared
    int clearedRoom;
};
// By position 1 to 5: flights A, B, C, X (room gameD) and Z.
const std::array<FlightStart, 5> kFlightStarts{{
    {res::ui_game_start_a, res::Story, res::Story},
    {res::ui_game_start_b, res::Story, res::gameB},
    {res::ui_game_start_c, res::Story, res::gameC},
    {res::ui_game_start_c, res::Story, res::gameD},
    {res::ui_game_start_c, res::Tutorial, res::gameZ},
}};

} // namespace

ScriptValue* qbl_Script_MenuBegin(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    const int flight = Int(Var(self, var::position));
    if (flight < 1 || flight > int(kFlightStarts.size())) return &result;
    const FlightStart& start = kFlightStarts[size_t(flight - 1)];
    Global(global::game) = ScriptValue::Real(flight);
    Run(res::Play, self, other, start.startSound);
    Call(fn::audio_sound_gain, self, other, res::bgmAlone, 0, kMusicFadeMs);
    const bool firstPlay = Equals(Real(Global(global::clearedTotal)), 0);
    Call(fn::room_goto, self, other, firstPlay ? start.firstPlayRoom : start.clearedRoom);
    return &result;
}
