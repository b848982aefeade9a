#pragma once
// What the sound systems' fuzz targets share: the WAV tone of their starting
// inputs, the loopback device their buffers go to, and the promise that a
// sound's entry lies inside the container it was read from.

#include <cstddef>
#include <cstdint>

#include "platform/audio/AudioDevice.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tools/pack/SoundImages.h"

namespace fuzz
{

inline Bytes ToneWav()
{
    return pack::ToneWav(22050, 1, 2205);
}

// The device the buffers go to, open while it lives.
struct LoopbackDevice
{
    LoopbackDevice() { Check(AudioDevice_OpenLoopback()); }
    ~LoopbackDevice() { AudioDevice_Close(); }
};

// Every entry a sound of the list keeps lies inside the container.
template <class Sounds> void CheckEntriesInside(const Sounds& sounds, const uint8_t* container, size_t size)
{
    for (const auto& sound : sounds)
        if (sound && sound->audioEntry != nullptr)
            Check(sound->audioEntry >= container &&
                  sound->audioEntryLength <= size_t(container + size - sound->audioEntry));
}

} // namespace fuzz
