// The game's start-up object: the game-wide globals, the display scale and
// window size for this display, the master gain, the score boards, and the
// way on to the first room.

#include "game/control/GameCompare.h"

namespace
{

const GameVar mutestate = GlobalVar("mutestate");
const GameVar mutemusic = GlobalVar("mutemusic");
const GameVar mute = GlobalVar("mute");
const GameVar game = GlobalVar("game");
const GameVar flipped = GlobalVar("flipped");
const GameVar hideControls = GlobalVar("hideControls");
const GameVar songPlaying = GlobalVar("songPlaying");
const GameVar songTimer = GlobalVar("songTimer");
const GameVar useGPGS = GlobalVar("useGPGS");
const GameVar clearedA = GlobalVar("clearedA");
const GameVar clearedB = GlobalVar("clearedB");
const GameVar clearedC = GlobalVar("clearedC");
const GameVar clearedX = GlobalVar("clearedX");
const GameVar clearedZ = GlobalVar("clearedZ");
const GameVar clearedTotal = GlobalVar("clearedTotal");
const GameVar androidBuild = GlobalVar("androidBuild");
const GameVar deviceWidth = GlobalVar("deviceWidth");
const GameVar deviceHeight = GlobalVar("deviceHeight");
const GameVar windowXSize = GlobalVar("windowXSize");
const GameVar windowYSize = GlobalVar("windowYSize");
const GameVar retina = GlobalVar("retina");
const GameVar rmultBase = GlobalVar("rmultBase");
const GameVar rmult = GlobalVar("rmult");
const GameVar retinadesktop = GlobalVar("retinadesktop");
const GameVar smallPhone = GlobalVar("smallPhone");
const GameVar fullscreen = GlobalVar("fullscreen");
const VariableNameRecord& os_type = BuiltInVar("os_type");
const VariableNameRecord& os_browser = BuiltInVar("os_browser");
const FunctionNameRecord& display_get_width = BuiltIn("display_get_width");
const FunctionNameRecord& display_get_height = BuiltIn("display_get_height");
const FunctionNameRecord& application_surface_enable = BuiltIn("application_surface_enable");
const FunctionNameRecord& audio_master_gain = BuiltIn("audio_master_gain");
const FunctionNameRecord& ini_open = BuiltIn("ini_open");
const FunctionNameRecord& ini_read_real = BuiltIn("ini_read_real");
const FunctionNameRecord& ini_close = BuiltIn("ini_close");
const FunctionNameRecord& achievement_login = BuiltIn("achievement_login");
const FunctionNameRecord& steam_create_leaderboard = BuiltIn("steam_create_leaderboard");
const FunctionNameRecord& room_goto = BuiltIn("room_goto");

void SetGlobal(GameVar variable, double value)
{
    Global(variable) = ScriptValue::Real(value);
}

void PlainStartValues()
{
    for (GameVar variable : {mutestate, mutemusic, mute, game, flipped, hideControls})
        SetGlobal(variable, 0);
    SetGlobal(songPlaying, 1);
    SetGlobal(songTimer, 0);
    SetGlobal(useGPGS, 1);
    for (GameVar variable : {clearedA, clearedB, clearedC, clearedX, clearedZ, clearedTotal})
        SetGlobal(variable, 0);
    Global(androidBuild) = ScriptValue::String("amazon");
}

void WindowSize()
{
    const double height = Real(Global(deviceHeight)), width = Real(Global(deviceWidth));
    const bool portrait = Above(height, width);
    SetGlobal(windowYSize, (portrait ? 0.65 : 0.9) * height);
    SetGlobal(windowXSize, (portrait ? 0.9 : 0.65) * width);
}

struct Scale
{
    double retina, rmult, retinadesktop;
};

void ApplyScale(const Scale& scale)
{
    SetGlobal(retina, scale.retina);
    SetGlobal(rmult, scale.rmult);
    SetGlobal(retinadesktop, scale.retinadesktop);
}

void DesktopScale(CInstance* self, CInstance* other)
{
    const double width = Real(Call(display_get_width, self, other));
    double base = 2, desktopRetina = 1;
    if (Below(width, 1440))
        base = 1.25, desktopRetina = 0;
    else if (AtMost(Real(Call(display_get_width, self, other)), 2200))
        base = 1.5, desktopRetina = 0;
    ApplyScale({1, base, desktopRetina});
    SetGlobal(rmultBase, base);
    SetGlobal(fullscreen, 0);
}

void IosScale(CInstance* self, CInstance* other)
{
    Call(application_surface_enable, self, other, false);
    ApplyScale({0, 1, 0});
    if (Above(Real(Call(display_get_height, self, other)), 1900)) ApplyScale({1, 2.5, 0});
    if (Above(Real(Call(display_get_height, self, other)), 2400)) ApplyScale({1, 3.325, 0});
}

void AndroidScale(CInstance* self, CInstance* other)
{
    Call(application_surface_enable, self, other, false);
    struct Row
    {
        double upTo, retina, rmult, smallPhone;
    };
    constexpr Row rows[] = {
        {800, 0, 0.65, 1}, {1000, 0, 0.75, 1}, {1440, 0, 1, 1}, {2000, 1, 1.5, 1}, {2400, 1, 1.8, 0}};
    const double height = Real(Call(display_get_height, self, other));
    Row chosen{0, 1, 2, 0};
    for (const Row& row : rows)
        if (AtMost(height, row.upTo))
        {
            chosen = row;
            break;
        }
    ApplyScale({chosen.retina, chosen.rmult, 0});
    SetGlobal(smallPhone, chosen.smallPhone);
}

bool IsOneOf(double value, std::initializer_list<int> codes)
{
    for (int code : codes)
        if (Equals(value, code)) return true;
    return false;
}

void DisplayScale(CInstance* self, CInstance* other)
{
    const double system = Real(Get(self, os_type));
    const bool notABrowser = Equals(Real(Get(self, os_browser)), kNotABrowser);
    if (IsOneOf(system, {kOsWindows, kOsMacOS, kOsLinux}))
    {
        if (notABrowser)
            DesktopScale(self, other);
        else
            ApplyScale({0, 1, 0});
    }
    else if (Equals(system, kOsIos))
        IosScale(self, other);
    else if (Equals(system, kOsAndroid))
        AndroidScale(self, other);
    else
        ApplyScale({0, 1, 0});
}

void StoreLogin(CInstance* self, CInstance* other)
{
    const double system = Real(Get(self, os_type));
    if (Equals(system, kOsAndroid))
    {
        Call(ini_open, self, other, "save.ini");
        Global(useGPGS) = Call(ini_read_real, self, other, "google", "service", 1);
        Call(ini_close, self, other);
        if (Equals(Real(Global(useGPGS)), 1)) Call(achievement_login, self, other);
    }
    if (Equals(system, kOsIos)) Call(achievement_login, self, other);
}

} // namespace

void qbl_Object_oInit_Create_0(CInstance* self, CInstance* other)
{
    PlainStartValues();
    Global(deviceHeight) = Call(display_get_height, self, other);
    Global(deviceWidth) = Call(display_get_width, self, other);
    WindowSize();
    DisplayScale(self, other);
    Call(audio_master_gain, self, other, 0.8);
    StoreLogin(self, other);
    for (const char* board : {"Flight A Scores", "Flight B Scores", "Flight C Scores", "Flight X Scores"})
        Call(steam_create_leaderboard, self, other, board, 2, 1);
    const bool notABrowser = Equals(Real(Get(self, os_browser)), kNotABrowser);
    Call(room_goto, self, other, notABrowser ? res::Menu : res::Brae);
}
