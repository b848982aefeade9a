// The queries: lengths, kinds, names, start offsets and play positions, the
// answers under -noaudio, and the debug overlay's items.

#include <gtest/gtest.h>

#include <cstring>

#include "audio/Audio.h"
#include "audio/AudioDebug.h"
#include "audio/AudioQueries.h"
#include "audio/backend/AudioLibrary.h"
#include "core/RunnerOptions.h"
#include "tests/audio/AudioTestSupport.h"

namespace
{

using audiotest::AudioTest;

// The tests ask the audio system about sounds and playing instances and compare its answers with
// figures known from the tones they add. A sound is named by its index in `g_Audio.sounds`, a play
// by the id that `Audio_PlaySimpleSound` answers, and several queries take either one. Positions
// move only as a test renders frames, so the sums can be checked exactly or within a small margin.
// The fixture resets the audio context and the options after each test.
class AudioQueriesTest : public AudioTest
{
};

// `AddWav` makes one second of frames for the given channel count, so a length that counted
// samples instead of frames would come out as 2.0 here.
TEST_F(AudioQueriesTest, OneSecondOfStereoIsOneSecondLongAndTheLengthIsKept)
{
    const int sound = AddWav(1.0, 2);
    EXPECT_FLOAT_EQ(Audio_GetSoundLength(sound), 1.0f);
    EXPECT_FLOAT_EQ(g_Audio.sounds[static_cast<size_t>(sound)]->length, 1.0f);
    // Later answers come from the record, not from the buffer.
    g_Audio.sounds[static_cast<size_t>(sound)]->length = 0.5f;
    // The buffer still holds one second, so 0.5 can only come from the changed record.
    EXPECT_FLOAT_EQ(Audio_GetSoundLength(sound), 0.5f);
    const int id = Audio_PlaySimpleSound(sound, 1.0, 0);
    // An instance id is answered with the length of the sound it plays.
    EXPECT_FLOAT_EQ(Audio_GetSoundLength(id), 0.5f);
    // Only index 0 is in use, and 12 is no instance id either, so the answer is -1.
    EXPECT_FLOAT_EQ(Audio_GetSoundLength(12), -1.0f);
}

// The 64 bytes are all 1 and carry no WAV header, so preparing the sound leaves `alBuffer` at 0.
TEST_F(AudioQueriesTest, ASoundWhoseWavCannotBeReadHasNoBufferAndNeverStarts)
{
    const int sound = AddSound(101, std::vector<uint8_t>(64, 1));
    EXPECT_EQ(g_Audio.sounds[static_cast<size_t>(sound)]->alBuffer, 0);
    const int id = Audio_PlaySimpleSound(sound, 1.0, 0);
    // The play still answers a normal id, so a caller can't tell from the id alone that nothing
    // sounds.
    EXPECT_EQ(id, 400001);
    EXPECT_FALSE(Audio_IsPlaying(id));
    EXPECT_FLOAT_EQ(Audio_GetSoundLength(sound), -1.0f);
}

TEST_F(AudioQueriesTest, AStartOffsetInsideTheSoundMovesEveryLaterPlay)
{
    const int sound = AddWav(3.0);
    // An offset equal to the length lies outside the sound and is dropped, which leaves the start
    // at 0.
    Audio_SetTrackPos(sound, 3.0f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(sound), 0.0f);
    Audio_SetTrackPos(sound, 1.5f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(sound), 1.5f);
    const int id = Audio_PlaySimpleSound(sound, 1.0, 0);
    EXPECT_NEAR(Audio_GetTrackPos(id), 1.5f, 0.001f);
    // Half a second at normal pitch moves the position from 1.5 to about 2.0.
    Render(kLoopbackRate / 2);
    EXPECT_NEAR(Audio_GetTrackPos(id), 2.0f, 0.03f);
    Audio_SetTrackPos(id, 0.25f);
    EXPECT_NEAR(Audio_GetTrackPos(id), 0.25f, 0.001f);
}

TEST_F(AudioQueriesTest, KindsNamesAndExistence)
{
    const int wav = AddWav(0.2, 1, "beep");
    // A single byte is enough for this sound because it is never played; only its kind and name
    // are asked for.
    const int stream = AddSound(100, {1}, "music", "music.ogg");
    const int again = AddWav(0.2, 1, "beep");
    const int id = Audio_PlaySimpleSound(wav, 1.0, 0);

    EXPECT_EQ(Audio_GetType(wav), 0);
    EXPECT_EQ(Audio_GetType(stream), 1);
    // The kind belongs to the sound, so an instance id gets -1 although its name is found.
    EXPECT_EQ(Audio_GetType(id), -1);
    EXPECT_EQ(Audio_GetName(id), "beep");
    EXPECT_EQ(Audio_GetName(stream), "music");
    EXPECT_EQ(Audio_GetName(100000), "<undefined>");
    // Two sounds are called "beep", at indexes 0 and 2, and the search answers the later one.
    EXPECT_EQ(Audio_FindSound("beep"), again);
    EXPECT_EQ(Audio_FindSound("none"), -1);
    EXPECT_TRUE(Audio_Exists(wav));
    EXPECT_TRUE(Audio_Exists(id));
    // Indexes 0 to 2 are taken, so 3 is the first one past the end.
    EXPECT_FALSE(Audio_Exists(3));
    EXPECT_EQ(Audio_System(), 1);
}

TEST_F(AudioQueriesTest, NoAudioAnswersTheNeutralValues)
{
    const int sound = AddWav(0.5);
    // The sound is added before the switch is set, so the answers below come from the switch and
    // not from an empty list.
    g_RunnerOptions.noAudio = true;
    EXPECT_EQ(Audio_PlaySimpleSound(sound, 1.0, 0), -1);
    EXPECT_FALSE(Audio_IsPlaying(sound));
    EXPECT_FALSE(Audio_Exists(sound));
    EXPECT_EQ(Audio_GetType(sound), -1);
    EXPECT_FLOAT_EQ(Audio_GetSoundLength(sound), -1.0f);
    EXPECT_FLOAT_EQ(Audio_GetGain(sound), 0.0f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(sound), 1.0f);
    EXPECT_EQ(Audio_AllocVoice(sound, 1.0f), nullptr);
    g_RunnerOptions.noAudio = false;
}

TEST_F(AudioQueriesTest, TheDebugSwitchesReplaceTheOverlayFlags)
{
    g_RunnerOptions.overlayFlags = 2;
    Audio_SetDebug(true);
    // The flags held 2 before the call; adding a bit would give 18, but the value is replaced by
    // 16.
    EXPECT_EQ(g_RunnerOptions.overlayFlags, 16u);
    Audio_SyncGroupDebug(3);
    EXPECT_EQ(g_RunnerOptions.overlayFlags, 32u);
    Audio_SyncGroupDebug(-1);
    EXPECT_EQ(g_RunnerOptions.overlayFlags, 0u);
}

TEST_F(AudioQueriesTest, TheOverlayShowsOneLinePerPlayingSource)
{
    const int sound = AddWav(1.0);
    Audio_PlaySimpleSound(sound, 1.0, 0);
    Audio_PlaySimpleSound(sound, 1.0, 0);
    // Fewer frames than one tick covers, so they are rendered in one piece and followed by a
    // single tick.
    Render(441);
    // The callback measures text for the overlay; here each character counts as 8 wide.
    const auto items =
        Audio_DrawDebug([](const char* text) { return static_cast<int>(std::strlen(text)) * 8; });
    // Two lines of six values; the in-memory sources queue one buffer each.
    std::vector<AudioOverlayItem> values;
    for (const auto& item : items)
        if (item.kind == AudioOverlayItem::Kind::OutlinedText) values.push_back(item);
    // Stops the test on a wrong count, because the loop below indexes up to 11.
    ASSERT_EQ(values.size(), 12u);
    const int xs[] = {10, 74, 138, 162, 186, 226};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(values[static_cast<size_t>(i)].x, xs[i]);
        EXPECT_EQ(values[static_cast<size_t>(i)].y, 100);
        EXPECT_EQ(values[static_cast<size_t>(i + 6)].y, 114);
        EXPECT_EQ(values[static_cast<size_t>(i)].colour, 0xFFFFFFFFu);
        EXPECT_EQ(values[static_cast<size_t>(i)].outlineColour, 0x0FF00000u);
    }
    EXPECT_EQ(values[0].text, std::to_string(g_Audio.sources[0]));
    EXPECT_EQ(values[4].text, "65536");
    EXPECT_EQ(values[5].text, "000001b9"); // 441 frames played
    // The queued buffer's box, its number and the position marker.
    const AudioOverlayItem& box = items[6];
    EXPECT_EQ(box.kind, AudioOverlayItem::Kind::Rectangle);
    EXPECT_EQ(box.x, 290);
    EXPECT_EQ(box.width, 100);
    EXPECT_EQ(box.height, 14);
    EXPECT_EQ(items[7].text, "0");
    EXPECT_EQ(items[7].x, 330);
    // The box is 100 wide for a buffer of 44100 frames, so 441 played frames put the marker at 290
    // + 1 = 291.
    EXPECT_EQ(items[8].x, 290 + 441 * 100 * 2 * 2 / (44100 * 4));
    EXPECT_EQ(items[8].width, 1);
}

} // namespace
