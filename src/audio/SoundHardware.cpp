/*
 * Plays effect sounds from library buffers and a single piece of music through MCIMusic, all kept
 * in one global state. Callers hold an index into the instance table, and the Sound_ functions
 * turn it into hardware data or, by file name, into the current music. Volume changes only record
 * a step and a count, and Tick carries them out, so fades stand still unless it is called
 * regularly. Init empties the table and Quit releases the library names it still holds, so an
 * index from before either call must not be used afterwards.
 */
#include "audio/SoundHardware.h"

#include <algorithm>

#include "audio/Audio.h"
#include "audio/MCIAudio.h"
#include "audio/backend/AudioLibrary.h"
#include "core/Console.h"

SoundHardware g_SoundHardware;

namespace
{

constexpr int kMusicKind = 1;

bool IsMusicKind(int kind)
{
    // Both numbers arrive from callers, but the table stores 3 as 1, so a stored kind needs
    // comparing with kMusicKind only.
    return kind == 1 || kind == 3;
}

bool EndsWith(const std::string& text, const char* ending)
{
    const std::string tail(ending);
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // ending. The match is case-sensitive, so "A.MP3" does not end with ".mp3".
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Logs a pending error of the library and of freealut.
void CheckErrors()
{
    if (const int error = al::GetError(); error != 0)
        g_RunnerLog->Output("AL Error : %08x(%d)\n", static_cast<unsigned>(error), error);
    if (const int error = al::GetAlutError(); error != 0)
        g_RunnerLog->Output("ALUT Error : %s\n", al::AlutErrorText(error));
}

void ApplyGain(const SoundHardwareSound& sound, uint32_t source)
{
    // The library gets the product: a gain of 0.5 under a master volume of 0.5 plays at 0.25. The
    // sound's own gain stays unscaled, so fades are reckoned without the master volume.
    al::SetSourceGain(source, sound.gain * g_SoundHardware.masterVolume);
}

SoundHardwareSound* HardwareOf(int instance)
{
    SoundInstance* record = SoundInstance_Get(instance);
    return record != nullptr ? record->hardware.get() : nullptr;
}

// Only a sound that names the current music reaches it: an effect sound
// without a file name is no music.
bool IsCurrentMusic(const std::string& file)
{
    return !file.empty() && file == g_SoundHardware.currentMusic;
}

} // namespace

void SoundHardware::Init()
{
    if (Audio_NoAudio()) return;
    // The audio device started freealut with the library; here it is only checked.
    initialised = true;
    currentMusic.clear();
    instances.clear();
    CheckErrors();
}

void SoundHardware::Quit()
{
    if (Audio_NoAudio() || !initialised) return;
    Audio_Quit();
    // The context goes with the device after this: its names go first.
    for (SoundInstance& instance : instances)
        if (instance.hardware) Release(*instance.hardware);
    // Clearing frees only the records' memory, as SoundHardwareSound has no destructor that
    // deletes library names; the loop above has to run first.
    instances.clear();
    currentMusic.clear();
    MCIMusic_Shutdown();
    initialised = false;
}

std::unique_ptr<SoundHardwareSound> SoundHardware::Load(const uint8_t* bytes, size_t length)
{
    if (Audio_NoAudio()) return nullptr;
    // freealut refuses any image while an earlier call's error is pending:
    // that error is logged and taken here, so it never costs this sound its data.
    CheckErrors();
    int alutError = 0;
    const uint32_t buffer = al::CreateBufferFromWavImage(bytes, length, &alutError);
    if (alutError != 0)
    {
        g_RunnerLog->Output("ALUT error on load %08x(%d) : %s\n", static_cast<unsigned>(alutError), alutError,
                            al::AlutErrorText(alutError));
        return nullptr;
    }
    if (const int error = al::GetError(); error != 0 || buffer == 0)
    {
        g_RunnerLog->Output("AL error on load %08x(%d)\n", static_cast<unsigned>(error), error);
        return nullptr;
    }
    auto sound = std::make_unique<SoundHardwareSound>();
    sound->buffer = buffer;
    if (!al::GenSources(kHardwareSources, sound->sources))
    {
        CheckErrors();
        // No sources exist on this path, so the buffer is deleted directly instead of through
        // Release, which would also stop and delete sources.
        al::DeleteBuffers(1, &sound->buffer);
        return nullptr;
    }
    for (uint32_t source : sound->sources)
    {
        al::SetSourceBuffer(source, buffer);
        CheckErrors();
    }
    return sound;
}

void SoundHardware::Release(SoundHardwareSound& sound)
{
    // Sources are stopped and deleted before the buffer, because OpenAL refuses to delete a buffer
    // still attached to a source.
    Stop(sound);
    al::DeleteSources(kHardwareSources, sound.sources);
    al::DeleteBuffers(1, &sound.buffer);
}

void SoundHardware::Play(SoundHardwareSound& sound, bool loop)
{
    const uint32_t source = sound.sources[sound.nextSource];
    sound.nextSource = (sound.nextSource + 1) % kHardwareSources;
    // The gain is set on every play, since fade steps skip sources that are not playing and this
    // one may hold an old value.
    ApplyGain(sound, source);
    al::SetSourceLooping(source, loop);
    al::SourcePlay(source);
}

void SoundHardware::Stop(SoundHardwareSound& sound)
{
    for (uint32_t source : sound.sources)
        al::SourceStop(source);
}

bool SoundHardware::Playing(const SoundHardwareSound& sound)
{
    return std::any_of(std::begin(sound.sources), std::end(sound.sources),
                       [](uint32_t source)
                       { return al::GetSourceState(source) == al::SourceState::Playing; });
}

void SoundHardware::SetVolume(SoundHardwareSound& sound, float volume, int milliseconds)
{
    sound.fadeFrames = Audio_FadeSteps(milliseconds);
    // The step is signed and spread evenly: from 1.0 to 0.25 over 30 steps it is -0.025 a tick. A
    // new call starts from the gain reached so far and replaces a fade still running.
    sound.fadeStep = (volume - sound.gain) / static_cast<float>(sound.fadeFrames);
}

void SoundHardware::Tick()
{
    if (Audio_NoAudio()) return;
    if (const int error = al::GetError(); error != 0)
        g_RunnerLog->Output("AL Error : %08x(%d) SoundHardware::Tick\n", static_cast<unsigned>(error), error);
    for (SoundInstance& instance : instances)
    {
        SoundHardwareSound* sound = instance.hardware.get();
        if (!instance.inUse || sound == nullptr || sound->fadeFrames <= 0) continue;
        // The clamp holds the gain within 0 to 1 whatever target was asked for, and absorbs
        // rounding at the ends.
        sound->gain = std::clamp(sound->gain + sound->fadeStep, 0.0f, 1.0f);
        --sound->fadeFrames;
        for (uint32_t source : sound->sources)
            if (al::GetSourceState(source) == al::SourceState::Playing) ApplyGain(*sound, source);
    }
    if (musicFadeFrames > 0)
    {
        --musicFadeFrames;
        // The step is added to the volume read back from the player, so no separate music gain is
        // kept here.
        MCIMusic_SetVolume(MCIMusic_GetVolume() + musicFadeStep);
    }
}

void SoundHardware::SetMasterVolume(float volume)
{
    // Only the number is stored. A playing source takes it up at its sound's next fade step,
    // others at their next play.
    masterVolume = volume;
}

void SoundHardware::PlayMP3(const std::string& file, bool loop)
{
    if (!currentMusic.empty()) StopMusic();
    // The name is set after StopMusic, which clears it.
    currentMusic = file;
    MCIMusic_Play(file, loop);
}

void SoundHardware::PlayMIDI(const std::string& file, bool loop)
{
    if (!currentMusic.empty()) StopMusic();
    // The sound's own name stays the current music, so stopping that sound finds it.
    currentMusic = file;
    // Only the part after the last dot is replaced: "theme.midi" becomes "theme.mp3".
    MCIMusic_Play(file.substr(0, file.find_last_of('.')) + ".mp3", loop);
}

void SoundHardware::StopMusic()
{
    currentMusic.clear();
    MCIMusic_Stop();
}

// ---- the sound-instance table ----

int SoundInstance_New(int kind)
{
    auto& table = g_SoundHardware.instances;
    auto free =
        std::find_if(table.begin(), table.end(), [](const SoundInstance& record) { return !record.inUse; });
    // Growing the table can move its records, so a SoundInstance pointer must not be kept across
    // this call. The hardware data is held by pointer and stays where it is.
    if (free == table.end()) free = table.emplace(table.end());
    free->inUse = true;
    free->kind = kind == 3 ? kMusicKind : kind;
    free->hardware.reset();
    return static_cast<int>(free - table.begin());
}

int SoundInstance_FromImage(const uint8_t* bytes, size_t length, int kind)
{
    const int index = SoundInstance_New(kind);
    // The caller's kind is tested here, not the stored one, so 3 must count as music too. When
    // loading fails the index is still returned, with no hardware, and playing or stopping it as
    // an effect does nothing.
    if (!IsMusicKind(kind) && bytes != nullptr)
        g_SoundHardware.instances[static_cast<size_t>(index)].hardware = g_SoundHardware.Load(bytes, length);
    return index;
}

SoundInstance* SoundInstance_Get(int index)
{
    auto& table = g_SoundHardware.instances;
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return nullptr;
    return &table[static_cast<size_t>(index)];
}

// ---- what the sound built-ins call ----

void Sound_PlaySample(const std::string& file, int instance, bool loop)
{
    if (Audio_NoAudio()) return;
    // The file name's ending decides what is music, not the instance's kind; the instance is
    // looked up only for other names.
    if (EndsWith(file, ".mp3"))
    {
        g_SoundHardware.PlayMP3(file, loop);
    }
    else if (EndsWith(file, ".mid") || EndsWith(file, ".midi"))
    {
        g_SoundHardware.PlayMIDI(file, loop);
    }
    else if (SoundHardwareSound* sound = HardwareOf(instance))
    {
        g_SoundHardware.Play(*sound, loop);
    }
}

void Sound_StopSample(const std::string& file, int instance)
{
    if (Audio_NoAudio()) return;
    if (IsCurrentMusic(file))
        g_SoundHardware.StopMusic();
    else if (SoundHardwareSound* sound = HardwareOf(instance))
        g_SoundHardware.Stop(*sound);
}

bool Sound_SampleIsPlaying(const std::string& file, int instance)
{
    if (Audio_NoAudio()) return false;
    if (IsCurrentMusic(file)) return MCIMusic_IsPlaying();
    const SoundHardwareSound* sound = HardwareOf(instance);
    return sound != nullptr && g_SoundHardware.Playing(*sound);
}

void Sound_StopAll()
{
    if (Audio_NoAudio()) return;
    // Each sound is stopped on all four sources but stays loaded, so it can be played again.
    for (SoundInstance& instance : g_SoundHardware.instances)
        if (instance.hardware) g_SoundHardware.Stop(*instance.hardware);
    g_SoundHardware.StopMusic();
}

void Sound_SetVolume(int instance, double volume, int milliseconds)
{
    SoundInstance* record = SoundInstance_Get(instance);
    if (Audio_NoAudio() || record == nullptr) return;
    if (record->kind == kMusicKind)
    {
        // For music the instance only selects this branch: the fade acts on whatever music is
        // playing, and a later call replaces it. Going from 0.4 to 1.0 over 30 steps adds 0.02 a
        // tick.
        g_SoundHardware.musicFadeFrames = Audio_FadeSteps(milliseconds);
        g_SoundHardware.musicFadeStep =
            static_cast<float>((volume - double{MCIMusic_GetVolume()}) / g_SoundHardware.musicFadeFrames);
    }
    else if (record->hardware)
    {
        g_SoundHardware.SetVolume(*record->hardware, static_cast<float>(volume), milliseconds);
    }
}
