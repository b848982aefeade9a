// The checks a sound image passes before freealut reads it. freealut takes
// the lengths of a WAV's chunks and of an AU's data on trust and allocates
// them before it reads, so an image that claims more bytes than it holds is
// refused here instead.
#pragma once

#include <cstddef>
#include <cstdint>

// False when a RIFF (WAV) image's chunks up to its data, or an AU image's
// header and data, run past the image; other images go to freealut, which
// names their kind unsupported.
bool SoundImage_Fits(const uint8_t* image, size_t length);
