#pragma once
// Sound images for game containers and tests: WAV images of a sine tone in
// 16-bit samples.

#include <cstdint>
#include <vector>

namespace pack
{

// A WAV image of `frames` frames of a sine tone at `frequency` Hz and half
// of full scale, the same in every channel.
std::vector<uint8_t> ToneWav(int rate, int channels, int64_t frames, double frequency = 440.0);

} // namespace pack
