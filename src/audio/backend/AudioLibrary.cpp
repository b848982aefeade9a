/*
 * Wraps OpenAL and freealut so that callers deal in plain numbers and the enums of namespace al.
 * Most functions forward one call and leave a failure in the library's error state, where the
 * caller collects it with GetError. Getters that return a single value start from a default, so a
 * failed query still gives a defined answer. Sample formats and distance models are translated by
 * arrays indexed with the enum's value, which ties the order of those enums to the arrays here.
 * freealut keeps a separate error state, read by GetAlutError and by the WAV loader.
 */
#include "audio/backend/AudioLibrary.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <iterator>

#include "audio/SoundImage.h"

namespace al
{

namespace
{

// Names made by gen, every one checked with isName. Reading the error here
// would clear it for the caller's own check.
bool GenNames(int count, uint32_t* names, void (*gen)(ALsizei, ALuint*), ALboolean (*isName)(ALuint))
{
    // A failed gen call leaves the array untouched, so zeroing it first keeps stale values from
    // passing for new names.
    for (int i = 0; i < count; ++i)
        names[i] = 0;
    gen(count, names);
    for (int i = 0; i < count; ++i)
        if (isName(names[i]) == AL_FALSE) return false;
    return true;
}

ALint SourceInt(uint32_t source, ALenum param)
{
    // The library writes nothing when a query fails, so a bad source name reads as 0 instead of an
    // uninitialised value.
    ALint value = 0;
    alGetSourcei(source, param, &value);
    return value;
}

ALfloat SourceFloat(uint32_t source, ALenum param)
{
    ALfloat value = 0.0f;
    alGetSourcef(source, param, &value);
    return value;
}

} // namespace

int GetError()
{
    // Reading clears the state, so an error is reported once: whoever calls this first gets it,
    // and a second call in a row answers 0.
    const ALenum error = alGetError();
    return error == AL_NO_ERROR ? 0 : error;
}

bool GenSources(int count, uint32_t* names)
{
    // alIsSource denies name 0, so when alGenSources fails, the zeros GenNames put in the array
    // make the answer false.
    return GenNames(count, names, alGenSources, alIsSource);
}

void DeleteSources(int count, const uint32_t* names)
{
    alDeleteSources(count, names);
}

void SourcePlay(uint32_t source)
{
    alSourcePlay(source);
}

void SourcePause(uint32_t source)
{
    alSourcePause(source);
}

void SourceStop(uint32_t source)
{
    alSourceStop(source);
}

SourceState GetSourceState(uint32_t source)
{
    // A failed query leaves this value in place, so an unknown source reads as Initial.
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    switch (state)
    {
    case AL_PLAYING:
        return SourceState::Playing;
    case AL_PAUSED:
        return SourceState::Paused;
    case AL_STOPPED:
        return SourceState::Stopped;
    default:
        return SourceState::Initial;
    }
}

void SetSourceBuffer(uint32_t source, uint32_t buffer)
{
    // Buffer 0 detaches whatever the source holds, its queue included. OpenAL refuses this call on
    // a source that is playing or paused, so stop the source first.
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
}

uint32_t GetSourceBuffer(uint32_t source)
{
    return static_cast<uint32_t>(SourceInt(source, AL_BUFFER));
}

void SetSourceLooping(uint32_t source, bool loop)
{
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void SetSourceGain(uint32_t source, float gain)
{
    alSourcef(source, AL_GAIN, gain);
}

float GetSourceGain(uint32_t source)
{
    return SourceFloat(source, AL_GAIN);
}

void SetSourcePitch(uint32_t source, float pitch)
{
    alSourcef(source, AL_PITCH, pitch);
}

void SetSourceSecOffset(uint32_t source, float seconds)
{
    alSourcef(source, AL_SEC_OFFSET, seconds);
}

float GetSourceSecOffset(uint32_t source)
{
    return SourceFloat(source, AL_SEC_OFFSET);
}

void SetSourceSampleOffset(uint32_t source, int samples)
{
    alSourcei(source, AL_SAMPLE_OFFSET, samples);
}

int GetSourceSampleOffset(uint32_t source)
{
    return SourceInt(source, AL_SAMPLE_OFFSET);
}

void SetSourcePlain(uint32_t source, float maxDistance)
{
    alSourcef(source, AL_MAX_DISTANCE, maxDistance);
    // With this flag the position is an offset from the listener, so the zeros below keep the
    // source on the listener wherever it moves. Without it they would mean the world's origin.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
}

int GetBuffersQueued(uint32_t source)
{
    return SourceInt(source, AL_BUFFERS_QUEUED);
}

int GetBuffersProcessed(uint32_t source)
{
    return SourceInt(source, AL_BUFFERS_PROCESSED);
}

void QueueBuffers(uint32_t source, int count, const uint32_t* buffers)
{
    alSourceQueueBuffers(source, count, buffers);
}

uint32_t UnqueueBuffer(uint32_t source)
{
    // Stays 0 when no processed buffer is waiting. The failed call also sets the library's error
    // state, which remains for the next GetError, so ask GetBuffersProcessed first to avoid it.
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source, 1, &buffer);
    return buffer;
}

bool GenBuffers(int count, uint32_t* names)
{
    return GenNames(count, names, alGenBuffers, alIsBuffer);
}

void DeleteBuffers(int count, const uint32_t* names)
{
    alDeleteBuffers(count, names);
}

bool IsBuffer(uint32_t buffer)
{
    // OpenAL can count name 0, its null buffer, as a valid one, so 0 is ruled out before asking.
    return buffer != 0 && alIsBuffer(buffer) == AL_TRUE;
}

void BufferData(uint32_t buffer, SampleFormat format, const void* data, int bytes, int rate)
{
    // Must follow the order of SampleFormat: Stereo8 has the value 3 and so picks the fourth
    // entry, AL_FORMAT_STEREO8.
    static constexpr ALenum kFormats[] = {AL_FORMAT_MONO16, AL_FORMAT_STEREO16, AL_FORMAT_MONO8,
                                          AL_FORMAT_STEREO8};
    // The library copies the samples during this call, so the caller may reuse or free the data
    // afterwards. The byte count must be a whole number of sample frames, for example a multiple
    // of 4 for Stereo16.
    alBufferData(buffer, kFormats[static_cast<int>(format)], data, bytes, rate);
}

BufferInfo GetBufferInfo(uint32_t buffer)
{
    // Fields start at 0 and stay so when their query fails, so a caller that divides by bits,
    // channels or frequency must check them for 0.
    BufferInfo info;
    alGetBufferi(buffer, AL_SIZE, &info.size);
    alGetBufferi(buffer, AL_BITS, &info.bits);
    alGetBufferi(buffer, AL_CHANNELS, &info.channels);
    alGetBufferi(buffer, AL_FREQUENCY, &info.frequency);
    return info;
}

void SetSourceRelative(uint32_t source, bool relative)
{
    alSourcei(source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
}

void SetSourceMaxDistance(uint32_t source, float distance)
{
    alSourcef(source, AL_MAX_DISTANCE, distance);
}

void SetSourceReferenceDistance(uint32_t source, float distance)
{
    alSourcef(source, AL_REFERENCE_DISTANCE, distance);
}

void SetSourceRolloffFactor(uint32_t source, float factor)
{
    alSourcef(source, AL_ROLLOFF_FACTOR, factor);
}

void SetSourcePosition(uint32_t source, float x, float y, float z)
{
    alSource3f(source, AL_POSITION, x, y, z);
}

void SetSourceVelocity(uint32_t source, float x, float y, float z)
{
    alSource3f(source, AL_VELOCITY, x, y, z);
}

float GetSourcePitch(uint32_t source)
{
    return SourceFloat(source, AL_PITCH);
}

void GetSourcePosition(uint32_t source, float* x, float* y, float* z)
{
    alGetSource3f(source, AL_POSITION, x, y, z);
}

namespace
{

// The library's models in the order of DistanceModel.
constexpr ALenum kDistanceModels[] = {
    AL_NONE,
    AL_INVERSE_DISTANCE,
    AL_INVERSE_DISTANCE_CLAMPED,
    AL_LINEAR_DISTANCE,
    AL_LINEAR_DISTANCE_CLAMPED,
    AL_EXPONENT_DISTANCE,
    AL_EXPONENT_DISTANCE_CLAMPED,
};

} // namespace

void SetDistanceModel(DistanceModel model)
{
    // The model's value is the index: Linear is 3 and picks AL_LINEAR_DISTANCE. A model added to
    // the enum needs its entry at the same place in the array.
    alDistanceModel(kDistanceModels[static_cast<size_t>(model)]);
}

DistanceModel GetDistanceModel()
{
    // Runs the same array backwards: the index at which the library's constant is found is the
    // DistanceModel value. A constant that is not in the array answers None.
    const ALint current = alGetInteger(AL_DISTANCE_MODEL);
    for (size_t i = 0; i < std::size(kDistanceModels); ++i)
        if (kDistanceModels[i] == current) return static_cast<DistanceModel>(i);
    return DistanceModel::None;
}

void SetListenerDefaultFrame()
{
    // The at vector (0, 0, 1) comes first and the up vector (0, 1, 0) second. OpenAL's own default
    // looks along -z, so leaving this call out would turn the listener round and swap left and
    // right.
    const ALfloat orientation[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListenerfv(AL_ORIENTATION, orientation);
}

void SetListenerGain(float gain)
{
    alListenerf(AL_GAIN, gain);
}

bool HasCurrentContext()
{
    // Asks the context layer, so an error waiting for the caller's GetError is left alone.
    return alcGetCurrentContext() != nullptr;
}

void SetListenerPosition(float x, float y, float z)
{
    alListener3f(AL_POSITION, x, y, z);
}

void SetListenerVelocity(float x, float y, float z)
{
    alListener3f(AL_VELOCITY, x, y, z);
}

void SetListenerOrientation(const float (&atUp)[6])
{
    alListenerfv(AL_ORIENTATION, atUp);
}

// Checks the size, then the image's inner lengths, and only then lets freealut parse it.
// `alutError` is written on every path, with ALUT_ERROR_NO_ERROR on success, so it must not be
// null. A buffer returned here belongs to the caller, who frees it with DeleteBuffers.
uint32_t CreateBufferFromWavImage(const void* image, size_t length, int* alutError)
{
    // Drops an error left by an earlier freealut call, which would otherwise be read below as this
    // image's failure and lose the new buffer.
    alutGetError();
    // The library measures images in a signed 32-bit count.
    if (length > 0x7FFFFFFF)
    {
        *alutError = ALUT_ERROR_INVALID_VALUE;
        return 0;
    }
    // It also takes the image's own lengths on trust.
    if (!SoundImage_Fits(static_cast<const uint8_t*>(image), length))
    {
        *alutError = ALUT_ERROR_CORRUPT_OR_TRUNCATED_DATA;
        return 0;
    }
    // The cast cannot turn negative, because longer images were refused above.
    const ALuint buffer = alutCreateBufferFromFileImage(image, static_cast<ALsizei>(length));
    *alutError = alutGetError();
    return *alutError == ALUT_ERROR_NO_ERROR ? buffer : 0;
}

int GetAlutError()
{
    const ALenum error = alutGetError();
    return error == ALUT_ERROR_NO_ERROR ? 0 : error;
}

const char* AlutErrorText(int alutError)
{
    // The text belongs to freealut and must not be freed.
    return alutGetErrorString(alutError);
}

} // namespace al
