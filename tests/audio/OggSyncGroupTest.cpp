// Sync groups: the members a group takes, the mixing of their samples, and
// the group's own source rendered on the loopback device, with the group
// ticks run by the test.

#include <gtest/gtest.h>

#include "audio/Audio.h"
#include "audio/AudioDebug.h"
#include "audio/OggAudio.h"
#include "audio/OggSyncGroup.h"
#include "audio/SyncGroupFunctions.h"
#include "audio/backend/OggDecoder.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/CapturingConsole.h"

namespace
{

// The loop runs one sample per case, so the byte length passed is 2. The sum is cut toward zero: 1
// + 0.5 gives 1 and -1 - 0.5 gives -1. The limit is the same on both sides, so two samples of
// -32768 give -32767, not -32768.
TEST(OggMixAdd, SumsAreTruncatedAndHeldWithinTheLoudestValue)
{
    struct Case
    {
        int16_t destination, source;
        float previousGain, gain;
        int16_t mixed;
    };
    const Case cases[] = {
        {32767, 32767, 1.0f, 1.0f, 32767},  {-32768, -32768, 1.0f, 1.0f, -32767},
        {100, 50, 0.5f, 0.5f, 125},         {1, 1, 0.5f, 0.5f, 1},
        {-1, -1, 0.5f, 0.5f, -1},           {0, 1000, 0.0f, 0.0f, 0},
        {-20000, 30000, 1.0f, 1.0f, 10000},
    };
    for (const Case& c : cases)
    {
        int16_t destination = c.destination;
        Ogg_MixAdd(&destination, &c.source, 2, c.previousGain, c.gain);
        EXPECT_EQ(destination, c.mixed) << c.destination << " + " << c.gain << " x " << c.source;
    }
}

// The gain climbs sample by sample from the previous block's value. Four samples from 0 to 1 step
// by 1/4, so 1000 is mixed as 0, 250, 500 and 750. The new gain itself is not reached inside the
// block; the next block starts from it, which keeps the joint free of a jump.
TEST(OggMixAdd, TheGainMovesFromTheLastBlocksAlongTheBlock)
{
    int16_t destination[4] = {};
    const int16_t source[4] = {1000, 1000, 1000, 1000};
    Ogg_MixAdd(destination, source, sizeof source, 0.0f, 1.0f);
    EXPECT_EQ(std::vector<int16_t>(destination, destination + 4), (std::vector<int16_t>{0, 250, 500, 750}));
}

class OggSyncGroupTest : public audiotest::AudioTest
{
  protected:
    // The index must name a live group: the lookup gives null for a destroyed one, and the result
    // is dereferenced unchecked.
    COggSyncGroup& Group(int index) { return *g_OggAudio.GetSyncGroup(index); }

    // The whole stream decoded, interleaved.
    static std::vector<int16_t> Decoded(const std::vector<uint8_t>& image)
    {
        // The reader works from a pointer to the image's bytes. It is declared before the decoder,
        // so it is destroyed after it, and the caller's image outlives both.
        OggImageReader reader{image.data(), static_cast<uint32_t>(image.size()), 0};
        OggDecoder decoder;
        EXPECT_EQ(decoder.OpenMemory(&reader), 0);
        std::vector<int16_t> samples;
        int16_t block[4096];
        // Read answers in bytes, so half that number of 16-bit samples is kept. Zero or a negative
        // answer ends the loop, so a decoding error shows up as a short result.
        for (long read; (read = decoder.Read(block, sizeof block)) > 0;)
            samples.insert(samples.end(), block, block + read / 2);
        return samples;
    }

    // A member of the fixture, so a new capture is made for each test, before SetUp runs. Tests
    // that check one message alone clear the text first.
    ConsoleCapture log_{g_RunnerLog};
};

TEST_F(OggSyncGroupTest, AGroupTakesAsManyMembersAsADecoderThreadHasChannels)
{
    const int sound = AddSound(102, audiotest::TestSound("mono_short.ogg"));
    const int group = g_OggAudio.CreateSyncGroup(false);
    EXPECT_EQ(group, 0);
    // A group's room is a quarter of the audio sources: the 32 expected here means 128 sources.
    const int capacity = static_cast<int>(g_Audio.sources.size()) / 4;
    EXPECT_EQ(capacity, 32);
    for (int member = 0; member < capacity; ++member)
        ASSERT_EQ(Audio_PlayInSyncGroup(group, sound), member);
    EXPECT_TRUE(log_.text.empty()) << log_.text;
    // Asked twice, because a refusal must leave the group full and must be reported again the
    // second time.
    for (int later = 0; later < 2; ++later)
    {
        log_.Clear();
        EXPECT_EQ(Audio_PlayInSyncGroup(group, sound), -1);
        EXPECT_EQ(log_.text, "Too many sounds added to sync group, not adding this one.\n");
    }
    log_.Clear();
    // The group is still full here, yet the message is about the uncompressed sound: the kind of
    // sound is checked before the room in the group.
    EXPECT_EQ(Audio_PlayInSyncGroup(group, AddWav(0.1)), -1);
    EXPECT_EQ(log_.text, "Error: cannot play uncompressed sounds in a sync group\n");
    EXPECT_EQ(Audio_PlayInSyncGroup(group + 1, sound), -1) << "no such group";
}

TEST_F(OggSyncGroupTest, StartingNeedsAMemberWithAnOpenStream)
{
    // A group without members ignores the start, so it never counts as playing. It keeps slot 0,
    // which makes the next group number 1, the number in the message below.
    const int empty = g_OggAudio.CreateSyncGroup(true);
    g_OggAudio.StartSyncGroup(empty);
    EXPECT_FALSE(g_OggAudio.SyncGroupIsPlaying(empty));

    // A first member that is no Ogg stream gives the group no output format.
    const int broken = g_OggAudio.CreateSyncGroup(true);
    // The 64 bytes are no Ogg stream, but the member is still accepted as number 0. The bad stream
    // only shows once the started group has been run for its ticks: the group counts as playing
    // right after the start and no longer does after two ticks.
    ASSERT_EQ(Audio_PlayInSyncGroup(broken, AddSound(102, std::vector<uint8_t>(64, 7))), 0);
    g_OggAudio.StartSyncGroup(broken);
    EXPECT_TRUE(g_OggAudio.SyncGroupIsPlaying(broken));
    Render(2 * audiotest::kFramesPerTick);
    EXPECT_FALSE(g_OggAudio.SyncGroupIsPlaying(broken));
    g_OggAudio.DestroySyncGroup(broken);
    EXPECT_NE(log_.text.find("Sync group 1 not started: its first sound has no open stream"),
              std::string::npos)
        << log_.text;
    // A destroyed group leaves an empty slot: the lookup gives null, and the position is -1, which
    // no running group would report.
    EXPECT_EQ(g_OggAudio.GetSyncGroup(broken), nullptr);
    EXPECT_EQ(g_OggAudio.GetSyncGroupPosition(broken), -1.0f);
    EXPECT_EQ(g_OggAudio.CreateSyncGroup(false), broken) << "the emptied slot is taken first";
}

TEST_F(OggSyncGroupTest, ASilentMemberIsSkippedAndComesBackAtTheGroupPosition)
{
    const std::vector<uint8_t> image = audiotest::TestSound("stereo_1s.ogg");
    const std::vector<int16_t> reference = Decoded(image);
    // Length in frames: the stream is stereo, so two interleaved samples make one frame.
    const int64_t length = static_cast<int64_t>(reference.size() / 2);
    const int sound = AddSound(102, image);
    const int group = g_OggAudio.CreateSyncGroup(true);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, sound), 0);
    // The gain is set before the start so that the member is below the audible level from its
    // first block on. Otherwise some blocks would be decoded and the count of 0 below would fail.
    Audio_SetGain(sound, 0.0f, 0);

    // Rendered frame r plays group sample r - started: the source starts at the tick after the first render.
    const int64_t started = audiotest::kFramesPerTick;
    g_OggAudio.StartSyncGroup(group);
    const std::vector<int16_t> silent = RenderSeconds(1.5);
    EXPECT_TRUE(g_OggAudio.SyncGroupIsPlaying(group));
    EXPECT_LE(audiotest::Peak(silent), audiotest::kSilence);
    EXPECT_EQ(Group(group).members[0]->blocksPlayed, 0u) << "a silent member is not decoded";
    // The position belongs to the group and runs on while its only member is skipped. That is what
    // lets the member come back in the right place.
    EXPECT_GT(g_OggAudio.GetSyncGroupPosition(group), 1.5f);

    Audio_SetGain(sound, 1.0f, 0);
    const std::vector<int16_t> audible = RenderSeconds(2.0);
    EXPECT_EQ(Group(group).fails, 0);
    EXPECT_GT(Group(group).members[0]->blocksPlayed, 0u);
    // The first audible block rises from silence; the one after it plays at full gain.
    size_t first = 0;
    // The threshold of 200 passes over the silence and the first steps of the rise. The index
    // counts single samples, so it is halved below to get a frame.
    while (first < audible.size() && std::abs(int{audible[first]}) <= 200)
        ++first;
    ASSERT_LT(first, audible.size());
    // Four bytes make a frame: two channels of 16 bits.
    const int64_t blockFrames = kOggBlockBytes / 4;
    const int64_t renderedBefore = static_cast<int64_t>(silent.size() / 2);
    const int64_t firstSample = renderedBefore + static_cast<int64_t>(first / 2) - started;
    // Rounds up to the start of the next block, past the one whose gain is still rising. With
    // blocks of B frames, a first sample at 2.3 B gives 3 B, and one exactly at 2 B also gives 3
    // B.
    const int64_t fullBlock = (firstSample / blockFrames + 1) * blockFrames;
    // The device plays what it is given a few dozen frames late, and at one
    // fixed scale (its pan of the two sides): the block must match the member
    // at the group position for one delay of the device.
    const auto atRendered = [&](int64_t sample)
    { return static_cast<size_t>(sample + started - renderedBefore) * 2; };
    // Guards the loops below: the last index they read is one less than the one tested here.
    ASSERT_LT(atRendered(fullBlock + blockFrames), audible.size());
    double leastError = 1e30;
    int64_t bestDelay = -1;
    for (int64_t delay = 0; delay <= 64; ++delay)
    {
        // The member loops, so the group sample is wrapped at the stream's length. The difference
        // cannot be negative, since samples start at 64 or later and the delay is at most 64.
        const auto atReference = [&](int64_t sample)
        { return static_cast<size_t>((sample - delay) % length) * 2; };
        double cross = 0, power = 0, error = 0;
        // Starts 64 frames into the block because the largest delay looks back that far. Starting
        // at 0 would compare samples from the rising block before it.
        for (int64_t sample = fullBlock + 64; sample < fullBlock + blockFrames; ++sample)
        {
            cross += double(audible[atRendered(sample)]) * reference[atReference(sample)];
            power += double(reference[atReference(sample)]) * reference[atReference(sample)];
        }
        // The scale that fits the rendering to the reference best, by least squares. It is taken
        // from the left side and then applied to both.
        const double scale = cross / power;
        for (int64_t sample = fullBlock + 64; sample < fullBlock + blockFrames; ++sample)
            for (int side = 0; side < 2; ++side)
                error = std::max(error, std::abs(audible[atRendered(sample) + side] -
                                                 scale * reference[atReference(sample) + side]));
        // The error is the largest difference of a single sample, not a mean, so one wrong sample
        // is enough to rule a delay out.
        if (error < leastError)
        {
            leastError = error;
            bestDelay = delay;
        }
    }
    EXPECT_LE(leastError, 4) << "at a delay of " << bestDelay;
}

TEST_F(OggSyncGroupTest, StopPauseAndResumeActOnTheGroupsSource)
{
    const int sound = AddSound(102, audiotest::TestSound("stereo_10s.ogg"));
    const int group = g_OggAudio.CreateSyncGroup(false);
    Audio_PlayInSyncGroup(group, sound);
    g_OggAudio.StartSyncGroup(group);
    EXPECT_GT(audiotest::Peak(RenderSeconds(0.2)), 4000);
    g_OggAudio.PauseSyncGroup(group);
    // The pause takes effect as the device renders on, so one tick is let pass before silence is
    // measured. The resume, stop and new start below are handled likewise.
    Render(audiotest::kFramesPerTick);
    EXPECT_LE(audiotest::Peak(RenderSeconds(0.2), audiotest::kStopFrames), audiotest::kSilence);
    g_OggAudio.ResumeSyncGroup(group);
    Render(audiotest::kFramesPerTick);
    EXPECT_GT(audiotest::Peak(RenderSeconds(0.2)), 4000);
    g_OggAudio.StopSyncGroup(group);
    // The playing state changes with the call itself; the sound dies away in the tick after it.
    EXPECT_FALSE(g_OggAudio.SyncGroupIsPlaying(group));
    Render(audiotest::kFramesPerTick);
    EXPECT_LE(audiotest::Peak(RenderSeconds(0.2), audiotest::kStopFrames), audiotest::kSilence);
    // A new start plays the members from their beginning again.
    g_OggAudio.StartSyncGroup(group);
    Render(audiotest::kFramesPerTick);
    EXPECT_GT(audiotest::Peak(RenderSeconds(0.2)), 4000);
    EXPECT_LT(g_OggAudio.GetSyncGroupPosition(group), 2.0f);
}

TEST_F(OggSyncGroupTest, TheDebugOverlayDescribesTheChosenGroup)
{
    const int sound = AddSound(102, audiotest::TestSound("stereo_10s.ogg"), "snd", "music.ogg");
    const int group = g_OggAudio.CreateSyncGroup(true);
    Audio_PlayInSyncGroup(group, sound);
    EXPECT_TRUE(Audio_DrawSyncDebug().empty()) << "no group chosen";
    Audio_SyncGroupDebug(group);
    std::vector<AudioOverlayItem> items = Audio_DrawSyncDebug();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().text, "Audio Sync Debug 0, 1 channels, 0 fails");
    // Before the start the stream's length is not known: the size reads 0 and synclen is the
    // largest signed 64-bit number. After the start both read 441000.
    EXPECT_EQ(items.back().text, "Channel 0 : music.ogg : 0 bytes 2 channels 44100 hz synclen "
                                 "9223372036854775807 (0)");
    EXPECT_EQ(items.back().colour, 0xFF00FFFFu) << "a source not started yet";

    g_OggAudio.StartSyncGroup(group);
    Render(audiotest::kFramesPerTick);
    // No tick runs between this and the drawing, so the overlay must take the member's gain as it
    // stands at that moment.
    Audio_SetGain(sound, 0.0f, 0);
    items = Audio_DrawSyncDebug();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[1].kind, AudioOverlayItem::Kind::Rectangle);
    EXPECT_EQ(items[3].x, 10 + 105);
    EXPECT_EQ(items[4].text, "2 buffers queued");
    EXPECT_EQ(items[5].text,
              "Channel 0 : music.ogg : 441000 bytes 2 channels 44100 hz synclen 441000 (32768)");
    EXPECT_EQ(items[5].colour, 0xFF0000FFu) << "a member below the audible gain";
    // Groups are numbered from 0, so -1 chooses none and the choice is not left standing after the
    // test.
    Audio_SyncGroupDebug(-1);
}

} // namespace
