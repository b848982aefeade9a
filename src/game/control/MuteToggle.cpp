// The three-state mute option: nothing, music, music and effects. Each call
// takes one step of the cycle, applies it, names it in the caller's strMute
// and saves the three mute values to "save.ini".

#include "game/control/GameCompare.h"

namespace
{

const GameVar mutestate = GlobalVar("mutestate");
const GameVar mutemusic = GlobalVar("mutemusic");
const GameVar mute = GlobalVar("mute");
const GameVar strMute = InstanceVar("strMute");
const FunctionNameRecord& ini_open = BuiltIn("ini_open");
const FunctionNameRecord& ini_write_real = BuiltIn("ini_write_real");
const FunctionNameRecord& ini_close = BuiltIn("ini_close");

void Save(CInstance* self, CInstance* other)
{
    Call(ini_open, self, other, "save.ini");
    Call(ini_write_real, self, other, "audio", "mutestate", Global(mutestate));
    Call(ini_write_real, self, other, "sound", "mutestate", Global(mute));
    Call(ini_write_real, self, other, "music", "mutestate", Global(mutemusic));
    Call(ini_close, self, other);
}

} // namespace

ScriptValue* qbl_Script_MuteToggle(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    const double state = Real(Global(mutestate));
    if (Equals(state, 0))
    {
        Global(mutemusic) = ScriptValue::Real(1);
        Global(mutestate) = ScriptValue::Real(1);
        Run(res::MuteMusic, self, other);
        Var(self, strMute) = ScriptValue::String(" Music");
    }
    else if (Equals(state, 1))
    {
        Global(mute) = ScriptValue::Real(1);
        Global(mutestate) = ScriptValue::Real(2);
        Run(res::StopLoops, self, other);
        Var(self, strMute) = ScriptValue::String(" Music & SFX");
    }
    else if (Equals(state, 2))
    {
        Global(mutemusic) = ScriptValue::Real(0);
        Global(mute) = ScriptValue::Real(0);
        Global(mutestate) = ScriptValue::Real(0);
        Run(res::UnmuteMusic, self, other);
        Var(self, strMute) = ScriptValue::String(" None");
    }
    else
        return &result;
    Save(self, other);
    return &result;
}
