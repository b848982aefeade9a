// Starts a music track once in place of the playing music set.

#include "game/control/SoundKit.h"

ScriptValue* qbl_Script_MusicPlay(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                  ScriptValue** args)
{
    StartMusicTrack(self, other, Int(Argument(argc, args, 0)), false);
    return &result;
}
