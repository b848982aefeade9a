/*
 * Plays one Ogg stream through one AL source by keeping two buffers filled in turn with decoded
 * 16-bit samples. Start opens the decoder, fills both buffers and sets the source going; Update
 * refills the buffers the source has finished; Seek empties the queue and fills it again from the
 * new place. Decode lies beneath them all: Fill hands its block to an AL buffer, while DecodeMix
 * adds it to a caller's mix, which lets sync-group members work without a source of their own.
 */
#include <algorithm>

#include "audio/AudioSound.h"
#include "audio/OggAudio.h"
#include "audio/backend/AudioLibrary.h"

namespace
{

al::SampleFormat FormatOf(int channels)
{
    return channels == 1 ? al::SampleFormat::Mono16 : al::SampleFormat::Stereo16;
}

} // namespace

SOggChannel::~SOggChannel()
{
    // Scratch channels and sync-group members skip Init and own no AL objects.
    if (!buffersGenerated) return;
    Close();
    al::SourceStop(source);
    // AL refuses to delete a buffer still attached to a source, so the source lets go first. Close
    // does nothing for a closed stream, hence the separate stop above.
    al::SetSourceBuffer(source, 0);
    al::DeleteBuffers(2, buffers);
    // What fails here concerns sources that are going; the next check must not see it.
    al::GetError();
}

void SOggChannel::Init(uint32_t sourceName)
{
    source = sourceName;
    al::GenBuffers(2, buffers);
    buffersGenerated = true;
    staging = std::make_unique<uint8_t[]>(2 * size_t{kOggBlockBytes});
}

int SOggChannel::OpenMemory(CAudioSound* sound)
{
    reader = OggImageReader{sound->compressedData, sound->compressedLength, 0};
    return decoder.OpenMemory(&reader);
}

int SOggChannel::OpenFile(CAudioSound* sound)
{
    return decoder.OpenFile(sound->resolvedPath.c_str());
}

void SOggChannel::Start(COggThread& thread, bool loop, int startMs, bool startPaused)
{
    CAudioSound* sound = activeSound;
    int result = -1;
    if (sound != nullptr && sound->compressedData != nullptr && sound->compressedLength != 0)
    {
        result = OpenMemory(sound);
        if (result != 0) thread.Post("ov_open_callbacks error %d\n", result);
    }
    else if (sound != nullptr)
    {
        result = OpenFile(sound);
        if (result == -1)
            thread.Post("Could not open Ogg file %s\n", sound->resolvedPath.c_str());
        else if (result != 0)
            thread.Post("ov_open error %d\n", result);
    }
    if (result != 0)
    {
        thread.ClearActive(*this);
        return;
    }
    openState = loop ? kOggLooping : kOggPlayingOnce;
    channels = decoder.Channels();
    rate = decoder.Rate();
    blocksPlayed = 0;
    al::SetSourceBuffer(source, 0);
    if (const int error = al::GetError()) thread.Post("AL Error %x detaching buffer", error);
    // The decoder loops; the source never does.
    al::SetSourceLooping(source, false);
    if (const int error = al::GetError()) thread.Post("AL Error %x set looping to false", error);
    if (startMs > 0) decoder.TimeSeek(startMs);
    half = 0;
    if (Fill(thread, buffers[0], loop) == 0)
    {
        Close();
        thread.ClearActive(*this);
        return;
    }
    // A sound played once that fits in one block leaves the second fill empty: 40000 bytes give
    // 40000, then 0, so a single buffer is queued.
    const int count = Fill(thread, buffers[1], loop) > 0 ? 2 : 1;
    al::QueueBuffers(source, count, buffers);
    al::SourcePlay(source);
    // AL ignores a pause on a source that is not playing, so it is played first and then held.
    if (startPaused) al::SourcePause(source);
}

int SOggChannel::Decode(OggWorker& worker, bool loop)
{
    uint8_t* destination = staging.get() + size_t(half) * kOggBlockBytes;
    int done = 0;
    // A stream that yields nothing right after going back to its start holds
    // no samples at all: looping it would never end the block.
    bool readSinceRewind = true;
    // The decoder may return less than asked, so reads go on until the block is full. A looping
    // sound of 10000 bytes fills 65536 with six whole passes and 5536 bytes of a seventh.
    while (done < kOggBlockBytes)
    {
        const long read = decoder.Read(destination + done, kOggBlockBytes - done);
        if (read < 0)
        {
            worker.Post("ov_read error: %d\n", static_cast<int>(read));
            // An error discards what the block already held, and callers treat the 0 as the end of
            // the stream.
            return 0;
        }
        if (read == 0)
        {
            if (!loop || !readSinceRewind) break;
            const int result = decoder.RawSeek(0);
            if (result != 0)
            {
                worker.Post("ov_raw_seek error %d\n", result);
                break;
            }
            readSinceRewind = false;
            continue;
        }
        readSinceRewind = true;
        done += static_cast<int>(read);
    }
    return done;
}

int SOggChannel::Fill(COggThread& thread, uint32_t buffer, bool loop)
{
    const int done = Decode(thread, loop);
    if (done > 0)
        al::BufferData(buffer, FormatOf(channels), staging.get() + size_t(half) * kOggBlockBytes, done, rate);
    half ^= 1;
    return done;
}

int SOggChannel::DecodeMix(OggWorker& worker, int16_t* mix, bool loop)
{
    const int done = Decode(worker, loop);
    const float gain = activeSound->gain;
    Ogg_MixAdd(mix, reinterpret_cast<const int16_t*>(staging.get() + size_t(half) * kOggBlockBytes), done,
               previousGain, gain);
    // The next block's ramp starts from this gain, so a change makes no sudden step.
    previousGain = gain;
    half ^= 1;
    return done;
}

namespace
{

// One sample of the mix: truncated toward zero, the quietest value -32767, as loud as the loudest.
int16_t MixedSample(int16_t destination, int16_t source, float gain)
{
    constexpr float kLoudest = 32767.0f;
    return static_cast<int16_t>(
        std::clamp(static_cast<float>(destination) + gain * static_cast<float>(source), -kLoudest, kLoudest));
}

} // namespace

void Ogg_MixAdd(int16_t* destination, const int16_t* source, int bytes, float previousGain, float gain)
{
    const int n = bytes / 2;
    // A gain that stays is the common case; the ramp's division is needed only when it moves.
    if (previousGain == gain)
    {
        for (int i = 0; i < n; ++i)
            destination[i] = MixedSample(destination[i], source[i], gain);
        return;
    }
    const double from = previousGain;
    const double change = double{gain} - previousGain;
    // The ramp begins at the old gain and stops one step short of the new one: 0 to 1 over four
    // samples gives 0, 0.25, 0.5, 0.75. The product is a double, so dividing by n loses no
    // fraction.
    for (int i = 0; i < n; ++i)
        destination[i] = MixedSample(destination[i], source[i], static_cast<float>(from + change * i / n));
}

void SOggChannel::Update(COggThread& thread, bool loop)
{
    for (int processed = al::GetBuffersProcessed(source); processed > 0; --processed)
    {
        uint32_t buffer = al::UnqueueBuffer(source);
        if (buffer == 0) break;
        ++blocksPlayed;
        // An ended stream leaves its buffer off the queue, so the source plays out what is left
        // and stops by itself; only then does the branch below close the channel.
        if (Fill(thread, buffer, loop) == 0)
            openState = kOggDraining;
        else
            al::QueueBuffers(source, 1, &buffer);
    }
    // A paused source also returns here and stays paused.
    if (al::GetSourceState(source) != al::SourceState::Stopped) return;
    if (openState == kOggDraining)
    {
        Close();
        thread.ClearActive(*this);
    }
    else
    {
        // The source ran dry before the next block was queued.
        al::SourcePlay(source);
    }
}

void SOggChannel::Seek(COggThread& thread, int milliseconds)
{
    if (openState == kOggClosed) return;
    // Read before the stop, which would hide a pause.
    const bool paused = al::GetSourceState(source) == al::SourceState::Paused;
    al::SourceStop(source);
    Ogg_UnqueueAll(source);
    blocksPlayed = 0;
    decoder.TimeSeek(milliseconds);
    half = 0;
    const bool loop = openState == kOggLooping;
    if (Fill(thread, buffers[0], loop) == 0)
    {
        Close();
        thread.ClearActive(*this);
        return;
    }
    const int count = Fill(thread, buffers[1], loop) > 0 ? 2 : 1;
    al::QueueBuffers(source, count, buffers);
    al::SourcePlay(source);
    al::SetSourceSampleOffset(source, 0);
    if (paused) al::SourcePause(source);
}

// The source must be stopped first: AL gives back only buffers it has processed, and stopping
// marks all queued ones so.
void Ogg_UnqueueAll(uint32_t source)
{
    for (int queued = al::GetBuffersQueued(source); queued > 0; --queued)
        al::UnqueueBuffer(source);
}

void SOggChannel::Close()
{
    if (openState == kOggClosed) return;
    al::SourceStop(source);
    Ogg_UnqueueAll(source);
    decoder.Close();
    openState = kOggClosed;
    blocksPlayed = 0;
}
