// Whole decoding of an Ogg image into one buffer, and the probe that
// measures a sound, both on the main thread over a scratch channel.

#include <algorithm>
#include <climits>
#include <filesystem>

#include "audio/Audio.h"
#include "audio/OggAudio.h"
#include "audio/backend/AudioLibrary.h"
#include "core/Console.h"
#include "core/MemoryManager.h"
#include "lib/DecodeLimit.h"
#include "lib/SaveArea.h"

namespace
{

constexpr int kPathCapacity = 1024;

// The bundle path of a sound's file name ("" when the rules refuse it).
std::string BundlePath(const CAudioSound* sound)
{
    char path[kPathCapacity];
    if (!LoadSave_BundleFileName(path, kPathCapacity, sound->fileName.c_str())) return {};
    return path;
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The bytes the whole stream decodes to, or -1 when the claim is beyond measure.
int64_t ExpectedBytes(int64_t totalSamples, int channels)
{
    const int64_t bytesPerSample = channels == 1 ? 2 : 4;
    if (totalSamples < 0 || totalSamples > INT64_MAX / bytesPerSample) return -1;
    return totalSamples * bytesPerSample;
}

// The buffer starts at this and doubles while the stream goes on decoding.
constexpr int64_t kDecodeFirstBytes = int64_t{64} << 10;

// Decodes up to `expected` bytes into a memory-manager block (*decoded) and
// answers the bytes decoded. The length is the stream's own claim: the block
// grows with what the data actually yields, so a short stream claiming a long
// sound costs what it holds.
int64_t DecodeUpTo(OggDecoder* decoder, int64_t expected, uint8_t** decoded)
{
    int64_t capacity = std::min(expected, kDecodeFirstBytes), done = 0;
    *decoded = static_cast<uint8_t*>(
        MemoryManager::Alloc(static_cast<uint32_t>(capacity), __FILE__, __LINE__, true));
    while (done < expected)
    {
        if (done == capacity)
        {
            capacity = std::min(expected, capacity * 2);
            MemoryManager::Resize(decoded, static_cast<uint32_t>(capacity), __FILE__, __LINE__);
        }
        const long read = decoder->Read(*decoded + done, static_cast<int>(capacity - done));
        if (read <= 0)
        {
            if (read < 0) g_RunnerLog->Output("ov_read error: %d\n", static_cast<int>(read));
            break;
        }
        done += read;
    }
    return done;
}

} // namespace

bool Ogg_ResolveSoundPath(CAudioSound* sound)
{
    const std::string path = BundlePath(sound);
    if (!FileExists(path)) return false;
    sound->resolvedPath = path;
    return true;
}

int64_t DecompressOgg(CAudioSound* sound)
{
    if (sound->compressedData == nullptr || sound->compressedLength == 0) return 0;
    const char* name = sound->fileName.c_str();
    g_RunnerLog->Output("Decoding ogg %s ...\n", name);
    SOggChannel scratch;
    scratch.activeSound = sound;
    const int opened = scratch.OpenMemory(sound);
    if (opened != 0)
    {
        g_RunnerLog->Output("Error %d opening ogg stream for %s\n", opened, name);
        return 0;
    }
    const int channels = scratch.decoder.Channels();
    const int64_t expected = ExpectedBytes(scratch.decoder.PcmTotal(), channels);
    // A stream's length is its own claim: what the decode limit does not allow
    // for the stream's bytes is refused rather than taken from the heap.
    if (expected <= 0 ||
        !DecodeLimit_Allows("Ogg sound", sound->compressedLength, static_cast<uint64_t>(expected)))
    {
        g_RunnerLog->Output("ERROR: failed to allocate buffer of %lld bytes for sound %s\n",
                            static_cast<long long>(expected), name);
        return 0;
    }
    uint8_t* decoded = nullptr;
    const int64_t done = DecodeUpTo(&scratch.decoder, expected, &decoded);
    if (done != expected)
        g_RunnerLog->Output("Ogg unexpected decompressed size: %d (expected: %d)\n", static_cast<int>(done),
                            static_cast<int>(expected));
    uint32_t buffer = 0;
    al::GenBuffers(1, &buffer);
    al::BufferData(buffer, channels == 1 ? al::SampleFormat::Mono16 : al::SampleFormat::Stereo16, decoded,
                   static_cast<int>(done), scratch.decoder.Rate());
    Audio_CheckALError("DecompressOgg: alBufferData");
    MemoryManager::Free(decoded);
    scratch.decoder.Close();
    return buffer;
}

void Ogg_ReadSoundInfo(CAudioSound* sound)
{
    SOggChannel scratch;
    int opened = -1;
    if (sound->streamed)
    {
        if (sound->resolvedPath.empty())
        {
            const std::string path = BundlePath(sound);
            if (!FileExists(path))
            {
                g_RunnerLog->Output("can't find file for %s at %s\n", sound->fileName.c_str(), path.c_str());
                return;
            }
            sound->resolvedPath = path;
        }
        opened = scratch.OpenFile(sound);
    }
    else if (sound->compressedData != nullptr && sound->compressedLength != 0)
    {
        opened = scratch.OpenMemory(sound);
    }
    if (opened != 0) return;
    const int64_t total = scratch.decoder.PcmTotal();
    const int rate = scratch.decoder.Rate();
    sound->length = total == kOggInvalidStream || rate <= 0 ? 0.0f : static_cast<float>(total) / rate;
    sound->sampleRate = rate;
    sound->channelCount = scratch.decoder.Channels();
    sound->totalSamples = total;
    scratch.decoder.Close();
}
