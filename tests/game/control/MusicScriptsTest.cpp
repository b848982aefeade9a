// The music rotation, the mute option and its saved setting, and the view
// and mute rules of the sound effect scripts.

#include "lib/SaveArea.h"
#include "tests/game/control/ControlTest.h"

namespace
{

// Runs the music and sound scripts on a probe instance in the menu and checks globals, the probe's
// variables, the save file and the audio built-ins. Rotation and mute tests set the globals a
// script reads, run it and compare what it wrote. Playback tests ask the audio system whether a
// sound is playing, and step the game because starts and stops take effect later.
class MusicScriptsTest : public controltest::ControlTest
{
  protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        StartInMenu();
        SetGlobalReal("desktop", 1);
        probe_ = Probe();
    }

    bool Playing(int sound) { return CallBuiltIn("audio_is_playing", {sound}).Real() > 0.5; }
    // Stops take effect at the next audio update.
    void StopEverything()
    {
        CallBuiltIn("audio_stop_all", {});
        Steps(1);
    }

    // A streamed track ends once its decoder has let go of it, a few frames on.
    bool StopsWithinAFewFrames(int sound)
    {
        // Ends as soon as the sound stops, and gives up after 120 frames.
        for (int frame = 0; frame < 120 && Playing(sound); ++frame)
            Steps(1);
        return !Playing(sound);
    }

    CInstance* probe_ = nullptr;
};

TEST_F(MusicScriptsTest, ChooseSongWalksTheFlightsRotation)
{
    struct Case
    {
        // A track's number moves on by one and returns to 1 after the flight's last: in flight 5,
        // track 9 leads to 10 and track 11 back to 1.
        double flight, songTrack;
        int song;
        double timer, nextTrack;
    } cases[] = {
        {1, 1, res::bgmGravity, 11280, 2},
        {1, 2, res::bgmNaiad, 12780, 1},
        {2, 2, res::bgmEvaporation, 10800, 1},
        {3, 1, res::bgmSmallestFlame, 15180, 2},
        {4, 9, res::bgmMagnetic, 11220, 1},
        {5, 11, res::bgmRemnants, 33600, 1},
        {5, 1, res::bgmCorona, 10800, 2},
        {5, 9, res::bgmAlone, 11400, 10},
        {4, 0, -1, -1, 1}, // no position: the song stays, the track becomes 1
        {6, 3, -1, -1, 3}, // no such flight: nothing changes
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.flight << " " << c.songTrack);
        SetGlobalReal("game", c.flight);
        // The song and timer start at -1, so a row that expects -1 shows that the script wrote
        // neither.
        SetGlobalReal("songPlaying", -1);
        SetGlobalReal("songTimer", -1);
        SetVarReal(probe_, "songTrack", c.songTrack);
        ::Run(res::ChooseSong, probe_, probe_);
        EXPECT_EQ(GlobalReal("songPlaying"), c.song);
        EXPECT_EQ(GlobalReal("songTimer"), c.timer);
        EXPECT_EQ(VarReal(probe_, "songTrack"), c.nextTrack);
    }
}

TEST_F(MusicScriptsTest, TheBrowserBuildPicksOneTrackPerFlightAndLeavesTheTrackAlone)
{
    SetGlobalReal("desktop", 0);
    SetGlobalReal("game", 2);
    SetVarReal(probe_, "songTrack", 2);
    ::Run(res::ChooseSong, probe_, probe_);
    EXPECT_EQ(GlobalReal("songPlaying"), res::bgmNoEndInSight);
    EXPECT_EQ(GlobalReal("songTimer"), 13320);
    EXPECT_EQ(VarReal(probe_, "songTrack"), 2);
}

TEST_F(MusicScriptsTest, MuteToggleCyclesAndSavesTheThreeValues)
{
    // The rows depend on their order, since each press starts from the state the last one left: 0
    // to 1, 1 to 2, 2 back to 0. The caption names what is muted.
    struct Row
    {
        double audio, sound, music;
        const char* caption;
    } rows[] = {{1, 0, 1, " Music"}, {2, 1, 1, " Music & SFX"}, {0, 0, 0, " None"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.caption);
        ::Run(res::MuteToggle, probe_, probe_);
        EXPECT_EQ(GlobalReal("mutestate"), row.audio);
        EXPECT_EQ(GlobalReal("mute"), row.sound);
        EXPECT_EQ(GlobalReal("mutemusic"), row.music);
        EXPECT_EQ(std::string(Var(probe_, InstanceVar("strMute")).GetText()), row.caption);
        CallBuiltIn("ini_open", {"save.ini"});
        // The three values share one key name and are told apart by section.
        EXPECT_EQ(CallBuiltIn("ini_read_real", {"audio", "mutestate", -1}).Real(), row.audio);
        EXPECT_EQ(CallBuiltIn("ini_read_real", {"sound", "mutestate", -1}).Real(), row.sound);
        EXPECT_EQ(CallBuiltIn("ini_read_real", {"music", "mutestate", -1}).Real(), row.music);
        CallBuiltIn("ini_close", {});
    }
}

TEST_F(MusicScriptsTest, AMuteStateOutsideTheCycleChangesNothingAndSavesNothing)
{
    // An earlier file would make the check for no saving below meaningless.
    std::filesystem::remove(SaveFileName("save.ini"));
    SetGlobalReal("mutestate", 3);
    ::Run(res::MuteToggle, probe_, probe_);
    EXPECT_EQ(GlobalReal("mutestate"), 3);
    EXPECT_EQ(GlobalReal("mutemusic"), 0);
    EXPECT_FALSE(std::filesystem::exists(SaveFileName("save.ini")));
}

TEST_F(MusicScriptsTest, PlayIsHeardOnlyNearTheViewAndPlayVariantsOnlyInsideIt)
{
    // The view spans x 1000 to 1800, and y 1200 is inside it, so x alone decides. Play reaches
    // less than 100 beyond the edge: 900 is silent, 901 is heard. PlayVariants needs to be past
    // the edge itself, and PlayUI is heard even at 2000.
    SetView(probe_, 1000, 1000, 800, 600);
    struct Case
    {
        double x;
        int script;
        bool heard;
    } cases[] = {
        {900, res::Play, false},          {901, res::Play, true},          {2000, res::PlayUI, true},
        {1000, res::PlayVariants, false}, {1001, res::PlayVariants, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.script << " at " << c.x);
        // The rows share one sound, which could otherwise still be playing from the row before.
        StopEverything();
        SetBuiltIn(probe_, "x", c.x);
        SetBuiltIn(probe_, "y", 1200);
        ::Run(c.script, probe_, probe_, res::resource_arrow, res::resource_arrow, res::resource_arrow);
        EXPECT_EQ(Playing(res::resource_arrow), c.heard);
    }
}

TEST_F(MusicScriptsTest, WithEffectsMutedNothingStartsOrStops)
{
    SetView(probe_, 0, 0, 800, 600);
    SetBuiltIn(probe_, "x", 100);
    SetBuiltIn(probe_, "y", 100);
    ::Run(res::PlayUI, probe_, probe_, res::planet_X);
    ASSERT_TRUE(Playing(res::planet_X));
    SetGlobalReal("mute", 1);
    // planet_X is already playing and must go on; resource_arrow is not and must stay silent.
    for (int script : {res::Play, res::PlayUI, res::PlayVariants})
    {
        ::Run(script, probe_, probe_, res::planet_X, res::planet_X, res::planet_X);
        ::Run(script, probe_, probe_, res::resource_arrow, res::resource_arrow, res::resource_arrow);
    }
    Steps(1);
    EXPECT_TRUE(Playing(res::planet_X));
    EXPECT_FALSE(Playing(res::resource_arrow));
}

TEST_F(MusicScriptsTest, MusicPlayReplacesTheSetButNotCoronaWhichMusicStopAllStops)
{
    // A sound started plays from the next audio update on.
    for (int track : {res::bgmCorona, res::bgmGravity, res::bgmNaiad})
    {
        ::Run(res::MusicPlay, probe_, probe_, track);
        Steps(1);
    }
    // Naiad's start replaced Gravity, while Corona, begun first, outlasted both later starts.
    EXPECT_TRUE(StopsWithinAFewFrames(res::bgmGravity));
    EXPECT_TRUE(Playing(res::bgmCorona));
    EXPECT_TRUE(Playing(res::bgmNaiad));
    ::Run(res::MusicStopAll, probe_, probe_);
    EXPECT_TRUE(StopsWithinAFewFrames(res::bgmCorona));
    EXPECT_TRUE(StopsWithinAFewFrames(res::bgmNaiad));
}

} // namespace
