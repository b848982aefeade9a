#include "tools/contentc/Sounds.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "content/audio/Synth.h"
#include "tools/contentc/CacheKey.h"
#include "tools/pack/SoundImages.h"

namespace contentc
{
namespace
{

// The audio system's kinds: 101 a WAV kept whole, 102 compressed in memory.
constexpr int kKindWav = 101, kKindCompressed = 102;
// The legacy system plays every placeholder as a normal sound (kind 0).
constexpr int kLegacyKindNormal = 0;

double ToneOf(const SoundEntry& sound)
{
    if (sound.frequency) return *sound.frequency;
    return sound.music ? 110.0 + 10.0 * (sound.index % 12) : 220.0 + 20.0 * (sound.index % 24);
}

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// An Ogg Vorbis image of mono samples at the lowest quality.
std::vector<uint8_t> OggImage(const std::vector<float>& samples, int rate, int serial)
{
    const auto frames = int64_t(samples.size());
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, -0.1f) != 0)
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
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    constexpr int64_t kBlock = 4096;
    for (int64_t at = 0;; at += kBlock)
    {
        const int64_t count = std::min(kBlock, frames - at);
        if (count <= 0)
        {
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            std::copy_n(samples.begin() + ptrdiff_t(at), count, buffer[0]);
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
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<float> ToneSamples(int rate, int64_t frames, double frequency)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    const double step = 2.0 * std::numbers::pi * frequency / rate;
    for (int64_t i = 0; i < frames; ++i)
        samples[size_t(i)] = float(0.5 * std::sin(step * double(i)));
    return samples;
}

// A 16-bit mono WAV image of samples in -1..1.
std::vector<uint8_t> WavImage(const std::vector<float>& samples, int rate)
{
    std::vector<uint8_t> out;
    const auto put = [&out](uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(value >> (8 * i)));
    };
    const auto data = uint32_t(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(36 + data, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(uint32_t(rate), 4);
    put(uint32_t(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(data, 4);
    for (float s : samples)
        put(uint32_t(uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767)))), 2);
    return out;
}

// The generated sound of an entry with a generator: its samples encoded as
// `ogg` says, read from the cache when the generator's source and the call
// are unchanged.
std::vector<uint8_t> GeneratedImage(const SoundEntry& entry, int rate, int64_t frames, bool ogg,
                                    const std::filesystem::path& cacheFolder)
{
    const std::string label = EntryLabel("sounds.json", entry.index, entry.name);
    const audio::SoundGenerator* generator = audio::FindSoundGenerator(entry.generator->name);
    if (generator == nullptr)
        throw ManifestError(label + ": unknown generator \"" + entry.generator->name + "\"");
    if (generator->music != entry.music)
        throw ManifestError(label + ": generator \"" + entry.generator->name + "\" makes " +
                            (generator->music ? "music" : "effects"));
    const std::filesystem::path folder = QB_CONTENT_AUDIO_DIR;
    CacheKey key;
    for (const char* shared : {"Synth.h", "Synth.cpp", "Dsp.h"})
        key.AddFile(folder / shared);
    key.AddFile(folder / generator->family);
    key.Add(entry.name);
    key.Add(entry.generator->name);
    for (const auto& [name, value] : entry.generator->params)
    {
        key.Add(name);
        key.Add(value);
    }
    for (int64_t n : {int64_t(rate), frames, int64_t(ogg), int64_t(entry.index)})
        key.Add(n);
    const std::filesystem::path cache = cacheFolder / (entry.name + ".cache");
    if (std::optional<std::vector<uint8_t>> cached = ReadCached(cache, key.value)) return *cached;
    const art::Params params(entry.generator->params);
    std::vector<float> samples;
    try
    {
        samples =
            generator->synthesise(audio::SoundJob{entry.name, rate, frames, params, art::SeedOf(entry.name)});
    }
    catch (const std::exception& error)
    {
        throw ManifestError(label + ": generator \"" + entry.generator->name + "\" failed: " + error.what());
    }
    if (int64_t(samples.size()) != frames)
        throw ManifestError(label + ": generator \"" + entry.generator->name + "\" made the wrong length");
    std::vector<uint8_t> image = ogg ? OggImage(samples, rate, entry.index + 1) : WavImage(samples, rate);
    WriteCached(cache, key.value, image);
    return image;
}

struct Encoded
{
    pack::Sound sound;
    pack::AudioEntry audio;
};

Encoded Encode(const SoundEntry& entry, bool openal, const std::filesystem::path& cacheFolder)
{
    const bool ogg = entry.music && openal;
    const int rate = entry.music ? kMusicRate : kEffectRate;
    // A little over the length, so that music lasts at least its seconds.
    const auto frames = int64_t(std::ceil(entry.seconds * rate)) + 1;
    Encoded encoded;
    encoded.sound.name = entry.name;
    encoded.sound.kind = ogg ? kKindCompressed : openal ? kKindWav : kLegacyKindNormal;
    encoded.sound.type = ogg ? ".ogg" : ".wav";
    encoded.sound.fileName = entry.name + encoded.sound.type;
    encoded.sound.audioIndex = entry.index;
    if (entry.generator)
        encoded.audio = GeneratedImage(entry, rate, frames, ogg, cacheFolder);
    else
        encoded.audio = ogg ? OggImage(ToneSamples(rate, frames, ToneOf(entry)), rate, entry.index + 1)
                            : pack::ToneWav(rate, 1, frames, ToneOf(entry));
    return encoded;
}

} // namespace

void BuildSounds(const std::vector<SoundEntry>& sounds, bool openal, pack::Game& game,
                 const std::filesystem::path& cacheFolder)
{
    std::vector<std::future<Encoded>> jobs;
    for (const SoundEntry& entry : sounds)
        jobs.push_back(std::async(std::launch::async, [&entry, openal, &cacheFolder]
                                  { return Encode(entry, openal, cacheFolder); }));
    game.sounds.clear();
    game.audio.clear();
    for (std::future<Encoded>& job : jobs)
    {
        Encoded encoded = job.get();
        game.sounds.emplace_back(std::move(encoded.sound));
        game.audio.emplace_back(std::move(encoded.audio));
    }
}

} // namespace contentc
