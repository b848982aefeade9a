#include "game/control/SoundKit.h"

#include "game/control/GameCompare.h"

namespace
{

const GameVar mute = GlobalVar("mute");
const GameVar mutemusic = GlobalVar("mutemusic");
const FunctionNameRecord& audio_system = BuiltIn("audio_system");
const FunctionNameRecord& audio_is_playing = BuiltIn("audio_is_playing");
const FunctionNameRecord& audio_stop_sound = BuiltIn("audio_stop_sound");
const FunctionNameRecord& audio_play_sound = BuiltIn("audio_play_sound");
const FunctionNameRecord& audio_sound_gain = BuiltIn("audio_sound_gain");
const FunctionNameRecord& sound_isplaying = BuiltIn("sound_isplaying");
const FunctionNameRecord& sound_stop = BuiltIn("sound_stop");
const FunctionNameRecord& sound_play = BuiltIn("sound_play");
const FunctionNameRecord& sound_loop = BuiltIn("sound_loop");
const FunctionNameRecord& sound_fade = BuiltIn("sound_fade");

} // namespace

SoundSystem::SoundSystem(CInstance* self, CInstance* other)
    : self_(self), other_(other), audio_(Equals(Real(Call(audio_system, self, other)), 1))
{
}

bool SoundSystem::IsPlaying(int sound) const
{
    return Above(Real(Call(audio_ ? audio_is_playing : sound_isplaying, self_, other_, sound)), 0.5);
}

void SoundSystem::Stop(int sound) const
{
    Call(audio_ ? audio_stop_sound : sound_stop, self_, other_, sound);
}

void SoundSystem::Start(int sound, bool loop) const
{
    if (audio_)
        Call(audio_play_sound, self_, other_, sound, 1, loop ? 1 : 0);
    else
        Call(sound_play, self_, other_, sound);
}

void SoundSystem::Loop(int sound) const
{
    if (audio_)
        Call(audio_play_sound, self_, other_, sound, 1, 1);
    else
        Call(sound_loop, self_, other_, sound);
}

void SoundSystem::Fade(int sound, double level, double milliseconds) const
{
    Call(audio_ ? audio_sound_gain : sound_fade, self_, other_, sound, level, milliseconds);
}

void SoundSystem::Restart(int sound) const
{
    if (!audio_ || IsPlaying(sound)) Stop(sound);
    Start(sound);
}

void StartMusicTrack(CInstance* self, CInstance* other, int sound, bool loop)
{
    const SoundSystem sounds(self, other);
    sounds.ForEachPlayingTrack([&](int track) { sounds.Stop(track); });
    sounds.Start(sound, loop);
    if (Equals(Real(Global(mutemusic)), 0)) sounds.Fade(sound, 0.75, 500);
    if (Equals(Real(Global(mutemusic)), 1)) sounds.Fade(sound, 0, 1);
}

bool EffectsMuted()
{
    return Equals(Real(Global(mute)), 1);
}
