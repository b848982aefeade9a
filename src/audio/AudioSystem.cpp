#include "audio/AudioSystem.h"

#include "audio/Audio.h"
#include "core/ProfilerSection.h"
#include "platform/audio/AudioDevice.h"

void SoundSystem_Init()
{
    if (Audio_NoAudio())
    {
        Audio_Init();
        return;
    }
    if (AudioDevice_Kind() == AudioDeviceKind::None) AudioDevice_Open();
    Audio_Init();
}

void Sound_Update()
{
    if (Audio_NoAudio()) return;
    const ProfilerSection section(PROFILE_SOUND_TICK);
    // Without an output device the samples of the passing time are mixed
    // and dropped, so sources end when they would have.
    AudioDevice_Tick();
    Audio_Tick();
}

bool Sound_End()
{
    if (Audio_NoAudio() || AudioDevice_Kind() == AudioDeviceKind::None) return true;
    Audio_Quit();
    AudioDevice_Close();
    return true;
}
