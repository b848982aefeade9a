#pragma once
// The levels of the generated sounds, measured as a listener hears them (the
// R 128 loudness and true peak of libebur128). Every track is set to one
// integrated loudness, so the rotation keeps one level from track to track;
// every effect to one peak (unless its recipe asks for a softer one), which
// leaves the mix room when several sound at once. The runner's master gain
// does the rest.

#include "content/audio/Synth.h"

namespace contentc
{

// The music scripts play a track at gain 0.75 under the master gain of 0.8,
// 4.4 dB down: stored at this loudness a track reaches the player at about
// -16 LUFS.
inline constexpr double kPlayedMusicGain = 0.75 * 0.8;
inline constexpr double kMusicLoudness = -11.6; // LUFS, integrated
// No sample of a track passes the ceiling, which keeps its true peak, and
// the peaks the encoder's rounding adds, under -1 dBFS.
inline constexpr double kMusicCeiling = -2.5; // dBFS
inline constexpr double kEffectPeak = -6.0;   // dBFS, true peak

// The integrated loudness of a sound in LUFS (-inf for silence). Channels
// count as left and right; a mono sound as one channel.
double IntegratedLoudness(const audio::Channels& sound, int rate);
// The highest true peak over the channels, in dBFS (-inf for silence).
double TruePeak(const audio::Channels& sound, int rate);
// The highest sample over the channels, in dBFS (-inf for silence).
double SamplePeak(const audio::Channels& sound);

struct MusicLevel
{
    double loudness; // LUFS
    double peak;     // dBFS, true peak
};

// Brings a track to kMusicLoudness; where that would lift a peak past
// kMusicCeiling, a smooth limiter holds the peak down there instead. A
// silent track stays silent.
MusicLevel LevelMusic(audio::Channels& sound, int rate);
// Scales an effect so that its true peak stands at `peak` (dBFS); answers
// the peak it then has.
double LevelEffect(audio::Channels& sound, int rate, double peak = kEffectPeak);

} // namespace contentc
