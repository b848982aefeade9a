// The audio library's calls that the audio system makes, behind plain
// functions: sources, buffers, the listener, the error state and freealut's
// WAV reader. Names are the library's unsigned source and buffer names.
#pragma once

#include <cstddef>
#include <cstdint>

namespace al
{

enum class SourceState
{
    Initial,
    Playing,
    Paused,
    Stopped,
};

// 16-bit samples, one or two channels.
enum class SampleFormat
{
    Mono16,
    Stereo16,
};

struct BufferInfo
{
    int size = 0;
    int bits = 0;
    int channels = 0;
    int frequency = 0;
};

// The library's error state, cleared by reading; 0 when none is set.
int GetError();

// False (with the library's error state set) when the sources cannot be made.
bool GenSources(int count, uint32_t* names);
void DeleteSources(int count, const uint32_t* names);
void SourcePlay(uint32_t source);
void SourcePause(uint32_t source);
void SourceStop(uint32_t source);
SourceState GetSourceState(uint32_t source);

void SetSourceBuffer(uint32_t source, uint32_t buffer);
uint32_t GetSourceBuffer(uint32_t source);
void SetSourceLooping(uint32_t source, bool loop);
void SetSourceGain(uint32_t source, float gain);
float GetSourceGain(uint32_t source);
void SetSourcePitch(uint32_t source, float pitch);
void SetSourceSecOffset(uint32_t source, float seconds);
float GetSourceSecOffset(uint32_t source);
void SetSourceSampleOffset(uint32_t source, int samples);
int GetSourceSampleOffset(uint32_t source);
// The settings of a plain play: far reach, relative to the listener, at rest on it.
void SetSourcePlain(uint32_t source, float maxDistance);
int GetBuffersQueued(uint32_t source);
int GetBuffersProcessed(uint32_t source);
void QueueBuffers(uint32_t source, int count, const uint32_t* buffers);
// One processed buffer off the source's queue; 0 when none could be taken.
uint32_t UnqueueBuffer(uint32_t source);

bool GenBuffers(int count, uint32_t* names);
void DeleteBuffers(int count, const uint32_t* names);
bool IsBuffer(uint32_t buffer);
void BufferData(uint32_t buffer, SampleFormat format, const void* data, int bytes, int rate);
BufferInfo GetBufferInfo(uint32_t buffer);

void SetDistanceModelInverse();
// Position (0, 0, 0), looking along +z with +y up, at rest.
void SetListenerDefaultFrame();
void SetListenerGain(float gain);

// A buffer holding a WAV image, through freealut; 0 with `alutError` set
// when freealut cannot read it.
uint32_t CreateBufferFromWavImage(const void* image, size_t length, int* alutError);

} // namespace al
