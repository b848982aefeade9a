#include "audio/MCIAudio.h"

#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdio>

#include "core/Console.h"
#include "lib/SaveArea.h"
#include "platform/media/MediaControl.h"

namespace
{

// The reply buffers of the interface's callers, terminator included.
constexpr size_t kNoReply = 1;
constexpr size_t kStatusReply = 1024;
constexpr size_t kCdReply = 20;
constexpr size_t kCommandReply = 256;

struct MCIMusicState
{
    int alias = 0; // N of "MediaFile<N>"; 0 when none is open
    float volume = 1.0f;
};
MCIMusicState g_MCIMusic;

std::string Format(const char* format, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Sends a music command; a failure is logged with the line's format (the
// path, then the interface's error text) and the sequence goes on.
void SendLogged(const std::string& command, const char* failure, const std::string& path)
{
    const MediaReply reply = MediaControl_Send(command, kNoReply);
    if (reply.error != 0)
        g_RunnerLog->Output(failure, path.c_str(), MediaControl_ErrorText(reply.error).c_str());
}

void SendLogged(const std::string& command, const char* failure)
{
    const MediaReply reply = MediaControl_Send(command, kNoReply);
    if (reply.error != 0) g_RunnerLog->Output(failure, MediaControl_ErrorText(reply.error).c_str());
}

// The mode of the open alias; "" when the status cannot be read.
std::string MusicMode()
{
    const MediaReply reply =
        MediaControl_Send(Format("status MediaFile%d mode", g_MCIMusic.alias), kStatusReply);
    if (reply.error != 0)
    {
        g_RunnerLog->Output("error getting mp3 status - %s\n", MediaControl_ErrorText(reply.error).c_str());
        return "";
    }
    return reply.text;
}

bool ModeIs(const std::string& mode, const char* wanted)
{
    return strcasecmp(mode.c_str(), wanted) == 0;
}

// The level the interface takes for a volume: thousandths, truncated. A fade
// can carry the volume past any level an int holds; it stops at the largest.
int VolumeLevel(float volume)
{
    const float level = volume * 1000.0f;
    if (std::isnan(level)) return 0;
    if (level >= 2147483648.0f) return INT_MAX;
    if (level <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(level);
}

// A path the interface can open: a rooted name as it is, any other beside the game data.
std::string MusicPath(const std::string& file)
{
    if (!file.empty() && (file[0] == '/' || file[0] == '\\')) return file;
    return std::string(GetBundleFolder()) + file;
}

// ---- CD ----

std::string Cd(const std::string& command)
{
    return MediaControl_Send(command, kCdReply).text;
}

// The leading decimal digits of a reply; 0 when there are none.
int LeadingNumber(const std::string& text)
{
    long long value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

// The number in the two characters of a reply from `first` on; 0 when the
// reply is shorter.
int NumberAt(const std::string& text, size_t first)
{
    return text.size() > first ? LeadingNumber(text.substr(first, 2)) : 0;
}

void OpenCd()
{
    Cd("open cdaudio");
}

void TimeFormatTmsf()
{
    Cd("set cdaudio time format tmsf wait");
}

std::string CdStatus(const char* what)
{
    return Cd(std::string("status cdaudio ") + what);
}

// A position in milliseconds under the given time format; the format is
// back at tracks/minutes/seconds/frames afterwards.
int MillisecondsOf(const char* timeFormat, const std::string& status)
{
    OpenCd();
    Cd(timeFormat);
    const int value = CD_IsPresent() ? LeadingNumber(Cd(status)) : 0;
    TimeFormatTmsf();
    return value;
}

} // namespace

// ---- music ----

void MCIMusic_Play(const std::string& file, bool loop)
{
    const std::string path = MusicPath(file);
    const int alias = ++g_MCIMusic.alias;
    SendLogged("open \"" + path + "\" type mpegvideo alias " + Format("MediaFile%d", alias),
               "error opening mp3 file %s - %s\n", path);
    SendLogged(Format("set MediaFile%d time format milliseconds", alias),
               "error opening set file time format for %s - %s\n", path);
    SendLogged(Format("set MediaFile%d seek exactly on", alias),
               "error opening set file seek exactly for %s - %s\n", path);
    SendLogged(Format(loop ? "play MediaFile%d repeat" : "play MediaFile%d", alias),
               "error playing file for %s - %s\n", path);
    MCIMusic_SetVolume(g_MCIMusic.volume);
}

void MCIMusic_SetVolume(float volume)
{
    g_MCIMusic.volume = volume;
    if (g_MCIMusic.alias == 0) return;
    const int level = VolumeLevel(volume);
    char command[96];
    std::snprintf(command, sizeof command, "setaudio MediaFile%d volume to %d", g_MCIMusic.alias, level);
    const MediaReply reply = MediaControl_Send(command, kNoReply);
    if (reply.error != 0)
        g_RunnerLog->Output("error setting mp3 volume to %g(%d) - %s\n", double{volume}, level,
                            MediaControl_ErrorText(reply.error).c_str());
}

float MCIMusic_GetVolume()
{
    return g_MCIMusic.volume;
}

bool MCIMusic_IsPlaying()
{
    return ModeIs(MusicMode(), "playing");
}

bool MCIMusic_IsActive()
{
    const std::string mode = MusicMode();
    return ModeIs(mode, "playing") || ModeIs(mode, "paused");
}

int MCIMusic_AliasNumber()
{
    return g_MCIMusic.alias;
}

void MCIMusic_Stop()
{
    // Music that ended by itself stays open: the next play takes the next alias.
    if (g_MCIMusic.alias == 0 || !MCIMusic_IsActive()) return;
    const int alias = g_MCIMusic.alias;
    SendLogged(Format("seek MediaFile%d to start", alias), "error stopping mp3 file seeking - %s\n");
    SendLogged(Format("stop MediaFile%d", alias), "error stopping mp3 - %s\n");
    SendLogged(Format("close MediaFile%d", alias), "error closing mp3 - %s\n");
    g_MCIMusic.alias = 0;
}

void MCIMusic_Shutdown()
{
    MCIMusic_Stop();
}

void MCIMusic_Reset()
{
    g_MCIMusic = MCIMusicState{};
}

// ---- CD ----

void CDAudio_Init()
{
    Cd("close cdaudio");
    OpenCd();
}

bool CD_IsPresent()
{
    OpenCd();
    return CdStatus("media present") == "true";
}

int CDAudio_TrackCount()
{
    OpenCd();
    return CD_IsPresent() ? LeadingNumber(CdStatus("number of tracks")) : 0;
}

bool CDAudio_IsPlaying()
{
    OpenCd();
    return CD_IsPresent() && CdStatus("mode") == "playing";
}

bool CDAudio_IsPaused()
{
    OpenCd();
    if (!CD_IsPresent()) return false;
    const std::string mode = CdStatus("mode");
    return mode == "paused" || mode == "stopped";
}

int CDAudio_GetTrack()
{
    OpenCd();
    TimeFormatTmsf();
    return CD_IsPresent() ? NumberAt(CdStatus("position"), 0) : 0;
}

int CDAudio_GetLength()
{
    return MillisecondsOf("set cdaudio time format ms wait", "status cdaudio length wait");
}

int CDAudio_GetTrackLength(int track)
{
    OpenCd();
    if (track < 1 || track > CDAudio_TrackCount()) return 0;
    Cd("set cdaudio time format milliseconds wait");
    const int length = CD_IsPresent() ? LeadingNumber(CdStatus(Format("length track %d", track).c_str())) : 0;
    TimeFormatTmsf();
    return length;
}

int CDAudio_GetPosition()
{
    return MillisecondsOf("set cdaudio time format milliseconds wait", "status cdaudio position");
}

int CDAudio_GetTrackPosition()
{
    OpenCd();
    TimeFormatTmsf();
    if (!CD_IsPresent()) return 0;
    // "tt:mm:ss:ff": the minutes and seconds, read only when the reply holds them.
    const std::string position = CdStatus("position");
    const int minutes = position.size() > 4 ? NumberAt(position, 3) : 0;
    const int seconds = position.size() > 7 ? NumberAt(position, 6) : 0;
    return (minutes * 60 + seconds) * 1000;
}

void CDAudio_Play(int first, int last)
{
    if (!CD_IsPresent()) return;
    TimeFormatTmsf();
    if (last < first) return;
    if (first < 1) first = 1;
    if (last >= CDAudio_TrackCount())
        Cd(Format("play cdaudio from %d", first));
    else
        Cd("play cdaudio from " + std::to_string(first) + " to " + std::to_string(last + 1));
}

void CDAudio_Stop()
{
    if (CD_IsPresent()) Cd("stop cdaudio");
}

void CDAudio_Pause()
{
    if (CD_IsPresent()) Cd("pause cdaudio");
}

void CDAudio_Resume()
{
    if (CD_IsPresent()) Cd("play cdaudio");
}

void CDAudio_SetPosition(int milliseconds)
{
    if (!CD_IsPresent()) return;
    Cd("set cdaudio time format milliseconds wait");
    Cd(Format(CDAudio_IsPlaying() ? "play cdaudio from %d" : "seek cdaudio to %d", milliseconds));
    Cd("set cdaudio time format tmsf");
}

void CDAudio_SetTrackPosition(int milliseconds)
{
    if (!CD_IsPresent()) return;
    const int track = CDAudio_GetTrack();
    if (track <= 0) return;
    char position[48];
    std::snprintf(position, sizeof position, "%d:%d:%d", track, milliseconds / 60000,
                  (milliseconds % 60000) / 1000);
    TimeFormatTmsf();
    Cd((CDAudio_IsPlaying() ? "play cdaudio from " : "seek cdaudio to ") + std::string(position));
    Cd("set cdaudio time format tmsf");
}

void CDAudio_OpenDoor()
{
    OpenCd();
    Cd("set cdaudio door open");
}

void CDAudio_CloseDoor()
{
    OpenCd();
    Cd("set cdaudio door closed");
}

std::string MCI_Command(const std::string& command)
{
    return MediaControl_Send(command, kCommandReply).text;
}
