// The audio system against the audio library and the decoder used plainly,
// on a loopback device rendered by the benchmark:
//   stream: a 60 s stereo Ogg image through a stream channel against a
//     plain decoding loop over the same image. The decoder tick and the
//     audio tick run back to back with the device rendering the blocks they
//     queued in between; the ticks are timed, the rendering is not (mixing
//     and finishing the output of 60 s costs the device more than decoding
//     them), and the whole run is reported beside them;
//   voices: 128 plays of a one-second sound and 60 audio ticks, each after
//     a sixtieth of a second of samples, against 128 plain sources rendered
//     the same way;
//   sync group: a group of 8 members over a 10 s stereo Ogg image started
//     and then mixing its blocks back to back until they cover the image, against
//     8 plain decoding loops over the same image whose blocks a plain
//     clamping loop adds.
// The closing lines give the system's share of the plain throughput, as
// the median ratio of the interleaved runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "audio/OggAudio.h"
#include "audio/OggSyncGroup.h"
#include "audio/SyncGroupFunctions.h"
#include "audio/backend/AudioLibrary.h"
#include "audio/backend/OggDecoder.h"
#include "core/RunnerOptions.h"
#include "platform/audio/AudioDevice.h"
#include "tools/pack/SoundImages.h"

namespace
{

constexpr int kBlockFrames = kOggBlockBytes / 4;
constexpr int kVoices = 128;
constexpr int kTicks = 60;
constexpr int kTickFrames = kLoopbackRate / kTicks;

std::map<std::string, std::vector<double>> g_seconds;

constexpr int kMembers = 8;

std::vector<uint8_t> ReadImage(const char* name)
{
    std::ifstream file(std::string(QB_TEST_SOUNDS_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
const std::vector<uint8_t>& Image()
{
    static const std::vector<uint8_t> image = ReadImage("stereo_60s.ogg");
    return image;
}
const std::vector<uint8_t>& MemberImage()
{
    static const std::vector<uint8_t> image = ReadImage("stereo_10s.ogg");
    return image;
}

// The audio system on a fresh loopback device, its decoder ticks run by the caller.
struct System
{
    System()
    {
        g_RunnerOptions.newAudio = true;
        AudioDevice_OpenLoopback();
        g_OggAudio.startThreads = false;
        Audio_Init();
    }
    ~System()
    {
        Audio_Quit();
        AudioDevice_Close();
        g_Audio = AudioContext{};
    }
    int Add(int kind, const std::vector<uint8_t>& image)
    {
        auto sound = std::make_unique<CAudioSound>();
        sound->Load("bench", kind, 1.0f, 0, 0);
        sound->audioEntry = image.data();
        sound->audioEntryLength = static_cast<uint32_t>(image.size());
        Audio_PrepareSound(sound.get(), 0);
        g_Audio.sounds.push_back(std::move(sound));
        return static_cast<int>(g_Audio.sounds.size()) - 1;
    }
};

using Clock = std::chrono::steady_clock;

void Record(benchmark::State& state, const char* name, Clock::duration spent)
{
    const double seconds = std::chrono::duration<double>(spent).count();
    state.SetIterationTime(seconds);
    g_seconds[name].push_back(seconds);
}

template <typename Body> void Timed(benchmark::State& state, const char* name, Body body)
{
    for (auto _ : state)
    {
        const auto start = Clock::now();
        body();
        Record(state, name, Clock::now() - start);
    }
}

void BM_StreamChannel(benchmark::State& state)
{
    System system;
    const int sound = system.Add(102, Image());
    std::vector<int16_t> samples(size_t{kBlockFrames} * 2);
    for (auto _ : state)
    {
        const auto start = Clock::now();
        Clock::duration ticks{};
        Audio_PlaySimpleSound(sound, 1.0, 0);
        do
        {
            const auto tick = Clock::now();
            g_OggAudio.RunThreadTicks();
            Audio_Tick();
            ticks += Clock::now() - tick;
            AudioDevice_Render(samples.data(), kBlockFrames);
        } while (g_Audio.voices[0]->active);
        g_seconds["stream channel with rendering"].push_back(
            std::chrono::duration<double>(Clock::now() - start).count());
        Record(state, "stream channel", ticks);
    }
}

void BM_PlainDecode(benchmark::State& state)
{
    System system; // the same device rendering nothing, so both runs share the conditions
    std::vector<uint8_t> block(kOggBlockBytes);
    Timed(state, "plain decode",
          [&]
          {
              OggImageReader reader{Image().data(), static_cast<uint32_t>(Image().size()), 0};
              OggDecoder decoder;
              decoder.OpenMemory(&reader);
              while (decoder.Read(block.data(), kOggBlockBytes) > 0)
                  benchmark::DoNotOptimize(block.data());
          });
}

void BM_Voices(benchmark::State& state)
{
    System system;
    const std::vector<uint8_t> wav = pack::ToneWav(kLoopbackRate, 2, kLoopbackRate);
    const int sound = system.Add(101, wav);
    std::vector<int16_t> samples(size_t{kTickFrames} * 2);
    Timed(state, "voices",
          [&]
          {
              for (int i = 0; i < kVoices; ++i)
                  Audio_PlaySimpleSound(sound, 1.0, 0);
              for (int tick = 0; tick < kTicks; ++tick)
              {
                  AudioDevice_Render(samples.data(), kTickFrames);
                  Audio_Tick();
              }
              Audio_StopAll(true);
          });
}

void BM_PlainSources(benchmark::State& state)
{
    AudioDevice_OpenLoopback();
    const std::vector<uint8_t> wav = pack::ToneWav(kLoopbackRate, 2, kLoopbackRate);
    int alutError = 0;
    const uint32_t buffer = al::CreateBufferFromWavImage(wav.data(), wav.size(), &alutError);
    std::vector<uint32_t> sources(kVoices);
    al::GenSources(kVoices, sources.data());
    std::vector<int16_t> samples(size_t{kTickFrames} * 2);
    Timed(state, "plain sources",
          [&]
          {
              for (uint32_t source : sources)
              {
                  al::SetSourceBuffer(source, buffer);
                  al::SourcePlay(source);
              }
              for (int tick = 0; tick < kTicks; ++tick)
                  AudioDevice_Render(samples.data(), kTickFrames);
              for (uint32_t source : sources)
              {
                  al::SourceStop(source);
                  al::SetSourceBuffer(source, 0);
              }
          });
    al::DeleteSources(kVoices, sources.data());
    al::DeleteBuffers(1, &buffer);
    AudioDevice_Close();
}

void BM_SyncGroup(benchmark::State& state)
{
    System system;
    int sounds[kMembers];
    for (int& sound : sounds)
        sound = system.Add(102, MemberImage());
    const int blockFrames = kOggBlockBytes / 4;
    Timed(state, "sync group",
          [&]
          {
              const int index = g_OggAudio.CreateSyncGroup(false);
              COggSyncGroup& group = *g_OggAudio.GetSyncGroup(index);
              for (int sound : sounds)
                  Audio_PlayInSyncGroup(index, sound);
              g_OggAudio.StartSyncGroup(index);
              group.Tick();
              // Members play on from the group position within their length:
              // the blocks that cover them once, the first two mixed by the start.
              for (int64_t length = group.members[0]->totalLength; group.samplesMixed < length;)
              {
                  group.ClearCurrentHalf();
                  group.MixBlock(false);
                  benchmark::DoNotOptimize(group.CurrentHalf());
                  group.samplesMixed += blockFrames;
              }
              g_OggAudio.DestroySyncGroup(index);
          });
}

// Adds a block into the mix, each sum held within the 16-bit range.
void PlainMixAdd(int16_t* mix, const int16_t* block, int samples)
{
    for (int i = 0; i < samples; ++i)
        mix[i] = static_cast<int16_t>(std::clamp(int{mix[i]} + int{block[i]}, -32767, 32767));
}

void BM_PlainMix(benchmark::State& state)
{
    System system;
    std::vector<int16_t> block(kOggBlockBytes / 2);
    std::vector<int16_t> mix(kOggBlockBytes / 2);
    Timed(state, "plain mix",
          [&]
          {
              OggImageReader readers[kMembers];
              OggDecoder decoders[kMembers];
              for (int m = 0; m < kMembers; ++m)
              {
                  readers[m] = {MemberImage().data(), static_cast<uint32_t>(MemberImage().size()), 0};
                  decoders[m].OpenMemory(&readers[m]);
              }
              for (bool any = true; any;)
              {
                  any = false;
                  std::fill(mix.begin(), mix.end(), int16_t{0});
                  for (OggDecoder& decoder : decoders)
                  {
                      int done = 0;
                      for (long read; done < kOggBlockBytes &&
                                      (read = decoder.Read(reinterpret_cast<uint8_t*>(block.data()) + done,
                                                           kOggBlockBytes - done)) > 0;)
                          done += static_cast<int>(read);
                      PlainMixAdd(mix.data(), block.data(), done / 2);
                      any = any || done > 0;
                  }
                  benchmark::DoNotOptimize(mix.data());
              }
          });
}

void Runs(benchmark::internal::Benchmark* bench)
{
    bench->Iterations(3)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_StreamChannel)->Apply(Runs);
BENCHMARK(BM_PlainDecode)->Apply(Runs);
BENCHMARK(BM_Voices)->Apply(Runs);
BENCHMARK(BM_PlainSources)->Apply(Runs);
BENCHMARK(BM_SyncGroup)->Apply(Runs);
BENCHMARK(BM_PlainMix)->Apply(Runs);

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The system's throughput as a share of the plain one: plain time over system time, pair by pair.
void PrintRatio(const char* what, const char* system, const char* plain)
{
    const auto& ours = g_seconds[system];
    const auto& theirs = g_seconds[plain];
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i)
        if (ours[i] > 0) ratios.push_back(theirs[i] / ours[i]);
    std::printf("%s: %s %.2f ms, %s %.2f ms (medians), median ratio of %zu pairs %.2f\n", what, system,
                1000 * Median(ours), plain, 1000 * Median(theirs), ratios.size(), Median(ratios));
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatio("60 s stereo Ogg", "stream channel", "plain decode");
    PrintRatio("60 s stereo Ogg", "stream channel with rendering", "plain decode");
    PrintRatio("128 voices, 60 ticks", "voices", "plain sources");
    PrintRatio("8 members of a 10 s stereo Ogg", "sync group", "plain mix");
    return 0;
}
