#include "tools/contentc/Sounds.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <future>
#include <numbers>
#include <stdexcept>

#include "tools/pack/SoundImages.h"

namespace contentc
{
namespace
{

constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 8000;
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

// An Ogg Vorbis image of a mono sine tone at the lowest quality.
std::vector<uint8_t> ToneOgg(int rate, int64_t frames, double frequency, int serial)
{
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
    const double step = 2.0 * std::numbers::pi * frequency / rate;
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
            for (int64_t i = 0; i < count; ++i)
                buffer[0][i] = float(0.5 * std::sin(step * double(at + i)));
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

struct Encoded
{
    pack::Sound sound;
    pack::AudioEntry audio;
};

Encoded Encode(const SoundEntry& entry, bool openal)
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
    encoded.audio = ogg ? ToneOgg(rate, frames, ToneOf(entry), entry.index + 1)
                        : pack::ToneWav(rate, 1, frames, ToneOf(entry));
    return encoded;
}

} // namespace

void BuildSounds(const std::vector<SoundEntry>& sounds, bool openal, pack::Game& game)
{
    std::vector<std::future<Encoded>> jobs;
    for (const SoundEntry& entry : sounds)
        jobs.push_back(std::async(std::launch::async, [&entry, openal] { return Encode(entry, openal); }));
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
