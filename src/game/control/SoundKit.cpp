/*
 * Routes each sound request to the audio system or the legacy sound system, by a flag the
 * constructor reads once, so that the calls on one object go the same way. StartMusicTrack builds
 * on this: it stops the playing set before starting the new track, so that the stop can't hit it,
 * then fades it.
 */
#include "game/control/SoundKit.h"

#include "game/control/GameCompare.h"

SoundSystem::SoundSystem(CInstance* self, CInstance* other)
    : self_(self), other_(other), audio_(Equals(Real(Call(fn::audio_system, self, other)), 1))
{
}

bool SoundSystem::IsPlaying(int sound) const
{
    return Above(Real(Call(audio_ ? fn::audio_is_playing : fn::sound_isplaying, self_, other_, sound)), 0.5);
}

void SoundSystem::Stop(int sound) const
{
    Call(audio_ ? fn::audio_stop_sound : fn::sound_stop, self_, other_, sound);
}

void SoundSystem::Start(int sound, bool loop) const
{
    if (audio_)
        Call(fn::audio_play_sound, self_, other_, sound, 1, loop ? 1 : 0);
    else
        Call(fn::sound_play, self_, other_, sound);
}

void SoundSystem::Loop(int sound) const
{
    if (audio_)
        Call(fn::audio_play_sound, self_, other_, sound, 1, 1);
    else
        Call(fn::sound_loop, self_, other_, sound);
}

void SoundSystem::Fade(int sound, double level, double milliseconds) const
{
    Call(audio_ ? fn::audio_sound_gain : fn::sound_fade, self_, other_, sound, level, milliseconds);
}

void SoundSystem::Restart(int sound) const
{
    // The legacy branch stops without asking; the audio branch skips the stop for a silent sound.
    if (!audio_ || IsPlaying(sound)) Stop(sound);
    Start(sound);
}

void StartMusicTrack(CInstance* self, CInstance* other, int sound, bool loop)
{
    const SoundSystem sounds(self, other);
    sounds.ForEachPlayingTrack([&](int track) { sounds.Stop(track); });
    sounds.Start(sound, loop);
    if (Equals(Real(Global(global::mutemusic)), 0)) sounds.Fade(sound, 0.75, 500);
    // A muted track still starts and keeps playing at gain 0, so UnmuteMusic can later raise it.
    if (Equals(Real(Global(global::mutemusic)), 1)) sounds.Fade(sound, 0, 1);
}

bool EffectsMuted()
{
    return Equals(Real(Global(global::mute)), 1);
}
