// Ogg sounds: the in-memory callbacks, whole decoding with its size limit,
// the probe, and streams on their channels: gapless loops, streams shorter
// than a block, stops and pauses queued before a start, and shutdown while
// the decoder threads run.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "audio/Audio.h"
#include "audio/AudioQueries.h"
#include "audio/OggAudio.h"
#include "audio/backend/AudioLibrary.h"
#include "audio/backend/OggDecoder.h"
#include "core/Console.h"
#include "core/Thread.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/PeakMemory.h"

namespace
{

using audiotest::AudioTest;

// An offset from SEEK_END counts backwards from the end, so 4 lands on 10 - 4 = 6. A target
// outside the ten bytes answers -1 and leaves the position at the end, whereas an unknown whence
// answers -1 and leaves the position at 3.
TEST(OggMemoryCallbacks, SeeksStayInsideTheImage)
{
    const uint8_t image[10] = {};
    struct Case
    {
        uint32_t from;
        int64_t offset;
        int whence;
        int answer;
        uint32_t position;
    };
    const Case cases[] = {
        {3, 4, SEEK_SET, 0, 4},
        {3, 4, SEEK_CUR, 0, 7},
        {3, 0, SEEK_END, 0, 10},
        {3, 4, SEEK_END, 0, 6},
        {3, 11, SEEK_SET, -1, 10},
        {3, 8, SEEK_CUR, -1, 10},
        {3, 11, SEEK_END, -1, 10},
        {3, 1, 7, -1, 3},
        // Only the low 32 bits of an offset count.
        {3, (int64_t{1} << 32) + 2, SEEK_SET, 0, 2},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own reader, because a refused seek can move the position too.
        OggImageReader reader{image, sizeof image, c.from};
        EXPECT_EQ(Ogg_MemSeek(&reader, c.offset, c.whence), c.answer) << c.offset << " " << c.whence;
        EXPECT_EQ(reader.position, c.position) << c.offset << " " << c.whence;
    }
}

TEST(OggMemoryCallbacks, ReadsStopAtTheEndOfTheImage)
{
    const uint8_t image[6] = {1, 2, 3, 4, 5, 6};
    OggImageReader reader{image, sizeof image, 2};
    uint8_t out[16] = {};
    // From position 2 only four of the six bytes remain, so the 16 asked for are cut to 4.
    EXPECT_EQ(Ogg_MemRead(out, 1, 16, &reader), 4u);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[3], 6);
    // At the end a read answers 0 and does not fail, which the decoder takes as the end of the
    // data.
    EXPECT_EQ(Ogg_MemRead(out, 1, 16, &reader), 0u);
    EXPECT_EQ(Ogg_MemTell(&reader), 6);
    reader.position = 0;
    // The answer counts bytes, not elements of the size passed in.
    EXPECT_EQ(Ogg_MemRead(out, SIZE_MAX / 2, 4, &reader), 6u); // an ask that overflows reads what there is
}

// The CRC of an Ogg page (polynomial 0x04C11DB7, not reflected, checksum field zero).
uint32_t OggPageCrc(const uint8_t* page, size_t size)
{
    // The register starts at zero and is not inverted at the end, unlike the common CRC-32 of zip
    // files. The caller must clear the checksum field first, since its bytes are summed like the
    // others.
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        // Bytes enter at the top and leave bit by bit to the left. A single byte 0x01 reaches the
        // top bit after seven shifts, so the eighth yields 0x04C11DB7.
        crc ^= uint32_t{page[i]} << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The image with the granule position of its last page set, so the stream
// claims that many samples.
std::vector<uint8_t> ClaimingSamples(std::vector<uint8_t> image, int64_t samples)
{
    // The walk goes from page to page and keeps the start and size of the latest one. The image
    // must hold at least one page and end with a whole one, since the sizes read from it are not
    // checked against its length.
    size_t last = 0, lastSize = 0;
    for (size_t at = 0; at + 27 <= image.size(); at += lastSize)
    {
        // A page has a 27-byte header whose last byte counts the segments. The table of segment
        // sizes follows, and their sum is the length of the body. Two segments of 255 and 45 bytes
        // make a page of 27 + 2 + 300 = 329 bytes.
        const size_t segments = image[at + 26];
        lastSize = 27 + segments;
        for (size_t s = 0; s < segments; ++s)
            lastSize += image[at + 27 + s];
        last = at;
    }
    // The granule position is eight bytes at offset 6, stored little-endian; the plain copy relies
    // on a little-endian host.
    std::memcpy(&image[last + 6], &samples, 8);
    // The checksum at offset 22 must be zero while the new one is computed, and it has to be
    // computed after the granule position has changed. The Ogg library skips a page whose checksum
    // does not match, so the claim would otherwise go unseen.
    std::memset(&image[last + 22], 0, 4);
    const uint32_t crc = OggPageCrc(&image[last], lastSize);
    std::memcpy(&image[last + 22], &crc, 4);
    return image;
}

class OggStreamTest : public AudioTest
{
  protected:
    // The tests search this text for parts of messages and do not compare it whole, so other log
    // lines do not disturb them.
    ConsoleCapture log_{g_RunnerLog};
};

TEST_F(OggStreamTest, WholeDecodingFillsOneBufferWithTheStream)
{
    // A sound added with 103 is decoded in full while it is added, so its buffer can be checked
    // without playing it.
    const int sound = AddSound(103, audiotest::TestSound("stereo_1s.ogg"));
    const CAudioSound* record = g_Audio.sounds[static_cast<size_t>(sound)].get();
    ASSERT_GE(record->alBuffer, 1);
    const al::BufferInfo info = al::GetBufferInfo(static_cast<uint32_t>(record->alBuffer));
    // One second holds 44100 samples for each of two channels at two bytes, 176400 bytes in all.
    EXPECT_EQ(info.size, 44100 * 4);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frequency, 44100);
    EXPECT_NE(log_.text.find("Decoding ogg"), std::string::npos);
    // The decoder logs "unexpected" when the decoded size differs from the claimed one, so its
    // absence shows that both agreed.
    EXPECT_EQ(log_.text.find("unexpected"), std::string::npos);
}

TEST_F(OggStreamTest, AStreamClaimingMoreThanTheLimitIsRefusedWithItsWholeSize)
{
    // The claim times four bytes is 13194139533312, far beyond 32 bits. A size cut to 32 bits
    // would show as 0 in the message.
    const int64_t claimed = int64_t{3} << 40;
    // The last of several audio pages claims the length.
    const int sound = AddSound(103, ClaimingSamples(audiotest::TestSound("stereo_10s.ogg"), claimed));
    EXPECT_EQ(g_Audio.sounds[static_cast<size_t>(sound)]->alBuffer, 0);
    EXPECT_NE(log_.text.find("ERROR: failed to allocate buffer of " + std::to_string(claimed * 4) + " bytes"),
              std::string::npos)
        << log_.text;
}

TEST_F(OggStreamTest, AShortStreamClaimingALongSoundCostsWhatItHolds)
{
    support::UseFreshChildren();
    // 64 MiB of stereo samples (six minutes), within the decode limit, from
    // ten seconds of sound: the last of several audio pages claims the length.
    const int64_t claimed = int64_t{16} << 20;
    // The image is built outside the measured function, so that work is not part of the growth.
    const std::vector<uint8_t> image = ClaimingSamples(audiotest::TestSound("stereo_10s.ogg"), claimed);
    // The limit is half of the 64 MiB claimed but far above the 1764000 bytes that ten seconds
    // need, so memory spent on the claim fails the test while memory spent on the sound does not.
    constexpr int64_t kMostBytes = int64_t{32} << 20;
    constexpr int kTenSecondsBytes = 10 * 44100 * 4;
    // The check runs in a child process, which keeps the peaks of other tests out of the
    // measurement. Inside it, exit code 2 tells a wrongly decoded sound from one that took too
    // much memory.
    EXPECT_EXIT(support::ExitByPeakGrowth(
                    kMostBytes,
                    [&]
                    {
                        const int sound = AddSound(103, image);
                        const int buffer = g_Audio.sounds[size_t(sound)]->alBuffer;
                        if (buffer < 1 || al::GetBufferInfo(uint32_t(buffer)).size < kTenSecondsBytes ||
                            log_.text.find("unexpected decompressed size") == std::string::npos)
                            _exit(2);
                    }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(OggStreamTest, AnImageThatIsNoOggStreamGetsNoBuffer)
{
    // 0x4F is the letter O, the first byte of the page mark "OggS". Each byte looks like the start
    // of a page, but the mark is never completed.
    const int sound = AddSound(103, std::vector<uint8_t>(300, 0x4F));
    EXPECT_EQ(g_Audio.sounds[static_cast<size_t>(sound)]->alBuffer, 0);
    EXPECT_NE(log_.text.find("opening ogg stream"), std::string::npos);
}

TEST_F(OggStreamTest, TheProbeMeasuresAnInMemorySound)
{
    const int sound = AddSound(102, audiotest::TestSound("stereo_10s.ogg"));
    EXPECT_FLOAT_EQ(Audio_GetSoundLength(sound), 10.0f);
    const CAudioSound* record = g_Audio.sounds[static_cast<size_t>(sound)].get();
    EXPECT_EQ(record->sampleRate, 44100);
    EXPECT_EQ(record->channelCount, 2);
    // 441000 samples at 44100 a second give the ten seconds above.
    EXPECT_EQ(record->totalSamples, 441000);
    // A sound added with 102 stays compressed: measuring it needs no decoded buffer.
    EXPECT_EQ(record->alBuffer, 0);
}

TEST_F(OggStreamTest, ALoopingStreamCrossesItsEndWithoutAGap)
{
    const int sound = AddSound(102, audiotest::TestSound("stereo_1s.ogg"));
    Audio_PlaySimpleSound(sound, 1.0, 1);
    // 2.6 seconds of a one-second sound cross its end twice.
    const auto samples = RenderSeconds(2.6);
    // From the tone's first loud sample on, every stretch holds the tone.
    const std::vector<int16_t> played = audiotest::FromFirstLoud(samples, 4000);
    // Samples are interleaved for two channels, so this asks for more than two seconds of sound
    // after the first loud sample. Without it, a stream that fell silent early could leave too
    // little to judge.
    EXPECT_GT(played.size(), 2u * 2 * kLoopbackRate);
    // A tone passes through zero, so a few quiet samples in a row are normal; a gap at the loop
    // would make a longer run.
    EXPECT_LT(audiotest::LongestQuietRun(played, 200), 8u);
    EXPECT_TRUE(Audio_IsPlaying(sound));
}

TEST_F(OggStreamTest, AStreamShorterThanOneBlockPlaysAndReleasesItsVoice)
{
    const int sound = AddSound(102, audiotest::TestSound("mono_short.ogg"));
    const int id = Audio_PlaySimpleSound(sound, 1.0, 0);
    const auto samples = RenderSeconds(0.5);
    EXPECT_GT(audiotest::Peak(samples), 4000);
    // The voice must be free again after the end, and both the play's id and the sound's index
    // must report that nothing plays.
    EXPECT_FALSE(g_Audio.voices[0]->active);
    EXPECT_FALSE(Audio_IsPlaying(id));
    EXPECT_FALSE(Audio_IsPlaying(sound));
}

TEST_F(OggStreamTest, ALoopingStreamsPositionWrapsAndAnotherStopsAtTheLength)
{
    const int sound = AddSound(102, audiotest::TestSound("stereo_10s.ogg"));
    const int id = Audio_PlaySimpleSound(sound, 1.0, 1);
    // One tick starts the stream; 12.5 s of samples follow.
    Render(audiotest::kFramesPerTick);
    Render(static_cast<int64_t>(12.5 * kLoopbackRate));
    // 12.5 seconds into a ten-second loop is position 2.5.
    EXPECT_NEAR(Audio_GetTrackPos(id), 2.5f, 0.01f);
    // With the flag cleared, the same 12.5 seconds are no longer wrapped but held at the length.
    Audio_FindVoice(id)->loop = false;
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(id), 10.0f);
}

TEST_F(OggStreamTest, AStartPositionSeeksTheStream)
{
    const int sound = AddSound(102, audiotest::TestSound("stereo_10s.ogg"));
    // Set on the sound and not on a playing id, the position is where the next play starts; one
    // second later it reads 4 + 1 = 5.
    Audio_SetTrackPos(sound, 4.0f);
    const int id = Audio_PlaySimpleSound(sound, 1.0, 0);
    Render(audiotest::kFramesPerTick);
    Render(kLoopbackRate);
    EXPECT_NEAR(Audio_GetTrackPos(id), 5.0f, 0.01f);
    // Set on the id, it moves the stream that is already running. The wider tolerance below leaves
    // room for samples played within the tick.
    Audio_SetTrackPos(id, 1.0f);
    Render(audiotest::kFramesPerTick);
    EXPECT_NEAR(Audio_GetTrackPos(id), 1.0f, 0.05f);
}

TEST_F(OggStreamTest, PausingBeforeTheStartLeavesTheStreamPausedAndResumingRemovesTheMark)
{
    const int sound = AddSound(102, audiotest::TestSound("stereo_1s.ogg"));
    const int paused = Audio_PlaySimpleSound(sound, 1.0, 0);
    // No tick has run yet, so the pause finds a stream that has not started and must be remembered
    // until it does.
    Audio_PauseSound(paused);
    const int resumed = Audio_PlaySimpleSound(sound, 1.0, 0);
    Audio_PauseSound(resumed);
    Audio_ResumeSound(resumed);
    Render(2 * audiotest::kFramesPerTick);
    EXPECT_TRUE(Audio_IsPaused(paused));
    EXPECT_FALSE(Audio_IsPaused(resumed));
    Audio_ResumeSound(paused);
    EXPECT_GT(audiotest::Peak(Render(audiotest::kFramesPerTick)), 8000);
}

TEST_F(OggStreamTest, AStopQueuedBeforeTheStartReleasesTheVoice)
{
    const int sound = AddSound(102, audiotest::TestSound("stereo_1s.ogg"));
    const int id = Audio_PlaySimpleSound(sound, 1.0, 0);
    Audio_StopVoice(Audio_FindVoice(id), true);
    // The stop is only queued here. The voice stays taken until a tick has dealt with both the
    // start and the stop.
    EXPECT_TRUE(g_Audio.voices[0]->active);
    Render(2 * audiotest::kFramesPerTick);
    EXPECT_FALSE(g_Audio.voices[0]->active);
    EXPECT_FALSE(Audio_IsPlaying(sound));
}

TEST_F(OggStreamTest, ASeekAfterAHardStopLeavesTheStop)
{
    const int sound = AddSound(102, audiotest::TestSound("stereo_1s.ogg"));
    const int id = Audio_PlaySimpleSound(sound, 1.0, 1);
    // The loud output proves that the stream is running, so the stop below meets a live stream and
    // not a queued start.
    EXPECT_GT(audiotest::Peak(Render(2 * audiotest::kFramesPerTick)), 8000);
    Audio_StopVoice(Audio_FindVoice(id), true);
    // The seek arrives while the stop is still waiting. If it took the stop's place, the looping
    // stream would play on and keep its voice.
    Audio_SetTrackPos(id, 0.5f);
    Render(2 * audiotest::kFramesPerTick);
    EXPECT_FALSE(g_Audio.voices[0]->active);
    EXPECT_LE(audiotest::Peak(Render(4096), audiotest::kStopFrames), audiotest::kSilence);
}

// The decoder thread finds a stream's end while the main thread, after the
// thread's hand-over, has stopped that voice and queued the next sound on it.
TEST_F(OggStreamTest, AStreamEndingBesideAQueuedStartKeepsTheNextPlaysVoice)
{
    const int sound = AddSound(102, audiotest::TestSound("mono_short.ogg"));
    const int first = Audio_PlaySimpleSound(sound, 1.0, 0);
    // The decoder's work is run by hand on the test's own thread, which fixes the order of steps
    // that would otherwise depend on timing.
    g_OggAudio.RunThreadTicks();
    std::vector<int16_t> samples(size_t{kLoopbackRate} * 2);
    AudioDevice_Render(samples.data(), kLoopbackRate / 2); // the only block has played

    Audio_StopVoice(Audio_FindVoice(first), true);
    const int next = Audio_PlaySimpleSound(sound, 1.0, 0);
    // The case needs the second play to land on the voice that the first one has just left, so the
    // test ends here if it does not.
    ASSERT_EQ(Audio_FindVoice(next), g_Audio.voices[0].get());
    int index = 0;
    COggThread* thread = g_OggAudio.GetThread(0, &index);
    ASSERT_NE(thread, nullptr);
    // This takes the decoder thread's part: it updates the channel of the first stream, whose data
    // has run out, while the next start is already queued.
    thread->channels[static_cast<size_t>(index)]->Update(*thread, false);

    Audio_Tick();
    // The tick must not take the end of the first stream for that of the second, or the new play
    // would lose its voice before it was heard.
    EXPECT_TRUE(g_Audio.voices[0]->active);
    EXPECT_GT(audiotest::Peak(Render(2 * audiotest::kFramesPerTick)), 4000);
    EXPECT_TRUE(Audio_IsPlaying(next));
}

TEST_F(OggStreamTest, AStreamedSoundWithoutItsFileIsRefused)
{
    const int sound = AddSound(100, {1, 2, 3}, "music", "no_such_music.ogg");
    EXPECT_EQ(Audio_GetType(sound), 1);
    const int id = Audio_PlaySimpleSound(sound, 1.0, 0);
    // The caller still gets a positive id although the play was refused, so the id alone does not
    // tell whether a sound was started.
    EXPECT_GT(id, 0);
    EXPECT_FALSE(g_Audio.voices[0]->active);
    EXPECT_NE(log_.text.find("COggAudio::PlaySound- could not find audio file for sound no_such_music.ogg"),
              std::string::npos);
}

TEST_F(OggStreamTest, ThreadMessagesAppearAtTheNextFrameWithTheThreadIndex)
{
    const int sound = AddSound(102, std::vector<uint8_t>(100, 7));
    // 100 bytes of the value 7 cannot be opened as Ogg. The error arises when the stream is opened
    // after the play, not when the sound is added.
    Audio_PlaySimpleSound(sound, 1.0, 0);
    Render(2 * audiotest::kFramesPerTick);
    EXPECT_NE(log_.text.find("(0): ov_open_callbacks error"), std::string::npos) << log_.text;
    EXPECT_FALSE(g_Audio.voices[0]->active);
}

// With the decoder threads running: shutdown and a new channel count stop
// them before the sounds and voices they read go (the address checker
// watches this in the sanitizer build).
TEST_F(OggStreamTest, ShutdownAndChannelChangesStopRunningDecoderThreads)
{
    g_OggAudio.Quit();
    // The flag is set between Quit and Init, so that the new set of decoder threads is started
    // with it.
    g_OggAudio.startThreads = true;
    g_OggAudio.Init(4, static_cast<int>(g_Audio.sources.size()));
    const int sound = AddSound(102, audiotest::TestSound("stereo_1s.ogg"));
    // Looping streams do not run out, so the decoder threads still have work when the channel
    // count changes.
    for (int i = 0; i < 8; ++i)
        Audio_PlaySimpleSound(sound, 1.0, 1);
    std::vector<int16_t> samples(4096 * 2);
    for (int round = 0; round < 10; ++round)
    {
        // The pause gives the real threads time to decode, and the rendering uses up blocks so
        // that they have to refill them.
        Thread_Sleep(5);
        AudioDevice_Render(samples.data(), 4096);
    }
    Audio_SetChannelCount(16);
    EXPECT_TRUE(g_Audio.voices.empty());
    // The streams are started again on the new channels, so that the shutdown below also meets
    // threads at work.
    for (int i = 0; i < 8; ++i)
        Audio_PlaySimpleSound(sound, 1.0, 1);
    Thread_Sleep(20);
    Audio_Quit();
    EXPECT_TRUE(g_Audio.sounds.empty());
    EXPECT_TRUE(g_Audio.sources.empty());
}

} // namespace
