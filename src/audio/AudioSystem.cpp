#include "audio/AudioSystem.h"

#include "audio/Audio.h"
#include "audio/SoundHardware.h"
#include "core/ProfilerSection.h"
#include "platform/audio/AudioDevice.h"

void SoundSystem_Init()
{
    if (!Audio_NoAudio() && AudioDevice_Kind() == AudioDeviceKind::None) AudioDevice_Open();
    g_SoundHardware.Init();
    Audio_Init();
}

void Sound_Update()
{
    if (Audio_NoAudio()) return;
    const ProfilerSection section(PROFILE_SOUND_TICK);
    // Without an output device the samples of the passing time are mixed
    // and dropped, so sources end when they would have.
    AudioDevice_Tick();
    g_SoundHardware.Tick();
    Audio_Tick();
}

bool Sound_End()
{
    if (Audio_NoAudio() || AudioDevice_Kind() == AudioDeviceKind::None) return true;
    g_SoundHardware.Quit();
    AudioDevice_Close();
    return true;
}
