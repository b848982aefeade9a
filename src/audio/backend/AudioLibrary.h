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

// Unsigned 8-bit or signed 16-bit samples, one or two channels.
enum class SampleFormat
{
    Mono16,
    Stereo16,
    Mono8,
    Stereo8,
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

// The settings of a source placed in the world: absolute position and
// velocity, and how its gain falls off with distance.
void SetSourceRelative(uint32_t source, bool relative);
void SetSourceMaxDistance(uint32_t source, float distance);
void SetSourceReferenceDistance(uint32_t source, float distance);
void SetSourceRolloffFactor(uint32_t source, float factor);
void SetSourcePosition(uint32_t source, float x, float y, float z);
void SetSourceVelocity(uint32_t source, float x, float y, float z);
float GetSourcePitch(uint32_t source);
void GetSourcePosition(uint32_t source, float* x, float* y, float* z);

// How a source's gain falls with its distance from the listener.
enum class DistanceModel
{
    None,
    Inverse,
    InverseClamped,
    Linear,
    LinearClamped,
    Exponent,
    ExponentClamped,
};
void SetDistanceModel(DistanceModel model);
DistanceModel GetDistanceModel();

// Position (0, 0, 0), looking along +z with +y up, at rest.
void SetListenerDefaultFrame();
void SetListenerGain(float gain);
// Whether a context is current, so the listener calls reach one.
bool HasCurrentContext();
void SetListenerPosition(float x, float y, float z);
void SetListenerVelocity(float x, float y, float z);
// The at vector, then the up vector.
void SetListenerOrientation(const float (&atUp)[6]);

// A buffer holding a WAV image, through freealut; 0 with `alutError` set
// when freealut cannot read it, or when the image's lengths run past it.
uint32_t CreateBufferFromWavImage(const void* image, size_t length, int* alutError);
// freealut's error state, cleared by reading (0 when none is set), and the text of a code.
int GetAlutError();
const char* AlutErrorText(int alutError);

} // namespace al
