// Starts a music track looping (on the audio system) in place of the playing
// music set.

#include "game/control/SoundKit.h"

ScriptValue* qbl_Script_MusicPlayLoop(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                      ScriptValue** args)
{
    StartMusicTrack(self, other, Int(Argument(argc, args, 0)), true);
    return &result;
}
