/*
 * Fills and empties the record of one sound. Load turns the kind into the three decoding flags and
 * resets the playing state; Free and FreeBuffer give the library buffer back.
 */
#include "audio/AudioSound.h"

#include "audio/backend/AudioLibrary.h"

namespace
{

struct KindFlags
{
    bool streamed;
    bool compressed;
    bool decodeAtLoad;
};

// Kinds 100 to 103 are today's; 1 to 99 an older streamed kind, and the
// rest carry no flag.
KindFlags FlagsOfKind(int kind)
{
    switch (kind)
    {
    case 100:
        return {true, true, false};
    case 102:
        return {false, true, false};
    case 103:
        return {false, false, true};
    default:
        return kind >= 1 && kind <= 99 ? KindFlags{true, true, false} : KindFlags{false, false, false};
    }
}

} // namespace

void CAudioSound::Load(const std::string& file, int kind, float volume, int groupIndex, int audio)
{
    fileName = file;
    gain = volume;
    pitch = 1.0f;
    audioIndex = audio;
    group = groupIndex;
    // The old value is overwritten without a delete, so a record that owns a library buffer needs
    // FreeBuffer first.
    alBuffer = kNoBuffer;
    gainStep = 0.0f;
    gainStepsLeft = 0;
    length = -1.0f;
    startOffset = 0.0f;
    const KindFlags flags = FlagsOfKind(kind);
    streamed = flags.streamed;
    compressed = flags.compressed;
    decodeAtLoad = flags.decodeAtLoad;
    compressedData = nullptr;
    compressedLength = 0;
}

void CAudioSound::Free()
{
    fileName.clear();
    resolvedPath.clear();
    FreeBuffer();
    queueVoice = nullptr;
}

void CAudioSound::FreeBuffer()
{
    // Rules out -1 and 0 before the cast to an unsigned id. The reset below makes a second call do
    // nothing.
    if (alBuffer >= 1 && al::IsBuffer(static_cast<uint32_t>(alBuffer)))
    {
        const uint32_t buffer = static_cast<uint32_t>(alBuffer);
        al::DeleteBuffers(1, &buffer);
    }
    alBuffer = kNoBufferYet;
}
