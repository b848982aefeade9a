// The legacy sound system on a loopback device: four sources per sound used
// in turn, fades stepped once a frame, the resource built-ins over the sound
// list, music through a scripted media device, and the gates that leave the
// audio system's games alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioFunctions.h"
#include "audio/AudioSystem.h"
#include "audio/LegacySound.h"
#include "audio/LegacySoundFunctions.h"
#include "audio/MCIAudio.h"
#include "audio/SoundHardware.h"
#include "audio/backend/AudioLibrary.h"
#include "core/BuiltInFunction.h"
#include "core/RunnerOptions.h"
#include "lib/SaveArea.h"
#include "platform/audio/AudioDevice.h"
#include "platform/media/MediaControl.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/ErrorCatchingTest.h"
#include "tests/support/ScratchPath.h"
#include "tools/pack/SoundImages.h"

namespace
{

// Built-ins are called by name, as a game calls them, and their effect is read from the library's
// sources, the rendered samples or the commands sent to the scripted media device. A sound is an
// index in `g_LegacySounds`; loading it gives it an instance, whose hardware record holds four
// sources. Fades and volume changes wait in that record until `g_SoundHardware.Tick()` runs, which
// a test calls itself or leaves to `Render`. Music bypasses the sources and plays as one file at a
// time. The state is global, so setup and teardown both reset it.
class LegacySoundTest : public ErrorCatchingTest
{
  protected:
    // The device has to be open before the sound system starts on it. The function table is
    // emptied before both sets of sound built-ins are registered, so nothing from an earlier test
    // remains.
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        Options_Reset();
        MediaControl_Reset();
        MCIMusic_Reset();
        ASSERT_TRUE(AudioDevice_OpenLoopback());
        SoundSystem_Init();
        Function_Free();
        InitFunctions_Sound();
        InitFunctions_LegacySounds();
    }
    // The sound system ends before its list is cleared and the hardware record is replaced. The
    // images outlive this, since `images_` is destroyed only with the fixture.
    void TearDown() override
    {
        Function_Free();
        Sound_End();
        Sound_Clear();
        g_SoundHardware = SoundHardware{};
        MediaControl_Reset();
        MCIMusic_Reset();
        Options_Reset();
        std::filesystem::remove_all(Folder());
        SaveArea_Reset();
        ErrorCatchingTest::TearDown();
    }

    // A sound of the list over the image (kept by the fixture); answers its index.
    int AddSound(std::vector<uint8_t> image, int kind = 0, const std::string& file = "tone.wav")
    {
        // The sound keeps a bare pointer to these bytes, so they sit in their own heap object,
        // which stays put while `images_` grows.
        images_.push_back(std::make_unique<std::vector<uint8_t>>(std::move(image)));
        auto sound = std::make_unique<CSound>();
        sound->kind = kind;
        sound->fileName = file;
        // The extension with its dot, for example ".wav"; `file` must contain a dot, or `substr`
        // throws.
        sound->type = file.substr(file.find_last_of('.'));
        // The sound is then not loaded when it is added; the tests get an instance by playing it.
        sound->preload = false;
        sound->audioEntry = images_.back()->data();
        sound->audioEntryLength = static_cast<uint32_t>(images_.back()->size());
        g_LegacySounds.sounds.push_back(std::move(sound));
        g_LegacySounds.names.emplace_back("snd");
        return Sound_Number() - 1;
    }
    int AddTone(double seconds)
    {
        return AddSound(pack::ToneWav(kLoopbackRate, 1, static_cast<int64_t>(seconds * kLoopbackRate)));
    }
    // A music sound: its entry is never read, the file plays by its name.
    int AddMusic(const std::string& file) { return AddSound({0}, 1, file); }

    // The result of a registered built-in called into a result already set.
    static double ResultOver(double given, const char* name, const std::vector<HeldValue>& args)
    {
        // Stays -1 if the name is not registered, which the check below reports.
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index));
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int count = 0, flag = 0;
        Function_GetByIndex(index, &record, &routine, &count, &flag);
        // Starts from the given value, so a routine that never writes its result can be told from
        // one that answers 0.
        HeldValue result(given);
        RunBuiltIn(routine, args, result);
        return result.Real();
    }

    // Follows index, instance and hardware without checks, so the sound must already have been
    // loaded successfully, usually by a play.
    static SoundHardwareSound& HardwareOf(int index)
    {
        return *SoundInstance_Get(Sound_Data(index)->instance)->hardware;
    }

    static std::filesystem::path Folder() { return ScratchPath("qb_legacy_sound"); }
    static std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // The folder is removed in the teardown, so each test creates it again when it first
        // writes.
        std::filesystem::create_directories(Folder());
        const std::string path = (Folder() / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Outside the game's folders a file is read only when it is on the read list.
        AllowedNames_Add(&g_ReadAllowedNames, path.c_str(), false);
        return path;
    }

    static std::vector<int16_t> Render(int frames) { return audiotest::RenderTicks(frames, Sound_Update); }

    // A media device on which music plays and every other command succeeds.
    static void UsePlayingDevice()
    {
        MediaControl_SetResponder(
            [](const std::string& command) {
                // Matches commands that begin with "status"; those get the reply that makes music
                // count as playing.
                return MediaReply{0, command.rfind("status", 0) == 0 ? "playing" : ""};
            });
    }

    // Looks for the exact text anywhere among the commands sent, so it proves that a command was
    // given but not when.
    static bool Sent(const std::string& command)
    {
        for (const std::string& sent : MediaControl_Commands())
            if (sent == command) return true;
        return false;
    }

    std::vector<std::unique_ptr<std::vector<uint8_t>>> images_;
};

TEST_F(LegacySoundTest, AFifthPlayRestartsTheFirstSource)
{
    // Long enough that none of the four sources reaches its end within the 9216 frames rendered.
    const int sound = AddTone(3.0);
    for (int play = 0; play < 4; ++play)
    {
        CallBuiltIn("sound_play", {sound});
        // Spaces the starts 2048 frames apart, which leaves the sources at different offsets:
        // about 8192 for the first and 2048 for the fourth.
        Render(2048);
    }
    SoundHardwareSound& hardware = HardwareOf(sound);
    for (uint32_t source : hardware.sources)
        EXPECT_EQ(al::GetSourceState(source), al::SourceState::Playing);
    const int firstBefore = al::GetSourceSampleOffset(hardware.sources[0]);
    EXPECT_GT(firstBefore, al::GetSourceSampleOffset(hardware.sources[3]));

    CallBuiltIn("sound_play", {sound});
    Render(1024);
    // The order has turned round: the restarted first source is about 1024 frames in, the fourth
    // about 3072.
    EXPECT_LT(al::GetSourceSampleOffset(hardware.sources[0]), al::GetSourceSampleOffset(hardware.sources[3]));
    // The fifth play used source 0, so source 1 is next in turn.
    EXPECT_EQ(hardware.nextSource, 1);
    EXPECT_EQ(CallBuiltIn("sound_isplaying", {sound}).Real(), 1.0);
    // One stop ends the plays on all four sources, as the next answer shows.
    CallBuiltIn("sound_stop", {sound});
    EXPECT_EQ(CallBuiltIn("sound_isplaying", {sound}).Real(), 0.0);
}

TEST_F(LegacySoundTest, AnImageFreealutCannotReadLeavesTheSoundSilent)
{
    // 4410 mono frames, a tenth of a second when whole.
    std::vector<uint8_t> cut = pack::ToneWav(kLoopbackRate, 1, 4410);
    cut.resize(cut.size() / 2); // its data chunk claims more bytes than it holds
    const struct
    {
        const char* label;
        std::vector<uint8_t> image;
        const char* logged;
    } cases[] = {
        {"cut short", cut, "ALUT error on load"},
        {"no sound image", std::vector<uint8_t>(64, 'x'), "ALUT error on load"},
        {"whole", pack::ToneWav(kLoopbackRate, 1, 4410), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        ConsoleCapture log(g_RunnerLog);
        const int sound = AddSound(c.image);
        CallBuiltIn("sound_play", {sound});
        const SoundInstance* instance = SoundInstance_Get(Sound_Data(sound)->instance);
        // A failed load still gives the sound an instance; only the hardware behind it is missing.
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->hardware != nullptr, std::string(c.logged).empty());
        EXPECT_EQ(log.text.rfind(c.logged, 0), 0u) << log.text;
        // Loud samples are expected exactly when there is hardware to play them.
        EXPECT_EQ(audiotest::Peak(Render(2048)) > 4000, instance->hardware != nullptr);
    }
}

TEST_F(LegacySoundTest, AnEarlierErrorOfTheLibraryIsLoggedAndLeavesTheNextLoadAlone)
{
    const int first = AddTone(1.0);
    const int second = AddTone(1.0);
    // A gain below 0 is refused by the library: its error waits for the next check.
    CallBuiltIn("sound_global_volume", {-1.0});
    CallBuiltIn("sound_play", {first});
    // Capturing begins after the first play, so the error line checked below is written by the two
    // calls that follow.
    ConsoleCapture log(g_RunnerLog);
    CallBuiltIn("sound_global_volume", {1.0});
    CallBuiltIn("sound_play", {second});
    EXPECT_EQ(log.text.rfind("AL Error : ", 0), 0u) << log.text;
    // The old error is reported but not taken for a failure of this load.
    EXPECT_NE(SoundInstance_Get(Sound_Data(second)->instance)->hardware, nullptr);
}

TEST_F(LegacySoundTest, FadesStepOnceAFrameAtTheRoomSpeedAndStopAtOne)
{
    const int sound = AddTone(1.0);
    CallBuiltIn("sound_loop", {sound});
    SoundHardwareSound& hardware = HardwareOf(sound);
    const uint32_t source = hardware.sources[0];
    // Ticks are called directly and no frames are rendered, so only the volume moves in this test.
    g_SoundHardware.Tick(); // the play's own volume step

    // 1000 ms at 30 steps a second: 30 steps of (0.5 - 1) / 30.
    CallBuiltIn("sound_fade", {sound, 0.5, 1000});
    EXPECT_EQ(hardware.fadeFrames, 30);
    for (int step = 1; step <= 30; ++step)
    {
        g_SoundHardware.Tick();
        // Each step lowers the gain by 1/60; after step 15, for example, it is 0.75.
        EXPECT_NEAR(al::GetSourceGain(source), 1.0 - 0.5 * step / 30.0, 1e-5) << step;
    }
    // One tick more than the fade has steps must not carry the gain past its target.
    g_SoundHardware.Tick();
    EXPECT_NEAR(al::GetSourceGain(source), 0.5, 1e-5);
    EXPECT_DOUBLE_EQ(Sound_Data(sound)->volume, 1.0); // a fade leaves the stored volume

    // From 0.5 to 2.0 is 0.05 a step, so the gain reaches 1 at step 10 and has to stay there for
    // the other 20.
    CallBuiltIn("sound_fade", {sound, 2.0, 1000});
    for (int step = 0; step < 30; ++step)
    {
        g_SoundHardware.Tick();
        EXPECT_LE(al::GetSourceGain(source), 1.0f);
    }
    EXPECT_FLOAT_EQ(al::GetSourceGain(source), 1.0f);

    // The master volume reaches the sources at their next fade step.
    CallBuiltIn("sound_global_volume", {0.5});
    CallBuiltIn("sound_volume", {sound, 0.8});
    g_SoundHardware.Tick();
    // 0.8 of the sound times 0.5 of the master. The stored volume stays 0.8, without the master in
    // it.
    EXPECT_NEAR(al::GetSourceGain(source), 0.4, 1e-5);
    EXPECT_DOUBLE_EQ(Sound_Data(sound)->volume, 0.8);
}

TEST_F(LegacySoundTest, TheResourceBuiltInsKeepTheListsSlots)
{
    const std::string missing = (Folder() / "missing.wav").string();
    // Adding a file that does not exist fails, yet it uses up slot 0, which keeps the path as its
    // name. The next sound therefore gets index 1.
    EXPECT_EQ(CallBuiltIn("sound_add", {missing.c_str(), 0, 1}).Real(), -1.0);
    EXPECT_EQ(Sound_Number(), 1);
    EXPECT_EQ(CallBuiltIn("sound_name", {0}).Text(), missing);
    EXPECT_EQ(CallBuiltIn("sound_get_kind", {0}).Real(), -1.0);

    const std::string file = WriteFile("beep.wav", pack::ToneWav(kLoopbackRate, 1, 4410));
    const int added = static_cast<int>(CallBuiltIn("sound_add", {file.c_str(), 0, 1}).Real());
    EXPECT_EQ(added, 1);
    // The folder is cut from the file name, while `sound_name` goes on answering the full path.
    EXPECT_EQ(Sound_Data(added)->fileName, "beep.wav");
    EXPECT_EQ(Sound_Data(added)->type, ".wav");
    EXPECT_EQ(CallBuiltIn("sound_get_preload", {added}).Real(), 1.0);
    ASSERT_GE(Sound_Data(added)->instance, 0); // preloaded: read by freealut now
    CallBuiltIn("sound_play", {added});
    EXPECT_GT(audiotest::Peak(Render(2048)), 4000);

    // Only one of the three replaces succeeds: index 7 is past the list, and the second names a
    // missing file.
    EXPECT_EQ(CallBuiltIn("sound_replace", {7, file.c_str(), 0, 0}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("sound_replace", {added, missing.c_str(), 0, 0}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("sound_replace", {added, file.c_str(), 2, 0}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn("sound_get_kind", {added}).Real(), 2.0);
    EXPECT_EQ(CallBuiltIn("sound_name", {added}).Text(), file); // a replace keeps the name

    // Deleting empties the slot but does not remove it, so the other indexes hold and the count is
    // still 2 at the end.
    EXPECT_EQ(CallBuiltIn("sound_delete", {added}).Real(), 1.0);
    EXPECT_FALSE(Reported("Trying to delete non-existing sound."));
    EXPECT_EQ(CallBuiltIn("sound_exists", {added}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("sound_get_kind", {added}).Real(), -1.0);
    EXPECT_EQ(CallBuiltIn("sound_get_preload", {added}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("sound_name", {added}).Text(), "<undefined>");
    // The slot is empty by now, so a second delete answers 0 and reports the error that the first
    // one did not.
    EXPECT_EQ(CallBuiltIn("sound_delete", {added}).Real(), 0.0);
    EXPECT_TRUE(Reported("Trying to delete non-existing sound."));
    EXPECT_EQ(Sound_Number(), 2);
}

TEST_F(LegacySoundTest, MissingSoundsAreReportedAndTheGameGoesOn)
{
    const char* reporting[] = {"sound_play", "sound_loop", "sound_stop",       "sound_volume",
                               "sound_fade", "sound_pan",  "sound_effect_set", "sound_3d_set_sound_cone"};
    for (const char* name : reporting)
    {
        SCOPED_TRACE(name);
        // Seven arguments suit the longest of these calls, the sound cone; the shorter ones are
        // given the same list.
        CallBuiltIn(name, {5, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0});
        EXPECT_TRUE(Reported("Sound does not exist."));
    }
    // Asking whether a missing sound plays is no error: it answers 0 and reports nothing. The
    // check after it relies on `Reported` forgetting messages it has already answered for, since
    // the loop raised the same text eight times.
    EXPECT_EQ(CallBuiltIn("sound_isplaying", {5}).Real(), 0.0);
    EXPECT_FALSE(Reported("Sound does not exist."));
}

TEST_F(LegacySoundTest, UnderTheAudioSystemTheLegacyRoutinesLeaveTheirResults)
{
    const int sound = AddTone(1.0);
    g_RunnerOptions.newAudio = true;
    for (const char* name : {"sound_play", "sound_stop", "sound_isplaying", "sound_delete"})
        EXPECT_EQ(ResultOver(-7.5, name, {sound}), -7.5) << name;
    EXPECT_EQ(ResultOver(-7.5, "sound_add", {"beep.wav", 0, 1}), -7.5);
    Sound_Play(sound); // as compiled game code calls it
    // The direct call is held back as well, so the sound was never loaded.
    EXPECT_LT(Sound_Data(sound)->instance, 0);
    // Shows that `sound_delete` did nothing in the loop above.
    EXPECT_TRUE(Sound_Exists(sound));
    EXPECT_FALSE(Reported("Sound does not exist."));

    // Its game's sounds are not in the legacy list: the cone finds none.
    Sound_Clear();
    // The cone is not held back by the option: it looks in the legacy list and reports an error.
    // The list is emptied first, or it would still find the tone.
    CallBuiltIn("sound_3d_set_sound_cone", {sound, 0.0, 0.0, 0.0, 0, 0, 1.0});
    EXPECT_TRUE(Reported("Sound does not exist."));
}

TEST_F(LegacySoundTest, MusicPlaysThroughTheMediaDeviceOneFileAtATime)
{
    // Installed before the first play, so that status questions are answered with "playing".
    UsePlayingDevice();
    const int midi = AddMusic("theme.mid");
    CallBuiltIn("sound_play", {midi});
    // MIDI music plays from the MP3 file of the same name beside the game data.
    EXPECT_TRUE(
        Sent("open \"" + std::string(GetBundleFolder()) + "theme.mp3\" type mpegvideo alias MediaFile1"));
    EXPECT_TRUE(Sent("play MediaFile1"));
    // This answer comes from the device's reply to a status command, not from a source.
    EXPECT_EQ(CallBuiltIn("sound_isplaying", {midi}).Real(), 1.0);

    CallBuiltIn("sound_volume", {midi, 0.5});
    g_SoundHardware.Tick();
    // The volume is sent at the tick, on the device's scale of 0 to 1000, so 0.5 becomes 500.
    EXPECT_EQ(MediaControl_Commands().back(), "setaudio MediaFile1 volume to 500");

    // Another music file stops the first, and its sound's stop reaches it.
    const int mp3 = AddMusic("loop.mp3");
    CallBuiltIn("sound_loop", {mp3});
    EXPECT_TRUE(Sent("close MediaFile1"));
    // The first file was closed, so the second opens under the same alias number; `repeat` is what
    // makes it loop.
    EXPECT_TRUE(Sent("play MediaFile1 repeat"));
    CallBuiltIn("sound_stop", {midi});
    // `midi` is no longer the current file, so stopping it leaves the other music playing.
    EXPECT_EQ(g_SoundHardware.currentMusic, "loop.mp3");
    CallBuiltIn("sound_stop", {mp3});
    EXPECT_EQ(g_SoundHardware.currentMusic, "");
    // Back to 0 once no music file is open.
    EXPECT_EQ(MCIMusic_AliasNumber(), 0);
}

TEST_F(LegacySoundTest, ALongMusicNameIsKeptWholeAndComparedInFull)
{
    UsePlayingDevice();
    // The two names differ only after 300 equal characters, so a name cut to a fixed size would
    // make them look the same.
    const std::string stem(300, 'm');
    const int first = AddMusic(stem + "a.mp3");
    const int second = AddMusic(stem + "b.mp3");
    CallBuiltIn("sound_play", {first});
    EXPECT_EQ(g_SoundHardware.currentMusic, stem + "a.mp3");
    CallBuiltIn("sound_stop", {second});
    // The second sound is not the one playing, so its stop must leave the first file open.
    EXPECT_EQ(MCIMusic_AliasNumber(), 1);
    CallBuiltIn("sound_stop", {first});
    EXPECT_EQ(MCIMusic_AliasNumber(), 0);
}

} // namespace
