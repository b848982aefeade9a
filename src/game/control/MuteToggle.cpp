// The three-state mute option: nothing, music, music and effects. Each call
// takes one step of the cycle, applies it, names it in the caller's strMute
// and saves the three mute values to "save.ini".

#include "game/control/GameCompare.h"

namespace
{
void Save(CInstance* self, CInstance* other)
{
    Call(fn::ini_open, self, other, "save.ini");
    Call(fn::ini_write_real, self, other, "audio", "mutestate", Global(global::mutestate));
    Call(fn::ini_write_real, self, other, "sound", "mutestate", Global(global::mute));
    Call(fn::ini_write_real, self, other, "music", "mutestate", Global(global::mutemusic));
    Call(fn::ini_close, self, other);
}

} // namespace

ScriptValue* qbl_Script_MuteToggle(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    const double state = Real(Global(global::mutestate));
    if (Equals(state, 0))
    {
        Global(global::mutemusic) = ScriptValue::Real(1);
        Global(global::mutestate) = ScriptValue::Real(1);
        Run(res::MuteMusic, self, other);
        Var(self, var::strMute) = ScriptValue::String(" Music");
    }
    else if (Equals(state, 1))
    {
        Global(global::mute) = ScriptValue::Real(1);
        Global(global::mutestate) = ScriptValue::Real(2);
        Run(res::StopLoops, self, other);
        Var(self, var::strMute) = ScriptValue::String(" Music & SFX");
    }
    else if (Equals(state, 2))
    {
        Global(global::mutemusic) = ScriptValue::Real(0);
        Global(global::mute) = ScriptValue::Real(0);
        Global(global::mutestate) = ScriptValue::Real(0);
        Run(res::UnmuteMusic, self, other);
        Var(self, var::strMute) = ScriptValue::String(" None");
    }
    else
        return &result;
    Save(self, other);
    return &result;
}
