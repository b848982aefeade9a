// Music and the CD through the media control interface: the command strings
// and their order, the alias numbers of music files, and the answers read
// from the replies of a scripted device or of the stand-in without devices.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "audio/LegacySoundFunctions.h"
#include "audio/MCIAudio.h"
#include "platform/media/MediaControl.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"

namespace
{

using Commands = std::vector<std::string>;

class MCIAudioTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        MediaControl_Reset();
        MCIMusic_Reset();
    }
    void TearDown() override
    {
        // The responder set by UseDevice captures this fixture, so one left installed would read
        // replies_ after the fixture is gone.
        MediaControl_Reset();
        MCIMusic_Reset();
    }

    // A device that answers the status commands from `replies` (the mode of
    // music included) and carries out every other command.
    void UseDevice()
    {
        MediaControl_SetResponder(
            [this](const std::string& command)
            {
                // The lookup is by the exact command text, so a changed space or word in a status
                // command finds no reply.
                const auto found = replies_.find(command);
                // Code 0 means success. A command without an entry therefore succeeds with an
                // empty text, which lets open, set and play pass without being listed.
                return MediaReply{0, found != replies_.end() ? found->second : ""};
            });
    }
    // A CD of ten tracks, stopped on track 2 at 1:23.
    void UseCd()
    {
        // The whole map is replaced, so calling UseCd again also undoes changes a test made to
        // single replies. The position reads track, minute, second, frame.
        replies_ = {{"status cdaudio media present", "true"},
                    {"status cdaudio number of tracks", "10"},
                    {"status cdaudio mode", "stopped"},
                    {"status cdaudio position", "02:01:23:00"},
                    {"status cdaudio length track 3", "245000"}};
        UseDevice();
    }

    static Commands Sent()
    {
        // The recorded deque is copied into a vector so that it compares directly with a Commands
        // list, and later commands do not change the copy.
        const std::deque<std::string>& sent = MediaControl_Commands();
        return Commands(sent.begin(), sent.end());
    }
    static Commands SentFrom(size_t first)
    {
        const Commands all = Sent();
        // The clamp turns an index past the end into an empty list, so a missing command shows as
        // a failed comparison and not as an invalid iterator.
        return Commands(all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end());
    }

    std::map<std::string, std::string> replies_;
};

TEST_F(MCIAudioTest, MusicOpensEachPlayUnderTheNextAliasUntilAStopClosesIt)
{
    // The second mode is in capitals for the check on case further down.
    replies_ = {{"status MediaFile1 mode", "playing"}, {"status MediaFile2 mode", "PLAYING"}};
    UseDevice();
    MCIMusic_Play("/music/a.mp3", true);
    EXPECT_EQ(Sent(), (Commands{"open \"/music/a.mp3\" type mpegvideo alias MediaFile1",
                                "set MediaFile1 time format milliseconds", "set MediaFile1 seek exactly on",
                                "play MediaFile1 repeat", "setaudio MediaFile1 volume to 1000"}));
    // The question itself sends the status command, which is the sixth entry after the five of the
    // play. The stop's commands therefore start at index 6.
    EXPECT_TRUE(MCIMusic_IsPlaying());

    MCIMusic_Stop();
    // The stop asks for the mode first, and only a playing file is rewound, stopped and closed.
    EXPECT_EQ(SentFrom(6), (Commands{"status MediaFile1 mode", "seek MediaFile1 to start", "stop MediaFile1",
                                     "close MediaFile1"}));
    MCIMusic_Play("/music/a.mp3", false);
    // Closing MediaFile1 gave its number back, so the count starts at 1 again.
    EXPECT_EQ(MCIMusic_AliasNumber(), 1);

    // Without a stop the next play takes the next alias; the mode reads without regard to case.
    MCIMusic_Play("/music/b.mp3", false);
    EXPECT_EQ(MCIMusic_AliasNumber(), 2);
    EXPECT_TRUE(MCIMusic_IsPlaying());
    MCIMusic_SetVolume(0.5f);
    // The volume goes to the newest alias only: 0.5 times 1000 gives 500 on MediaFile2.
    EXPECT_EQ(Sent().back(), "setaudio MediaFile2 volume to 500");

    // Music that ended by itself stays open: the stop sends nothing more.
    replies_["status MediaFile2 mode"] = "stopped";
    const size_t before = Sent().size();
    MCIMusic_Stop();
    EXPECT_EQ(SentFrom(before), (Commands{"status MediaFile2 mode"}));
    MCIMusic_Play("/music/c.mp3", false);
    // MediaFile2 was not closed, so its alias is still taken and the number moves on to 3.
    EXPECT_EQ(MCIMusic_AliasNumber(), 3);
}

// The factor is 1000 and the fraction is dropped towards zero: -0.0015 gives -1.5 and is sent as
// -1. Values outside the int range stop at its ends and NaN becomes 0, because a plain C++ cast of
// such floats is undefined.
TEST_F(MCIAudioTest, AVolumeIsSentInThousandthsAndStopsAtTheLargestLevel)
{
    UseDevice();
    // A play comes first so that there is an open alias, MediaFile1, to address.
    MCIMusic_Play("/music/a.mp3", false);
    const struct
    {
        float volume;
        const char* command;
    } cases[] = {
        {0.5f, "setaudio MediaFile1 volume to 500"},
        {2.0f, "setaudio MediaFile1 volume to 2000"},
        {-0.0015f, "setaudio MediaFile1 volume to -1"},
        {1e30f, "setaudio MediaFile1 volume to 2147483647"},
        {-INFINITY, "setaudio MediaFile1 volume to -2147483648"},
        {NAN, "setaudio MediaFile1 volume to 0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        MCIMusic_SetVolume(c.volume);
        EXPECT_EQ(Sent().back(), c.command);
    }
}

TEST_F(MCIAudioTest, WithoutADeviceMusicLogsEachFailureAndGoesOn)
{
    ConsoleCapture log(g_RunnerLog);
    MCIMusic_Play("/a.mp3", false);
    const std::string path = "/a.mp3";
    const std::string error = MediaControl_ErrorText(1);
    // The five lines match the five commands of a play. A failed open does not cut the sequence
    // short, so the later commands are still sent and logged.
    EXPECT_EQ(log.lines, (Commands{"error opening mp3 file " + path + " - " + error + "\n",
                                   "error opening set file time format for " + path + " - " + error + "\n",
                                   "error opening set file seek exactly for " + path + " - " + error + "\n",
                                   "error playing file for " + path + " - " + error + "\n",
                                   "error setting mp3 volume to 1(1000) - " + error + "\n"}));
    log.Clear();
    // A status command that fails counts as not playing.
    EXPECT_FALSE(MCIMusic_IsPlaying());
    EXPECT_EQ(log.text, "error getting mp3 status - " + error + "\n");
}

// The last track is inclusive while the command's "to" names the track after it, so 3 to 5 is sent
// as "from 3 to 6". With ten tracks, a last track of 10 or 99 has no following track and the "to"
// is left out.
TEST_F(MCIAudioTest, CdPlayClampsTheFirstTrackAndEndsAfterTheLast)
{
    UseCd();
    const struct
    {
        int first, last;
        const char* command;
    } cases[] = {
        {3, 5, "play cdaudio from 3 to 6"},          {3, 99, "play cdaudio from 3"},
        {0, 2, "play cdaudio from 1 to 3"},          {3, 10, "play cdaudio from 3"},
        {5, 3, "set cdaudio time format tmsf wait"}, // nothing is played
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        CallBuiltIn(F_CdPlay, {c.first, c.last});
        EXPECT_EQ(Sent().back(), c.command);
    }
}

TEST_F(MCIAudioTest, CdQueriesReadTheirNumbersFromTheReplies)
{
    UseCd();
    EXPECT_EQ(CallBuiltIn(F_CdPresent).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_CdNumber).Real(), 10.0);
    EXPECT_EQ(CallBuiltIn(F_CdTrack).Real(), 2.0);
    // One minute and 23 seconds are 83 seconds, hence 83000 milliseconds.
    EXPECT_EQ(CallBuiltIn(F_CdTrackPosition).Real(), 83000.0);
    // The mode "stopped" counts as paused.
    EXPECT_EQ(CallBuiltIn(F_CdPaused).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_CdPlaying).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_CdTrackLength, {3}).Real(), 245000.0);
    EXPECT_EQ(CallBuiltIn(F_CdTrackLength, {11}).Real(), 0.0);

    // The reset empties the recorded commands; replies_ keeps the CD's answers for the device
    // installed next.
    MediaControl_Reset();
    UseDevice();
    EXPECT_EQ(CallBuiltIn(F_CdTrackLength, {0}).Real(), 0.0);
    EXPECT_EQ(Sent(), (Commands{"open cdaudio"})); // no length was asked for

    // Track 2, 1 minute and 23 seconds; sought while stopped, played from while playing.
    UseCd();
    CallBuiltIn(F_CdSetTrackPosition, {83500});
    // 83500 ms is cut to whole seconds, 1:23. The command is the last but one because the time
    // format is set again after it.
    EXPECT_EQ(Sent().end()[-2], "seek cdaudio to 2:1:23");
    replies_["status cdaudio mode"] = "playing";
    CallBuiltIn(F_CdSetTrackPosition, {83500});
    EXPECT_EQ(Sent().end()[-2], "play cdaudio from 2:1:23");
    EXPECT_EQ(Sent().back(), "set cdaudio time format tmsf");
}

// A field counts only when both of its digits are there: "02:01:2" gives the minute and drops the
// lone 2, leaving 60000. Fields that are not digits count as zero.
TEST_F(MCIAudioTest, AShortPositionReplyIsNeverReadPastItsEnd)
{
    const struct
    {
        const char* reply;
        double milliseconds;
    } cases[] = {
        {"02:01:23:00", 83000}, {"02:01:23", 83000}, {"02:01:2", 60000},
        {"02:01", 60000},       {"02:0", 0},         {"", 0},
        {"xx:yy:zz", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reply);
        // UseCd runs for each case to restore the other replies before the position is replaced.
        UseCd();
        replies_["status cdaudio position"] = c.reply;
        EXPECT_EQ(CallBuiltIn(F_CdTrackPosition).Real(), c.milliseconds);
    }
}

TEST_F(MCIAudioTest, WithoutADeviceEveryCdQueryAnswersZeroInTheCommandsOrder)
{
    const std::string present = "status cdaudio media present";
    // The repeated opens come from nesting: the sequence of F_CdPresent returns inside that of
    // F_CdNumber, which returns inside that of F_CdTrackLength, with one more open in front each
    // time. F_CdLength and F_CdPosition switch the time format and must put tmsf back even when no
    // CD is present.
    const struct
    {
        BuiltInRoutine routine;
        std::vector<HeldValue> args;
        Commands commands;
    } cases[] = {
        {F_CdInit, {}, {"close cdaudio", "open cdaudio"}},
        {F_CdPresent, {}, {"open cdaudio", present}},
        {F_CdNumber, {}, {"open cdaudio", "open cdaudio", present}},
        {F_CdPlaying, {}, {"open cdaudio", "open cdaudio", present}},
        {F_CdTrack, {}, {"open cdaudio", "set cdaudio time format tmsf wait", "open cdaudio", present}},
        {F_CdLength,
         {},
         {"open cdaudio", "set cdaudio time format ms wait", "open cdaudio", present,
          "set cdaudio time format tmsf wait"}},
        {F_CdTrackLength, {1}, {"open cdaudio", "open cdaudio", "open cdaudio", present}},
        {F_CdPosition,
         {},
         {"open cdaudio", "set cdaudio time format milliseconds wait", "open cdaudio", present,
          "set cdaudio time format tmsf wait"}},
        {F_CdPlay, {1, 2}, {"open cdaudio", present}},
        {F_CdStop, {}, {"open cdaudio", present}},
        {F_CdSetTrackPosition, {1000}, {"open cdaudio", present}},
        {F_CdOpenDoor, {}, {"open cdaudio", "set cdaudio door open"}},
        {F_CdCloseDoor, {}, {"open cdaudio", "set cdaudio door closed"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.commands.back());
        MediaControl_Reset();
        // The result starts at zero, so the check also holds for a routine that leaves it
        // untouched.
        HeldValue result(0.0);
        RunBuiltIn(c.routine, c.args, result);
        EXPECT_EQ(result.Real(), 0.0);
        EXPECT_EQ(Sent(), c.commands);
    }
    EXPECT_EQ(CallBuiltIn(F_MCICommand, {"status cdaudio mode"}).Text(), "");
}

TEST_F(MCIAudioTest, ScriptCommandsAnswerTheDevicesReplyCutToItsBuffer)
{
    replies_ = {{"status cdaudio mode", "playing"}, {"sysinfo all quantity", std::string(300, '7')}};
    UseDevice();
    EXPECT_EQ(CallBuiltIn(F_MCICommand, {"status cdaudio mode"}).Text(), "playing");
    EXPECT_EQ(CallBuiltIn(F_MCICommand, {"sysinfo all quantity"}).Text(), std::string(255, '7'));
    // A script's command goes out as it was given, with no "open cdaudio" sent ahead of it.
    EXPECT_EQ(Sent(), (Commands{"status cdaudio mode", "sysinfo all quantity"}));
}

} // namespace
