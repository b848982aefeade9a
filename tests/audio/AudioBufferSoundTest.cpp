// Buffer sounds over a script buffer's samples, play queues and their
// "Audio Playback" events, and streams over named Ogg files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "audio/Audio.h"
#include "audio/AudioBufferSound.h"
#include "audio/AudioQueries.h"
#include "audio/OggAudio.h"
#include "audio/SyncGroupFunctions.h"
#include "audio/backend/AudioLibrary.h"
#include "core/Error.h"
#include "core/Thread.h"
#include "data/AsyncEvents.h"
#include "data/BufferTable.h"
#include "platform/Headless.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/GameFolders.h"
#include "tests/support/MapValue.h"
#include "tests/support/PostedEvents.h"

namespace
{

// A 441 Hz tone of 16-bit samples, one channel, starting at its loudest.
std::vector<int16_t> Tone(int frames)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    // A cosine puts the full 16000 at sample 0, so the searches for the first loud frame
    // (thresholds 1000 and 200) land on the tone's first frame. A sine would start at 0 and shift
    // the sample-by-sample comparison.
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] =
            static_cast<int16_t>(16000 * std::cos(i * 2 * M_PI * 441 / kLoopbackRate));
    return samples;
}

// One playback event, reduced to the three values the tests compare. shutdown is 0 for a piece
// that played to its end and 1 for one dropped because its queue was freed.
struct Playback
{
    int queue;
    int buffer;
    int shutdown;
    // Memberwise equality lets a whole list of events be compared at once, which checks their
    // count and order too.
    bool operator==(const Playback&) const = default;
};

class AudioBufferSoundTest : public audiotest::AudioTest
{
  protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        Error_ResetState();
        Platform_SetHeadless(true);
        // The empty hook takes the place of leaving the process on an error, so a refused sound
        // can be checked by its error text while the run goes on. TearDown puts the default back
        // with nullptr.
        Error_SetExitHook([](int) {});
        Async_ClearRequests();
    }
    void TearDown() override
    {
        // The audio system goes down first, while the buffers its sounds count as in use still
        // exist. Requests are cleared after that, so one posted on the way down does not reach the
        // next test.
        AudioTest::TearDown();
        Async_ClearRequests();
        Buffer_ResetAll();
        Error_SetExitHook(nullptr);
        Error_ResetState();
        Platform_SetHeadless(false);
    }

    // A buffer holding the bytes, all of them used.
    static int BufferOf(const void* bytes, size_t size)
    {
        const int index = CreateBuffer(static_cast<int32_t>(size), 0, 1);
        IBuffer* buffer = GetIBuffer(index);
        std::memcpy(buffer->GetData(), bytes, size);
        // The bytes were copied in through the raw pointer, past the buffer's own writing calls,
        // so the used size is stated here.
        buffer->MarkUsed(static_cast<int64_t>(size));
        return index;
    }
    // 0x80 is the midpoint of unsigned 8-bit samples, which is silence. The temporary vector lives
    // until the full expression ends, so its bytes are still there while BufferOf copies them.
    static int BufferOfSize(size_t size) { return BufferOf(std::vector<uint8_t>(size, 0x80).data(), size); }
    static int BufferOfSamples(const std::vector<int16_t>& samples)
    {
        // Two bytes for each 16-bit sample: 100 samples make a buffer of 200 bytes.
        return BufferOf(samples.data(), samples.size() * 2);
    }

    // The playback events posted so far, which are taken.
    static std::vector<Playback> TakePlaybacks()
    {
        // Taking clears the posted requests, so a second call returns just what was posted after
        // the first. The tests use this to tell the events of one step from those of the next.
        std::vector<Playback> playbacks;
        for (const AsyncPostedEvent& posted : PostedEvents())
        {
            EXPECT_EQ(posted.subType, 74);
            playbacks.push_back({static_cast<int>(MapValue(posted.map, "queue_id")->real),
                                 static_cast<int>(MapValue(posted.map, "buffer_id")->real),
                                 static_cast<int>(MapValue(posted.map, "queue_shutdown")->real)});
        }
        Async_ClearRequests();
        return playbacks;
    }

    ConsoleCapture log_{g_RunnerLog};
};

TEST_F(AudioBufferSoundTest, TheSamplesTakenTheirLengthAndRateFollowTheArguments)
{
    struct Case
    {
        const char* what;
        int size, format, rate, offset, length, channels;
        int bytes; // 0 when refused
        float seconds;
        int keptRate;
        const char* message; // of a refusal: in the log, else in the error report
    };
    // Offsets and lengths count bytes, and the expected seconds are bytes / (rate * bytes per
    // frame): 900 bytes of 16-bit mono at 22050 Hz give 900 / 44100. A length of 0 takes the rest,
    // rounded down to whole frames: 1000 - 2 = 998 bytes make 249 stereo frames of 4 bytes, or
    // 996. A stated length is not rounded, so 6 bytes of 16-bit stereo are refused. Rates are held
    // to 1000 through 48000.
    const Case cases[] = {
        {"length 0 reaches the end", 1000, kBufferS16, 22050, 100, 0, kAudioMono, 900, 900 / 44100.0f, 22050,
         nullptr},
        {"a negative offset is the start", 1000, kBufferU8, 22050, -5, 0, kAudioMono, 1000, 1000 / 22050.0f,
         22050, nullptr},
        {"too little data", 1000, kBufferS16, 22050, 900, 200, kAudioMono, 0, 0, 0,
         "not enough data in buffer to create sound with offset 900 length 200"},
        {"an offset at the end", 1000, kBufferS16, 22050, 1000, 0, kAudioMono, 0, 0, 0, "not enough data"},
        {"a rate too low", 1000, kBufferU8, 8, 0, 0, kAudioMono, 1000, 1.0f, 1000, nullptr},
        {"a rate too high", 96000, kBufferU8, 96000, 0, 0, kAudioMono, 96000, 2.0f, 48000, nullptr},
        {"16-bit stereo", 88200, kBufferS16, 22050, 0, 0, kAudioStereo, 88200, 1.0f, 22050, nullptr},
        {"8-bit mono", 88200, kBufferU8, 22050, 0, 0, kAudioMono, 88200, 4.0f, 22050, nullptr},
        {"3-D plays as mono", 88200, kBufferS16, 22050, 0, 0, kAudio3D, 88200, 2.0f, 22050, nullptr},
        {"a negative length", 1000, kBufferS16, 22050, 0, -2, kAudioMono, 0, 0, 0, "length -2"},
        {"an odd length of 16-bit samples", 1000, kBufferS16, 22050, 0, 101, kAudioMono, 0, 0, 0,
         "length 101"},
        {"half a stereo frame", 1000, kBufferS16, 22050, 0, 6, kAudioStereo, 0, 0, 0, "length 6"},
        {"the rest up to its last whole frame", 1000, kBufferS16, 22050, 2, 0, kAudioStereo, 996,
         996 / 88200.0f, 22050, nullptr},
        {"a rest shorter than a frame", 1000, kBufferS16, 22050, 999, 0, kAudioMono, 0, 0, 0, "length 0"},
        {"an unknown format", 1000, 2, 22050, 0, 0, kAudioMono, 0, 0, 0, "unsupported format"},
        {"unknown channels", 1000, kBufferS16, 22050, 0, 0, 3, 0, 0, 0, "channels should be audio_mono"},
    };
    for (const Case& c : cases)
    {
        const int buffer = BufferOfSize(static_cast<size_t>(c.size));
        // Both places a refusal may write to are emptied, otherwise the text of an earlier case
        // could satisfy this one.
        log_.Clear();
        Error_ResetState();
        const int id = Audio_CreateBufferSound(buffer, c.format, c.rate, c.offset, c.length, c.channels);
        if (c.bytes == 0)
        {
            EXPECT_EQ(id, -1) << c.what;
            // Some refusals go to the log and others raise an error, and the table does not say
            // which, so either place will do.
            EXPECT_TRUE(log_.text.find(c.message) != std::string::npos ||
                        std::string(Error_LastText()).find(c.message) != std::string::npos)
                << c.what << ": " << log_.text;
            // A refused sound must not leave a use counted on the buffer, since there is no id
            // through which it could be given back.
            EXPECT_EQ(GetIBuffer(buffer)->UseCount(), 0) << c.what;
            continue;
        }
        const CAudioSound* sound = Audio_GetSound(id);
        ASSERT_NE(sound, nullptr) << c.what;
        // The library's own record is asked, which shows how many bytes were handed over and not
        // just what the sound claims.
        EXPECT_EQ(al::GetBufferInfo(static_cast<uint32_t>(sound->alBuffer)).size, c.bytes) << c.what;
        EXPECT_EQ(al::GetBufferInfo(static_cast<uint32_t>(sound->alBuffer)).frequency, c.keptRate) << c.what;
        EXPECT_NEAR(Audio_GetSoundLength(id), c.seconds, 1e-5) << c.what;
        // The sound counts as one use of its buffer from creation until it is freed, which the
        // last check of the loop confirms.
        EXPECT_EQ(GetIBuffer(buffer)->UseCount(), 1) << c.what;
        EXPECT_EQ(Audio_FreeBufferSound(id), 1) << c.what;
        EXPECT_EQ(GetIBuffer(buffer)->UseCount(), 0) << c.what;
    }
}

TEST_F(AudioBufferSoundTest, IdsStartAt100000AndAFreedSlotIsTakenFirst)
{
    const int buffer = BufferOfSize(100);
    // A refused creation must not use up a slot: the first sound that succeeds below still gets
    // 100000.
    EXPECT_EQ(Audio_CreateBufferSound(-1, kBufferU8, 8000, 0, 0, kAudioMono), -1);
    EXPECT_NE(log_.text.find("Invalid buffer id: -1"), std::string::npos);
    const int first = Audio_CreateBufferSound(buffer, kBufferU8, 8000, 0, 0, kAudioMono);
    const int second = Audio_CreateBufferSound(buffer, kBufferU8, 8000, 0, 0, kAudioMono);
    EXPECT_EQ(first, 100000);
    EXPECT_EQ(second, 100001);
    EXPECT_EQ(Audio_FreeBufferSound(first), 1);
    // The id is dead after the first free, so a second one answers 0 and must not lower the use
    // count again.
    EXPECT_EQ(Audio_FreeBufferSound(first), 0);
    // Slot 0 is free while slot 1 is still taken, so the new sound gets 100000 and not 100002.
    EXPECT_EQ(Audio_CreateBufferSound(buffer, kBufferU8, 8000, 0, 0, kAudioMono), 100000);
    // Three sounds were made and one was freed, which leaves two uses.
    EXPECT_EQ(GetIBuffer(buffer)->UseCount(), 2);
}

TEST_F(AudioBufferSoundTest, AMonoSoundAtTheDeviceRateRendersItsOwnSamples)
{
    const std::vector<int16_t> tone = Tone(kLoopbackRate / 4);
    // Source and device run at the same rate, so no resampling comes between them and output frame
    // i can be held against tone sample i.
    const int id =
        Audio_CreateBufferSound(BufferOfSamples(tone), kBufferS16, kLoopbackRate, 0, 0, kAudioMono);
    ASSERT_GT(Audio_PlaySimpleSound(id, 1.0, 0), 0);
    const std::vector<int16_t> played = audiotest::FromFirstLoud(RenderSeconds(0.5), 1000);
    // The output is interleaved stereo: the mono tone needs two output samples for each of its
    // own.
    ASSERT_GE(played.size(), tone.size() * 2);
    // Both sides carry the samples at one fixed scale: the device's pan of a centred mono source.
    const double scale = double(played[0]) / tone[0];
    EXPECT_GT(scale, 0.5);
    for (size_t i = 0; i < tone.size(); ++i)
    {
        // Frame i lies at 2 * i (left) and 2 * i + 1 (right). The small tolerances leave room for
        // rounding in the mixer, while a sample lost or doubled would push the waveform out of
        // step and fail.
        ASSERT_NEAR(played[2 * i], scale * tone[i], 3) << i;
        ASSERT_NEAR(played[2 * i], played[2 * i + 1], 2) << i;
    }
    // Half a second was rendered for a quarter second of tone. After the tone's frames and the
    // allowance for stopping, the rest must be silent, so the sound neither loops nor runs past
    // its data.
    EXPECT_LT(audiotest::Peak(played, tone.size() + audiotest::kStopFrames), audiotest::kSilence + 1);
}

TEST_F(AudioBufferSoundTest, APlayedQueueReportsEachPieceInOrderAndFreesItsSound)
{
    const int queue = Audio_CreatePlayQueue(kBufferS16, kLoopbackRate, kAudioMono);
    EXPECT_EQ(queue, 200000);
    const std::vector<int16_t> tone = Tone(kLoopbackRate / 10);
    const int buffers[] = {BufferOfSamples(tone), BufferOfSamples(tone), BufferOfSamples(tone)};
    int voice = 0;
    for (int buffer : buffers)
    {
        // An offset and length of 0 queue the whole buffer. The answer is an instance id, because
        // the queue holds a voice before it is played.
        voice = Audio_QueueSound(queue, buffer, 0, 0);
        EXPECT_GE(voice, kFirstSoundInstanceId);
    }
    EXPECT_TRUE(TakePlaybacks().empty()) << "queueing does not start the queue";
    EXPECT_GT(Audio_PlaySimpleSound(queue, 1.0, 0), 0);
    EXPECT_EQ(Audio_PlaySimpleSound(queue, 1.0, 0), -1) << "the queue already plays";
    std::vector<int16_t> played = audiotest::FromFirstLoud(RenderSeconds(0.5), 200);
    // Keeps three tones less 100 frames, at two samples a frame. The silence after the last piece
    // would otherwise count as a quiet run and hide what is measured, the joins between pieces.
    played.resize(std::min(played.size(), 2 * (3 * tone.size() - 100)));
    // The tone passes through zero twice a period and is briefly quiet there, so short runs are
    // allowed. A gap between two pieces would last longer.
    EXPECT_LT(audiotest::LongestQuietRun(played, 200), 20u) << "the pieces follow each other without a gap";
    // The pieces finish in the order they were queued, each with shutdown 0 because it was played
    // out.
    const std::vector<Playback> expected = {
        {queue, buffers[0], 0}, {queue, buffers[1], 0}, {queue, buffers[2], 0}};
    EXPECT_EQ(TakePlaybacks(), expected);
    // The queue frees the sound it made for a piece once that piece is done; the test never calls
    // Audio_FreeBufferSound.
    for (int buffer : buffers)
        EXPECT_EQ(GetIBuffer(buffer)->UseCount(), 0);
    // Slots stay in the table after their sound goes, so the check is for empty entries and not
    // for an empty table.
    for (auto& sound : g_Audio.bufferSounds)
        EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 0);
}

TEST_F(AudioBufferSoundTest, FreeingAQueueReportsItsPendingPiecesAsShutDown)
{
    const int queue = Audio_CreatePlayQueue(kBufferS16, kLoopbackRate, kAudioMono);
    // One second for each piece against a single rendered tick: the first piece is still sounding
    // and the second still waiting when the queue is freed.
    const std::vector<int16_t> tone = Tone(kLoopbackRate);
    const int buffers[] = {BufferOfSamples(tone), BufferOfSamples(tone)};
    for (int buffer : buffers)
        Audio_QueueSound(queue, buffer, 0, 0);
    Audio_PlaySimpleSound(queue, 1.0, 0);
    Render(audiotest::kFramesPerTick);
    EXPECT_TRUE(TakePlaybacks().empty());
    // The events are posted during the call itself. They are read right after it, with no tick
    // between.
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    // The piece that was sounding is reported as shut down just like the one that had not begun,
    // in queue order.
    const std::vector<Playback> expected = {{queue, buffers[0], 1}, {queue, buffers[1], 1}};
    EXPECT_EQ(TakePlaybacks(), expected);
    for (int buffer : buffers)
        EXPECT_EQ(GetIBuffer(buffer)->UseCount(), 0);
    // The voice stops as well, apart from the few frames a stop is allowed to take.
    EXPECT_LT(audiotest::Peak(Render(4096), audiotest::kStopFrames), audiotest::kSilence + 1);
}

TEST_F(AudioBufferSoundTest, AQueueOutlivesAChangeOfTheChannelCount)
{
    const int queue = Audio_CreatePlayQueue(kBufferS16, kLoopbackRate, kAudioMono);
    const std::vector<int16_t> tone = Tone(kLoopbackRate / 10);
    Audio_QueueSound(queue, BufferOfSamples(tone), 0, 0);
    // The change replaces the voices, and the queue had one holding a piece. The queue's id must
    // stay usable and the next piece must find a new voice.
    Audio_SetChannelCount(16);
    // Drops whatever the change posted about the first piece, so the final list covers the second
    // piece alone.
    TakePlaybacks();
    const int buffer = BufferOfSamples(tone);
    EXPECT_GE(Audio_QueueSound(queue, buffer, 0, 0), kFirstSoundInstanceId);
    Audio_PlaySimpleSound(queue, 1.0, 0);
    EXPECT_GT(audiotest::Peak(RenderSeconds(0.3)), 4000);
    // One entry: the piece queued before the change does not come back to play with the new voice.
    const std::vector<Playback> expected = {{queue, buffer, 0}};
    EXPECT_EQ(TakePlaybacks(), expected);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
}

TEST_F(AudioBufferSoundTest, AQueueWithoutAVoiceQueuesNothing)
{
    // Two channels, both taken by two-second sounds of priority 20, leave no voice for the queue.
    Audio_SetChannelCount(2);
    const int wav = AddWav(2.0);
    Audio_PlaySimpleSound(wav, 20.0, 0);
    Audio_PlaySimpleSound(wav, 20.0, 0);
    const int queue = Audio_CreatePlayQueue(kBufferS16, kLoopbackRate, kAudioMono);
    const int buffer = BufferOfSamples(Tone(1000));
    EXPECT_EQ(Audio_QueueSound(queue, buffer, 0, 0), -1);
    // The failure is undone completely: no use stays on the buffer and no sound stays in the
    // table, although the piece was never reported by an event.
    EXPECT_EQ(GetIBuffer(buffer)->UseCount(), 0);
    for (auto& sound : g_Audio.bufferSounds)
        EXPECT_EQ(sound, nullptr);
    // 200001 was never handed out, so this fails on the id, a different path from the missing
    // voice above.
    EXPECT_EQ(Audio_QueueSound(queue + 1, buffer, 0, 0), -1);
    EXPECT_NE(log_.text.find("Invalid queue id: 200001"), std::string::npos);
}

class AudioStreamTest : public AudioBufferSoundTest
{
  protected:
    void Place(const std::string& folder)
    {
        std::filesystem::create_directories(folder);
        // copy_file throws when the target exists, so a test can place the file once in each
        // folder.
        std::filesystem::copy_file(audiotest::TestSoundPath("stereo_10s.ogg"), folder + "/music.ogg");
    }
    GameFolders folders_;
};

TEST_F(AudioStreamTest, AStreamPlaysItsFileAndTheSaveAreaComesFirst)
{
    // With the file in neither folder the call fails and takes no slot, which is why the next
    // stream still gets 300000.
    EXPECT_EQ(Audio_CreateStream("music.ogg"), -1);
    EXPECT_NE(log_.text.find("could not file file 'music.ogg'"), std::string::npos);
    Place(folders_.game);
    const int bundled = Audio_CreateStream("music.ogg");
    EXPECT_EQ(bundled, 300000);
    // From here both folders hold the file. The new stream resolves to the save folder, while the
    // one made earlier keeps the path it found at its creation.
    Place(folders_.save);
    const int saved = Audio_CreateStream("music.ogg");
    EXPECT_EQ(saved, 300001);
    EXPECT_EQ(Audio_GetSound(bundled)->resolvedPath, folders_.game + "/music.ogg");
    // The save folder's name already ends in a separator and the game folder's does not, hence the
    // two ways of joining.
    EXPECT_EQ(Audio_GetSound(saved)->resolvedPath, folders_.save + "music.ogg");
    EXPECT_NEAR(Audio_GetSoundLength(saved), 10.0f, 0.01f);
    const int instance = Audio_PlaySimpleSound(saved, 1.0, 0);
    EXPECT_GT(audiotest::Peak(RenderSeconds(0.3)), 4000);
    EXPECT_TRUE(Audio_IsPlaying(instance));
    EXPECT_EQ(Audio_DestroyStream(bundled), 1);
    // Unlike a buffer sound, where a second free answers 0, a stream that is already gone answers
    // -1.
    EXPECT_EQ(Audio_DestroyStream(bundled), -1);
    EXPECT_EQ(Audio_DestroyStream(299999), -1);
    EXPECT_NE(log_.text.find("Invalid stream id: 299999"), std::string::npos);
    EXPECT_EQ(Audio_CreateStream("music.ogg"), bundled) << "the freed slot is taken first";
}

TEST_F(AudioStreamTest, DestroyingAPlayingStreamFreesItOnceItsDecoderLetsGo)
{
    Place(folders_.game);
    // With threads on, the decoder may be reading the stream's record while it is destroyed, which
    // is the overlap this test is about.
    g_OggAudio.startThreads = true;
    const int stream = Audio_CreateStream("music.ogg");
    const int instance = Audio_PlaySimpleSound(stream, 1.0, 1);
    std::vector<int16_t> samples(2 * audiotest::kFramesPerTick);
    for (int tick = 0; tick < 20; ++tick)
    {
        AudioDevice_Render(samples.data(), audiotest::kFramesPerTick);
        Audio_Tick();
        // The short sleep gives the decoder thread real time to run; rendering alone moves just
        // the device's time.
        Thread_Sleep(2);
    }
    EXPECT_TRUE(Audio_IsPlaying(instance));
    EXPECT_EQ(Audio_DestroyStream(stream), 1);
    // The id is dead at once, even though the record may still be waiting among the retired
    // streams.
    EXPECT_EQ(Audio_GetSound(stream), nullptr);
    // The record outlives the decoder's last look at it, and then goes.
    for (int tick = 0; tick < 500 && !g_Audio.retiredStreams.empty(); ++tick)
    {
        AudioDevice_Render(samples.data(), audiotest::kFramesPerTick);
        Audio_Tick();
        Thread_Sleep(2);
    }
    EXPECT_TRUE(g_Audio.retiredStreams.empty());
    EXPECT_FALSE(Audio_IsPlaying(instance));
}

TEST_F(AudioStreamTest, ADestroyedStreamOutlivesTheSyncGroupItJoined)
{
    // Only the header pages: the stream opens but yields no samples, so the
    // group closes its member at the start.
    std::vector<uint8_t> image = audiotest::TestSound("stereo_1s.ogg");
    size_t page = 0;
    uint64_t granule = 0;
    // Walks the Ogg pages up to the first with a granule position other than 0, the first that
    // completes audio. The position is the 8 bytes at offset 6 of a page. It is just tested
    // against 0, so byte order does not matter.
    while (page + 27 < image.size() && (std::memcpy(&granule, &image[page + 6], 8), granule == 0))
    {
        size_t body = 0;
        for (size_t segment = 0; segment < image[page + 26]; ++segment)
            body += image[page + 27 + segment];
        // A page is 27 fixed bytes, one length byte per segment (their number is at offset 26),
        // then the segments. Two segments of 255 and 10 bytes give 27 + 2 + 265 = 294 to the next
        // page.
        page += 27 + image[page + 26] + body;
    }
    image.resize(page);
    // The unnamed stream is closed at the end of this statement, so the file is complete on disk
    // before Audio_CreateStream opens it.
    std::ofstream(folders_.game + "/headers.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));

    const int stream = Audio_CreateStream("headers.ogg");
    const int group = g_OggAudio.CreateSyncGroup(false);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, stream), 0);
    g_OggAudio.StartSyncGroup(group);
    Render(2 * audiotest::kFramesPerTick);
    EXPECT_EQ(Audio_DestroyStream(stream), 1);
    // A tick passes in which the retired record could be dropped. It must stay, because the second
    // start below reaches it through the group.
    Render(audiotest::kFramesPerTick);
    EXPECT_EQ(g_Audio.retiredStreams.size(), 1u) << "the group still names the record";
    // A new start opens the members again.
    g_OggAudio.StartSyncGroup(group);
    Render(2 * audiotest::kFramesPerTick);
    // Once the group is gone nothing names the record, and the next tick lets it go.
    g_OggAudio.DestroySyncGroup(group);
    Render(audiotest::kFramesPerTick);
    EXPECT_TRUE(g_Audio.retiredStreams.empty());
}

} // namespace
