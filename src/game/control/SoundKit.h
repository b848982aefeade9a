#pragma once
// What the music and sound scripts share: the music set, and the sound
// system each script call asks for afresh (the audio system when
// audio_system answers 1, the legacy sound system otherwise) with the few
// things they do on it.

#include "game/GameUnit.h"

// The eleven tracks of the music rotation, in the order every script walks
// them. bgmCorona is not one of them.
inline constexpr int kMusicSet[] = {res::bgmAlone,        res::bgmGravity,     res::bgmNaiad,
                                    res::bgmNoEndInSight, res::bgmEvaporation, res::bgmSmallestFlame,
                                    res::bgmMagnetic,     res::bgmRemnants,    res::bgmSpace7,
                                    res::bgmMech,         res::bgmPlanetX};

class SoundSystem
{
  public:
    // Asks audio_system now.
    SoundSystem(CInstance* self, CInstance* other);

    bool UsesAudio() const { return audio_; }
    bool IsPlaying(int sound) const;
    void Stop(int sound) const;
    // Starts the sound at priority 1; the legacy system never loops it.
    void Start(int sound, bool loop = false) const;
    // Starts the sound looping at priority 1 on either system.
    void Loop(int sound) const;
    // Moves the sound's gain to the level over the time in milliseconds.
    void Fade(int sound, double level, double milliseconds) const;
    // Stops the sound when it plays, then starts it once.
    void Restart(int sound) const;
    // Every playing track of the music set, in order.
    template <typename Action> void ForEachPlayingTrack(Action action) const
    {
        for (int track : kMusicSet)
            if (IsPlaying(track)) action(track);
    }

  private:
    CInstance* self_;
    CInstance* other_;
    bool audio_;
};

// MusicPlay and MusicPlayLoop: stops the playing music set, starts the sound
// (looping on the audio system when asked) and sets its gain by the music
// mute flag.
void StartMusicTrack(CInstance* self, CInstance* other, int sound, bool loop);

// The mute flag of the effects: Play, PlayUI and PlayVariants do nothing while
// it equals 1.
bool EffectsMuted();
