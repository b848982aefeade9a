// The game's generated art and sound: the planet quarters meet without a
// seam and keep to their discs, the planets collide as exact discs, the
// tracks last their lengths, loops join without a click, the a/b/c
// variants of an effect really differ and every effect plays; the tracks
// are wide stereo at one loudness, with presence and air above a drone that
// no longer swamps them, the title theme reaches the player at about
// -16 LUFS, the effects share one peak and the typing tick stays soft.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "audio/Audio.h"
#include "audio/AudioSound.h"
#include "audio/OggAudio.h"
#include "audio/backend/OggDecoder.h"
#include "content/audio/Dsp.h"
#include "content/audio/Synth.h"
#include "game/ResourceIndex.h"
#include "platform/audio/AudioDevice.h"
#include "tests/game/support/GameHarness.h"
#include "tools/contentc/GeneratedArt.h"
#include "tools/contentc/Loudness.h"
#include "tools/contentc/Manifest.h"
#include "tools/contentc/Sounds.h"

namespace
{

const contentc::Manifest& GameManifest()
{
    static const contentc::Manifest manifest = contentc::ReadManifest(QB_GAME_MANIFEST);
    return manifest;
}

const contentc::SoundEntry& SoundNamed(const std::string& name)
{
    const auto& sounds = GameManifest().sounds;
    const auto entry =
        std::find_if(sounds.begin(), sounds.end(), [&](const auto& e) { return e.name == name; });
    if (entry == sounds.end()) throw std::runtime_error("no sound " + name);
    return *entry;
}

// How alike two channels move: 1 for the same signal, near 0 for unrelated ones.
double Correlation(const std::vector<float>& left, const std::vector<float>& right)
{
    double lr = 0, ll = 0, rr = 0;
    for (size_t i = 0; i < std::min(left.size(), right.size()); ++i)
    {
        lr += double(left[i]) * right[i];
        ll += double(left[i]) * left[i];
        rr += double(right[i]) * right[i];
    }
    return ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 1.0;
}

double PeakDecibels(const audio::Channels& sound)
{
    float peak = 0;
    for (const std::vector<float>& channel : sound)
        for (float s : channel)
            peak = std::max(peak, std::fabs(s));
    return 20 * std::log10(peak);
}

// The share of a sound's energy that two one-pole low-passes (or, with
// `above`, high-passes) at `cutoff` let through: a rough measure of where
// the sound's weight lies.
double EnergyShare(const audio::Channels& sound, int rate, double cutoff, bool above)
{
    double passed = 0, total = 0;
    for (const std::vector<float>& channel : sound)
    {
        audio::LowPass first(cutoff, rate), second(cutoff, rate);
        audio::HighPass firstHigh(cutoff, rate), secondHigh(cutoff, rate);
        for (float s : channel)
        {
            const double through = above ? secondHigh(firstHigh(s)) : second(first(s));
            passed += through * through;
            total += double(s) * s;
        }
    }
    return total > 0 ? passed / total : 0;
}

contentc::ArtRequest RequestOf(const contentc::SpriteEntry& e)
{
    return contentc::ArtRequest{e.name,      e.name,    e.width,  e.height,
                                e.xorigin,   e.yorigin, e.frames, e.colour.value_or(0x808080),
                                *e.generator};
}

// Each planet quarter is opaque well inside its radius and clear outside it
// (an anti-aliased rim of 2 pixels between), and the pixels either side of
// each mirror axis match, so the four mirrored blocks meet without a seam.
TEST(GeneratedArtTest, PlanetQuartersKeepToTheirDiscAndMirrorWithoutASeam)
{
    int checked = 0;
    for (const contentc::SpriteEntry& e : GameManifest().sprites)
    {
        if (!e.generator || e.generator->name != "planet") continue;
        SCOPED_TRACE(e.name);
        const contentc::Image image = contentc::DrawRequest(RequestOf(e)).at(0);
        const double radius =
            std::min(std::max(e.xorigin, e.width - e.xorigin), std::max(e.yorigin, e.height - e.yorigin));
        int wrong = 0;
        for (int y = 0; y < e.height; ++y)
            for (int x = 0; x < e.width; ++x)
            {
                const double d = std::hypot(x + 0.5 - e.xorigin, y + 0.5 - e.yorigin);
                if (d <= radius - 2 && image.Alpha(x, y) != 255) ++wrong;
                if (d >= radius + 1 && image.Alpha(x, y) != 0) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        // Only the columns and rows past the origin that the frame holds overlap.
        for (int k = 0; e.xorigin + k < e.width && e.yorigin + k < e.height; ++k)
            for (int y = 0; y < e.yorigin; ++y)
            {
                const auto at = [&](int x, int row)
                { return &image.rgba[(size_t(row) * size_t(e.width) + size_t(x)) * 4]; };
                ASSERT_EQ(std::memcmp(at(e.xorigin + k, y), at(e.xorigin - k - 1, y), 4), 0)
                    << "column " << k;
                ASSERT_EQ(std::memcmp(at(y, e.yorigin + k), at(y, e.yorigin - k - 1), 4), 0) << "row " << k;
            }
        ++checked;
    }
    EXPECT_GE(checked, 20);
}

// The off-screen planet pointers: the display stands a pointer's origin 2
// pixels inside the view's edge, at a scale of 0.225 to 0.45, turned towards
// the planet (straight out of an edge, or diagonally out of a corner, where
// it is 2 pixels inside both edges). Every visible pixel must then lie
// inside the view.
TEST(GeneratedArtTest, PlanetPointersLieWhollyInsideTheView)
{
    constexpr double kInset = 2;
    struct Placement
    {
        double degrees;
        std::vector<std::pair<double, double>> edges; // outward normals, y down
    } placements[] = {{0, {{1, 0}}},
                      {90, {{0, -1}}},
                      {180, {{-1, 0}}},
                      {270, {{0, 1}}},
                      {45, {{1, 0}, {0, -1}}},
                      {135, {{-1, 0}, {0, -1}}},
                      {225, {{-1, 0}, {0, 1}}},
                      {315, {{1, 0}, {0, 1}}}};
    int checked = 0;
    for (const contentc::SpriteEntry& e : GameManifest().sprites)
    {
        if (e.name != "sIndicator" && e.name != "sIndicatorResource" && e.name != "sIndicatorAlien") continue;
        SCOPED_TRACE(e.name);
        const contentc::Image image = contentc::DrawRequest(RequestOf(e)).at(0);
        int outside = 0;
        for (const Placement& p : placements)
            for (double scale : {0.225, 0.45})
            {
                // The runner turns a sprite anticlockwise on the screen.
                const double angle = p.degrees * M_PI / 180, c = std::cos(angle), s = std::sin(angle);
                for (int y = 0; y < e.height; ++y)
                    for (int x = 0; x < e.width; ++x)
                    {
                        if (image.Alpha(x, y) == 0) continue;
                        const double dx = x + 0.5 - e.xorigin, dy = y + 0.5 - e.yorigin;
                        const double wx = scale * (dx * c + dy * s), wy = scale * (-dx * s + dy * c);
                        for (const auto& [nx, ny] : p.edges)
                            if (wx * nx + wy * ny > kInset) ++outside;
                    }
            }
        EXPECT_EQ(outside, 0);
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

// The lander over deep space, as the flight shows it: the pixels on the rim
// of its silhouette are lit (a soft light, not a dark edge that melts into
// space), so the small craft reads at cruise zoom.
TEST(GeneratedArtTest, TheLanderIsLitToTheRimOfItsSilhouette)
{
    // The flight's space; a rim pixel this dark over it melts into space.
    constexpr double kSpace[] = {0x0E / 255.0, 0x00 / 255.0, 0x1C / 255.0};
    constexpr double kDimRim = 0.1;
    const auto found = std::find_if(GameManifest().sprites.begin(), GameManifest().sprites.end(),
                                    [](const contentc::SpriteEntry& e) { return e.name == "sLander"; });
    ASSERT_NE(found, GameManifest().sprites.end());
    const std::vector<contentc::Image> frames = contentc::DrawRequest(RequestOf(*found));
    for (size_t frame = 0; frame < frames.size(); ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const contentc::Image& image = frames[frame];
        const auto inside = [&](int x, int y)
        { return x >= 0 && y >= 0 && x < image.width && y < image.height && image.Alpha(x, y) != 0; };
        int rim = 0, dim = 0;
        double light = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                if (!inside(x, y)) continue;
                if (inside(x - 1, y) && inside(x + 1, y) && inside(x, y - 1) && inside(x, y + 1)) continue;
                const uint8_t* pixel = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
                const double alpha = pixel[3] / 255.0;
                double over[3];
                for (int i = 0; i < 3; ++i)
                    over[i] = pixel[i] / 255.0 * alpha + kSpace[i] * (1 - alpha);
                const double luma = 0.2126 * over[0] + 0.7152 * over[1] + 0.0722 * over[2];
                ++rim;
                light += luma;
                if (luma < kDimRim) ++dim;
            }
        ASSERT_GT(rim, 0);
        // The soft edge of a glow may fade out, but most of the rim is lit.
        EXPECT_LE(dim, rim / 3) << "of " << rim << " rim pixels";
        EXPECT_GE(light / rim, 0.22);
    }
}

// The tutorial pages stand on the black the room clears to: each page
// brings its own deep space, with stars showing through the glass in the
// margin around the words.
TEST(GeneratedArtTest, TheTutorialPagesShowDeepSpace)
{
    constexpr int kEdge = 6, kMargin = 36; // clear of the glass's rim, inside the words' inset
    int checked = 0;
    for (const contentc::SpriteEntry& e : GameManifest().sprites)
    {
        if (e.name != "sBGTutorial" && e.name != "sBGTutorial2") continue;
        SCOPED_TRACE(e.name);
        const contentc::Image image = contentc::DrawRequest(RequestOf(e)).at(0);
        // The panel stands inside the clear frame the page keeps around it.
        const auto clear = int(art::Params(e.generator->params).Number("margin", 0));
        const auto luma = [&](int x, int y)
        {
            const uint8_t* pixel = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            return (0.2126 * pixel[0] + 0.7152 * pixel[1] + 0.0722 * pixel[2]) * pixel[3] / 255.0 / 255.0;
        };
        int stars = 0;
        double darkest = 1;
        for (int y = clear + kEdge; y < image.height - clear - kEdge; ++y)
            for (int x = clear + kEdge; x < image.width - clear - kEdge; ++x)
            {
                const bool margin = x < clear + kMargin || y < clear + kMargin ||
                                    x >= image.width - clear - kMargin || y >= image.height - clear - kMargin;
                if (!margin) continue;
                darkest = std::min(darkest, luma(x, y));
                if (luma(x, y) > 0.2) ++stars;
            }
        EXPECT_GT(darkest, 0.02) << "no pure black";
        EXPECT_GE(stars, 10);
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

// A generator that draws past its frame or that is unknown stops the build
// with the entry's name.
TEST(GeneratedArtTest, FaultsNameTheEntry)
{
    const std::vector<std::pair<std::string, std::string>> none;
    struct Case
    {
        contentc::ArtRequest request;
        const char* message;
    } cases[] = {
        // The lander is drawn at its own size, which a small frame cannot hold.
        {{"sprites.json: entry 1 \"sSpill\"", "sSpill", 8, 8, 4, 4, 1, 0x80c0ff, {"lander", none}},
         "outside"},
        {{"sprites.json: entry 2 \"sNoSuch\"", "sNoSuch", 8, 8, 4, 4, 1, 0, {"noSuchGenerator", none}},
         "unknown"},
        {{"sprites.json: entry 3 \"sBadPalette\"",
          "sBadPalette",
          8,
          8,
          4,
          4,
          1,
          0,
          {"planet", {{"palette", "Plaid"}}}},
         "Plaid"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.request.name);
        try
        {
            contentc::DrawRequest(c.request);
            ADD_FAILURE() << "no error";
        }
        catch (const contentc::ManifestError& error)
        {
            const std::string text = error.what();
            EXPECT_NE(text.find(c.request.label), std::string::npos) << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
    }
}

audio::Channels Synthesise(const contentc::SoundEntry& e)
{
    const audio::SoundGenerator* generator = audio::FindSoundGenerator(e.generator->name);
    EXPECT_NE(generator, nullptr);
    const int rate = e.music ? contentc::kMusicRate : contentc::kEffectRate;
    const art::Params params(e.generator->params);
    return generator->synthesise(
        audio::SoundJob{e.name, rate, int64_t(std::ceil(e.seconds * rate)), params, art::SeedOf(e.name)});
}

// The step between neighbouring samples that only one in a thousand of the
// sound's own steps exceeds: a click at the loop's join stands far above it.
double RareStep(const std::vector<float>& s)
{
    std::vector<double> steps;
    for (size_t i = 1; i < s.size(); ++i)
        steps.push_back(std::fabs(s[i] - s[i - 1]));
    const auto rare = steps.begin() + ptrdiff_t(steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), rare, steps.end());
    return *rare;
}

TEST(GeneratedSoundTest, LoopsJoinWithoutAClick)
{
    for (const char* name :
         {"a_thrusters", "black_hole", "sun_burning", "gather_resources", "bgmAlone", "bgmPlanetX"})
    {
        SCOPED_TRACE(name);
        for (const std::vector<float>& samples : Synthesise(SoundNamed(name)))
        {
            ASSERT_FALSE(samples.empty());
            const double join = std::fabs(samples.back() - samples.front());
            EXPECT_LE(join, std::max(0.02, RareStep(samples)));
        }
    }
}

// Variants share a recipe but differ in pitch and texture, not in loudness.
TEST(GeneratedSoundTest, VariantsDifferAtTheSameLoudness)
{
    std::map<std::string, std::vector<const contentc::SoundEntry*>> groups;
    for (const contentc::SoundEntry& e : GameManifest().sounds)
        if (e.generator && e.name.size() > 2 && e.name[e.name.size() - 2] == '_' &&
            std::string("abc").find(e.name.back()) != std::string::npos)
            groups[e.name.substr(0, e.name.size() - 2)].push_back(&e);
    EXPECT_GE(groups.size(), 5u);
    for (const auto& [stem, variants] : groups)
    {
        SCOPED_TRACE(stem);
        ASSERT_EQ(variants.size(), 3u);
        std::vector<std::vector<float>> sounds;
        for (const contentc::SoundEntry* e : variants)
            sounds.push_back(Synthesise(*e).at(0));
        for (size_t i = 0; i < 3; ++i)
        {
            float peak = 0;
            for (float s : sounds[i])
                peak = std::max(peak, std::fabs(s));
            EXPECT_NEAR(peak, 0.5, 0.01);
            const std::vector<float>& other = sounds[(i + 1) % 3];
            double difference = 0;
            for (size_t k = 0; k < std::min(other.size(), sounds[i].size()); ++k)
                difference += std::fabs(other[k] - sounds[i][k]);
            EXPECT_GT(difference / double(sounds[i].size()), 0.01);
        }
    }
}

// Every effect is set to one peak, whatever its recipe's own level; the
// measure here is the plain sample peak, which stays at or just below the
// true peak.
TEST(GeneratedSoundTest, EffectsPeakNearMinusSixDecibels)
{
    for (const char* name :
         {"alien_ship_firing", "collision_large_a", "a_thrusters", "ui_cursor_select", "perfect_landing"})
    {
        SCOPED_TRACE(name);
        audio::Channels sound = Synthesise(SoundNamed(name));
        ASSERT_EQ(sound.size(), 1u);
        EXPECT_NEAR(contentc::LevelEffect(sound, contentc::kEffectRate), -6.0, 0.05);
        const double peak = PeakDecibels(sound);
        EXPECT_LE(peak, -5.99);
        EXPECT_GE(peak, -7.0);
    }
}

class GameContentTest : public gametest::GameHarness
{
  protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        Start(QB_GAME_CONTAINER);
    }
};

// Every track lasts its length within a second.
TEST_F(GameContentTest, TracksLastTheirLengths)
{
    for (const contentc::SoundEntry& e : GameManifest().sounds)
    {
        if (!e.music) continue;
        SCOPED_TRACE(e.name);
        EXPECT_NEAR(CallBuiltIn("audio_sound_length", {e.index}).Real(), e.seconds, 1.0);
    }
}

// The samples of a compressed sound of the container as the runner's own
// decoder reads them, channel by channel.
audio::Channels DecodedSound(int index)
{
    const CAudioSound* sound = Audio_GetSound(index);
    if (sound == nullptr || sound->compressedData == nullptr) return {};
    OggImageReader reader{sound->compressedData, sound->compressedLength, 0};
    OggDecoder decoder;
    if (decoder.OpenMemory(&reader) != 0 || decoder.Channels() < 1) return {};
    const auto channels = size_t(decoder.Channels());
    audio::Channels decoded(channels);
    std::vector<int16_t> block(4096 * channels);
    for (long bytes; (bytes = decoder.Read(block.data(), int(block.size() * 2))) > 0;)
        for (size_t i = 0; i < size_t(bytes) / 2; ++i)
            decoded[i % channels].push_back(float(block[i]) / 32768.0f);
    return decoded;
}

// The tracks as shipped: stereo whose sides really differ, at the one
// loudness, with no peak near clipping, their weight no longer in the
// drone below 100 Hz and some of it in the presence and air above 4 kHz.
// bgmAlone is the calm title theme; bgmMagnetic needs its peaks held down
// to reach that loudness.
TEST_F(GameContentTest, TracksAreWideStereoAtOneLoudnessWithAir)
{
    for (const char* name : {"bgmAlone", "bgmMagnetic"})
    {
        SCOPED_TRACE(name);
        const audio::Channels decoded = DecodedSound(SoundNamed(name).index);
        ASSERT_EQ(decoded.size(), 2u);
        EXPECT_LT(Correlation(decoded[0], decoded[1]), 0.9);
        EXPECT_NEAR(contentc::IntegratedLoudness(decoded, contentc::kMusicRate), contentc::kMusicLoudness,
                    1.0);
        EXPECT_LE(contentc::TruePeak(decoded, contentc::kMusicRate), -0.5);
        const double low = EnergyShare(decoded, contentc::kMusicRate, 100, false);
        const double high = EnergyShare(decoded, contentc::kMusicRate, 4000, true);
        std::printf("%s: %.2f of the energy below 100 Hz, %.4f above 4 kHz\n", name, low, high);
        EXPECT_LT(low, 0.35);
        EXPECT_GT(high, 0.001);
    }
}

// The tick of typed text restarts on two steps out of every four: it is a
// soft, short tap with nothing hissing above 8 kHz, silent well before the
// next pair, so a paragraph patters instead of chattering. The first of a
// pair is cut off a step after it starts, the second plays on into a
// fainter return of the key, so the two of a pair do not sound alike.
TEST(GeneratedSoundTest, TheTypingTickIsSoftAndShort)
{
    const contentc::SoundEntry& tick = SoundNamed("ui_pilot_typing");
    audio::Channels sound = Synthesise(tick);
    const art::Params params(tick.generator->params);
    const double peak =
        contentc::LevelEffect(sound, contentc::kEffectRate, params.Number("level", contentc::kEffectPeak));
    std::printf("typing tick: true peak %.1f dBFS, %.4f of its energy above 8 kHz\n", peak,
                EnergyShare(sound, contentc::kEffectRate, 8000, true));
    EXPECT_LE(peak, -18.0);
    EXPECT_LT(EnergyShare(sound, contentc::kEffectRate, 8000, true), 0.02);
    // Two steps of the game (60 per second) after its start it has died away.
    const auto quiet = size_t(contentc::kEffectRate / 30);
    float after = 0;
    for (size_t i = quiet; i < sound[0].size(); ++i)
        after = std::max(after, std::fabs(sound[0][i]));
    EXPECT_LT(20 * std::log10(std::max(after, 1e-9f)), peak - 30);
    const auto loudestBetween = [&](double from, double to)
    {
        float loudest = 0;
        for (auto i = size_t(from * contentc::kEffectRate); i < size_t(to * contentc::kEffectRate); ++i)
            loudest = std::max(loudest, std::fabs(sound[0][i]));
        return loudest;
    };
    const float knock = loudestBetween(0, 0.01), cut = loudestBetween(0.014, 0.017);
    const float keyReturn = loudestBetween(0.018, 0.03);
    EXPECT_GT(keyReturn, 2 * cut) << "no return after the knock";
    EXPECT_LT(keyReturn, 0.7f * knock);
}

// sPlanetMask is an exact disc about the planet's centre.
TEST_F(GameContentTest, PlanetMaskCollidesAsADisc)
{
    const double planet = 229; // oPlanet, whose mask is sPlanetMask
    const double x = 3000, y = 3000;
    CallBuiltIn("instance_create", {x, y, planet});
    struct Case
    {
        int dx, dy;
        bool hit;
    } cases[] = {{127, 0, true}, {0, -127, true}, {-127, 0, true}, {127, 127, false}, {-127, -127, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        const double id = CallBuiltIn("collision_point", {x + c.dx, y + c.dy, planet, 1, 0}).Real();
        EXPECT_EQ(id >= 0, c.hit);
    }
}

// The game on a loopback device whose samples the test mixes itself, so a
// sound that plays shows in them. Streamed music is decoded as the test
// renders, not by the decoder threads, so what it hears does not hang on
// their timing.
class GameContentLoopbackTest : public gametest::GameHarness
{
  protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        ASSERT_TRUE(AudioDevice_OpenLoopback());
        g_OggAudio.startThreads = false;
        Start(QB_GAME_CONTAINER);
    }
    void TearDown() override
    {
        GameHarness::TearDown();
        g_OggAudio.startThreads = true;
    }

    // The next frames the device mixes, left and right apart, with the
    // streams' and the audio system's ticks between blocks.
    static audio::Channels Render(int64_t frames)
    {
        constexpr int kBlock = 1024;
        audio::Channels sides(2);
        std::vector<int16_t> samples(size_t(kBlock) * 2);
        for (int64_t done = 0; done < frames; done += kBlock)
        {
            AudioDevice_Render(samples.data(), kBlock);
            for (size_t i = 0; i < samples.size(); ++i)
                sides[i % 2].push_back(float(samples[i]) / 32768.0f);
            g_OggAudio.RunThreadTicks();
            Audio_Tick();
        }
        return sides;
    }

    // The loudest sample of the next frames the device mixes.
    static int Peak(int frames)
    {
        std::vector<int16_t> samples(size_t(frames) * 2);
        AudioDevice_Render(samples.data(), frames);
        int peak = 0;
        for (int16_t s : samples)
            peak = std::max(peak, std::abs(int{s}));
        return peak;
    }
};

// Each effect of the container, played through the game's audio system,
// puts sound in the mixed samples; between two, the device falls silent.
TEST_F(GameContentLoopbackTest, EveryEffectPlaysOnTheLoopbackDevice)
{
    constexpr int kSilence = 2, kLoud = 1000, kChunk = 1024;
    int played = 0;
    for (const contentc::SoundEntry& e : GameManifest().sounds)
    {
        if (e.music) continue;
        SCOPED_TRACE(e.name);
        // A stopped source still sounds for the mixer's short history.
        CallBuiltIn("audio_stop_all", {});
        Peak(kLoopbackRate / 20);
        ASSERT_LE(Peak(kLoopbackRate / 20), kSilence) << "the last effect still sounds";
        CallBuiltIn("audio_play_sound", {e.index, 1, 0});
        int peak = 0;
        for (int64_t rendered = 0; peak <= kLoud && rendered < int64_t(e.seconds * kLoopbackRate);
             rendered += kChunk)
            peak = std::max(peak, Peak(kChunk));
        EXPECT_GT(peak, kLoud);
        ++played;
    }
    EXPECT_GE(played, 50);
}

// The title menu starts its theme through the game's music script, at the
// music gain under the game's master gain: a whole pass of it, as the
// device mixes it, is about -16 LUFS with no true peak above -1 dBFS.
TEST_F(GameContentLoopbackTest, TheTitleThemeIsHeardAtAboutMinus16Lufs)
{
    GoToRoomNow(res::Menu);
    Steps(130); // the menu's alarm starts the theme
    ASSERT_TRUE(CallBuiltIn("audio_is_playing", {res::bgmAlone}).Real() > 0.5);
    const audio::Channels heard = Render(int64_t(SoundNamed("bgmAlone").seconds * kLoopbackRate));
    const double loudness = contentc::IntegratedLoudness(heard, kLoopbackRate);
    const double peak = contentc::TruePeak(heard, kLoopbackRate);
    std::printf("title theme as heard: %.1f LUFS integrated, true peak %.1f dBFS\n", loudness, peak);
    EXPECT_NEAR(loudness, -16.0, 1.0);
    EXPECT_LE(peak, -1.0);
}

// The title theme reaches the device with its two sides apart.
TEST_F(GameContentLoopbackTest, TheTitleThemePlaysInStereo)
{
    CallBuiltIn("audio_play_sound", {double(SoundNamed("bgmAlone").index), 1, 0});
    // Past its soft start.
    const audio::Channels played = Render(4 * kLoopbackRate);
    EXPECT_GT(PeakDecibels(played), -20.0);
    EXPECT_LT(Correlation(played[0], played[1]), 0.95);
}

} // namespace
