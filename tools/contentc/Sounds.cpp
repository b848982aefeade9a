/*
 * Turns the manifest's sound entries into encoded audio and the records that describe it.
 * BuildSounds starts one task per entry; in it Encode picks rate, length and format, then either
 * has Generate synthesise, level and encode the samples or falls back on a plain sine tone.
 * Generate first looks in the cache under a key of what the result depends on, and after a miss
 * stores both the audio and its report line there. The results are collected in entry order, so
 * that records and audio keep matching positions.
 */
#include "tools/contentc/Sounds.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "content/audio/Synth.h"
#include "tools/contentc/CacheKey.h"
#include "tools/contentc/Loudness.h"
#include "tools/pack/SoundImages.h"

namespace contentc
{
namespace
{

// The audio system's kinds: 101 a WAV kept whole, 102 compressed in memory.
constexpr int kKindWav = 101, kKindCompressed = 102;
// The legacy system plays every placeholder as a normal sound (kind 0).
constexpr int kLegacyKindNormal = 0;

// A frequency in the manifest wins; otherwise the pitch follows from the index, so that neighbours
// differ: effect 25 gets 220 + 20 * (25 % 24) = 240 Hz, music 13 gets 110 + 10 * 1 = 120 Hz.
double ToneOf(const SoundEntry& sound)
{
    if (sound.frequency) return *sound.frequency;
    return sound.music ? 110.0 + 10.0 * (sound.index % 12) : 220.0 + 20.0 * (sound.index % 24);
}

// The page points into memory of the ogg stream that later calls on it may reuse, so its bytes are
// copied at once.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// An Ogg Vorbis image of the channels at the lowest quality.
std::vector<uint8_t> OggImage(const audio::Channels& sound, int rate, int serial)
{
    const auto frames = int64_t(sound.at(0).size());
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, long(sound.size()), rate, -0.1f) != 0)
    {
        vorbis_info_clear(&info);
        throw std::runtime_error("sounds: the Vorbis encoder refused its settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::vector<uint8_t> out;
    ogg_packet header, commentPacket, codePacket;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codePacket);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codePacket);
    ogg_page page;
    // Vorbis wants the first audio packet to begin on a fresh page; flushing forces the headers
    // out even if they don't fill one.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    constexpr int64_t kBlock = 4096;
    // Feeds the encoder 4096 frames at a time and takes one extra turn to end the stream. For
    // 10000 frames the counts are 4096, 4096, 1808 and then -2288, which is the closing turn.
    for (int64_t at = 0;; at += kBlock)
    {
        const int64_t count = std::min(kBlock, frames - at);
        if (count <= 0)
        {
            // A write of zero marks the end of the input; without it the encoder would hold back
            // its last samples and not flag the final packet.
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (size_t c = 0; c < sound.size(); ++c)
                std::copy_n(sound[c].begin() + ptrdiff_t(at), count, buffer[c]);
            vorbis_analysis_wrote(&dsp, int(count));
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    AppendPage(out, page);
            }
        }
        if (count <= 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);
    // Cleared in reverse order of set-up, as the later structures refer to the earlier ones; the
    // info goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

audio::Channels ToneSamples(int rate, int64_t frames, double frequency)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    const double step = 2.0 * std::numbers::pi * frequency / rate;
    for (int64_t i = 0; i < frames; ++i)
        samples[size_t(i)] = float(0.5 * std::sin(step * double(i)));
    return {std::move(samples)};
}

// A 16-bit WAV image of the channels' samples in -1..1, interleaved.
std::vector<uint8_t> WavImage(const audio::Channels& sound, int rate)
{
    std::vector<uint8_t> out;
    // Appends the low byte first, as WAV wants: put(16, 4) writes 16, 0, 0, 0.
    const auto put = [&out](uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(value >> (8 * i)));
    };
    const auto channels = uint32_t(sound.size());
    const size_t frames = sound.at(0).size();
    const auto data = uint32_t(frames * channels * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the format chunk and 8 of the
    // data chunk's header make 36, then the samples.
    put(36 + data, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2); // PCM
    put(channels, 2);
    put(uint32_t(rate), 4);
    put(uint32_t(rate) * channels * 2, 4);
    put(channels * 2, 2);
    put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(data, 4);
    // Clamping keeps a sample beyond full scale from wrapping round to the other sign. The casts
    // go through 16 bits, so that -1 becomes -32767 and is stored as 0x8001.
    for (size_t i = 0; i < frames; ++i)
        for (const std::vector<float>& channel : sound)
            put(uint32_t(uint16_t(int16_t(std::lround(std::clamp(channel[i], -1.0f, 1.0f) * 32767)))), 2);
    return out;
}

// A generated sound's encoded image and the line that says how loud it is.
struct GeneratedSound
{
    std::vector<uint8_t> image;
    std::string level;
};

// Sets a generated sound's level (a track's loudness, an effect's peak,
// which its `level` parameter may lower) and answers the report's words.
std::string LevelGenerated(audio::Channels& sound, bool music, int rate, const art::Params& params)
{
    char line[160];
    if (music)
    {
        const MusicLevel level = LevelMusic(sound, rate);
        const double heard = level.loudness + 20 * std::log10(kPlayedMusicGain);
        std::snprintf(line, sizeof line,
                      "%d Hz stereo, %.1f LUFS integrated (%.1f LUFS as played), true peak %.1f dBFS", rate,
                      level.loudness, heard, level.peak);
    }
    else
        std::snprintf(line, sizeof line, "%d Hz, true peak %.1f dBFS", rate,
                      LevelEffect(sound, rate, std::min(kEffectPeak, params.Number("level", kEffectPeak))));
    return line;
}

// Whatever input can change the encoded result has to go into this key, or an old cache file would
// be taken for a current one. The index is in it because it sets the Ogg stream's serial number.
CacheKey GeneratedKey(const SoundEntry& entry, const audio::SoundGenerator& generator, int rate,
                      int64_t frames, bool ogg)
{
    const std::filesystem::path folder = QB_CONTENT_AUDIO_DIR;
    CacheKey key;
    for (const char* shared : {"Synth.h", "Synth.cpp", "Dsp.h"})
        key.AddFile(folder / shared);
    key.AddFile(folder / generator.family);
    // The levels a sound is set to are in the levelling's header.
    std::filesystem::path levelling = QB_CONTENT_LOUDNESS_SOURCE;
    key.AddFile(levelling);
    // replace_extension changes the path itself, so the source has to be added before this line.
    key.AddFile(levelling.replace_extension(".h"));
    key.Add(entry.name);
    key.Add(entry.generator->name);
    for (const auto& [name, value] : entry.generator->params)
    {
        key.Add(name);
        key.Add(value);
    }
    for (int64_t n : {int64_t(rate), frames, int64_t(ogg), int64_t(entry.index)})
        key.Add(n);
    return key;
}

// The generated sound of an entry with a generator: its samples set to
// their level and encoded as `ogg` says, read from the cache when the
// generator's source and the call are unchanged.
GeneratedSound Generate(const SoundEntry& entry, int rate, int64_t frames, bool ogg,
                        const std::filesystem::path& cacheFolder)
{
    const std::string label = EntryLabel("sounds.json", entry.index, entry.name);
    const audio::SoundGenerator* generator = audio::FindSoundGenerator(entry.generator->name);
    if (generator == nullptr)
        throw ManifestError(label + ": unknown generator \"" + entry.generator->name + "\"");
    // Checked before the cache is read, so a wrong pairing fails even when a cached result exists.
    if (generator->music != entry.music)
        throw ManifestError(label + ": generator \"" + entry.generator->name + "\" makes " +
                            (generator->music ? "music" : "effects"));
    const uint64_t key = GeneratedKey(entry, *generator, rate, frames, ogg).value;
    const std::filesystem::path cache = cacheFolder / (entry.name + ".cache");
    const std::filesystem::path levelCache = cacheFolder / (entry.name + ".level");
    std::optional<std::vector<uint8_t>> cached = ReadCached(cache, key);
    std::optional<std::vector<uint8_t>> cachedLevel = ReadCached(levelCache, key);
    // Both files must be there under this key; if either is missing or stale, audio and report
    // line are made anew together.
    if (cached && cachedLevel)
        return GeneratedSound{std::move(*cached), std::string(cachedLevel->begin(), cachedLevel->end())};
    const art::Params params(entry.generator->params);
    audio::Channels sound;
    try
    {
        sound =
            generator->synthesise(audio::SoundJob{entry.name, rate, frames, params, art::SeedOf(entry.name)});
    }
    catch (const std::exception& error)
    {
        throw ManifestError(label + ": generator \"" + entry.generator->name + "\" failed: " + error.what());
    }
    // The encoders take the length from the first channel and index the others by it, so a shorter
    // one would be read past its end.
    const size_t channels = entry.music ? 2 : 1;
    if (sound.size() != channels ||
        std::any_of(sound.begin(), sound.end(),
                    [frames](const auto& c) { return int64_t(c.size()) != frames; }))
        throw ManifestError(label + ": generator \"" + entry.generator->name + "\" made the wrong shape");
    GeneratedSound generated;
    // Levelling changes the samples in place, so it must come before encoding.
    generated.level = LevelGenerated(sound, entry.music, rate, params);
    generated.image = ogg ? OggImage(sound, rate, entry.index + 1) : WavImage(sound, rate);
    WriteCached(cache, key, generated.image);
    WriteCached(levelCache, key, std::vector<uint8_t>(generated.level.begin(), generated.level.end()));
    return generated;
}

struct Encoded
{
    pack::Sound sound;
    pack::AudioEntry audio;
    std::string level; // how loud a generated sound came out; empty for a tone
};

Encoded Encode(const SoundEntry& entry, bool openal, const std::filesystem::path& cacheFolder)
{
    const bool ogg = entry.music && openal;
    // The frame count follows from this rate: an effect of 2 seconds gets 44100 + 1 = 44101
    // frames.
    const int rate = entry.music ? kMusicRate : kEffectRate;
    // A little over the length, so that music lasts at least its seconds.
    const auto frames = int64_t(std::ceil(entry.seconds * rate)) + 1;
    Encoded encoded;
    encoded.sound.name = entry.name;
    encoded.sound.kind = ogg ? kKindCompressed : openal ? kKindWav : kLegacyKindNormal;
    encoded.sound.type = ogg ? ".ogg" : ".wav";
    encoded.sound.fileName = entry.name + encoded.sound.type;
    // BuildSounds appends audio in list order, so this points at the right image only while an
    // entry's index equals its place in the list.
    encoded.sound.audioIndex = entry.index;
    // A tone is not cached here and leaves the level empty, which keeps BuildSounds from printing
    // a line for it.
    if (entry.generator)
    {
        GeneratedSound generated = Generate(entry, rate, frames, ogg, cacheFolder);
        encoded.audio = std::move(generated.image);
        encoded.level = std::move(generated.level);
    }
    else
        encoded.audio = ogg ? OggImage(ToneSamples(rate, frames, ToneOf(entry)), rate, entry.index + 1)
                            : pack::ToneWav(rate, 1, frames, ToneOf(entry));
    return encoded;
}

} // namespace

void BuildSounds(const std::vector<SoundEntry>& sounds, bool openal, pack::Game& game,
                 const std::filesystem::path& cacheFolder)
{
    // The tasks hold references to the caller's list and folder. These stay valid even when a task
    // fails: a future from std::async waits for its task when destroyed, so the function can't be
    // left while others still run.
    std::vector<std::future<Encoded>> jobs;
    for (const SoundEntry& entry : sounds)
        jobs.push_back(std::async(std::launch::async, [&entry, openal, &cacheFolder]
                                  { return Encode(entry, openal, cacheFolder); }));
    game.sounds.clear();
    game.audio.clear();
    // get() waits in list order, not in order of completion, and rethrows what a task threw; game
    // then holds only the sounds before the failing one.
    for (std::future<Encoded>& job : jobs)
    {
        Encoded encoded = job.get();
        if (!encoded.level.empty())
            std::printf("sounds: %s: %s\n", encoded.sound.name.c_str(), encoded.level.c_str());
        game.sounds.emplace_back(std::move(encoded.sound));
        game.audio.emplace_back(std::move(encoded.audio));
    }
}

} // namespace contentc
