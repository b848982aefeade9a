// The game's start-up object: the game-wide globals, the display scale and
// window size for this display, the master gain, the score boards, and the
// way on to the first room.

#include "game/control/GameCompare.h"

namespace
{
// The window's share of the display along its long and its short side.
constexpr double kWindowLongSideShare = 0.9;
constexpr double kWindowShortSideShare = 0.65;
// Desktop draw scale by display width: small, middling (up to the wide mark), large.
constexpr double kDesktopSmallWidth = 1440;
// The upper mark belongs to the middle band: a width of exactly 2200 still takes 1.5, while 1440
// is the first width past the small band.
constexpr double kDesktopWideWidth = 2200;
constexpr double kDesktopSmallScale = 1.25;
constexpr double kDesktopMiddleScale = 1.5;
constexpr double kDesktopLargeScale = 2;
// Phone draw scale above each display height mark.
constexpr double kIosTallHeight = 1900;
constexpr double kIosTallerHeight = 2400;
constexpr double kIosTallScale = 2.5;
constexpr double kIosTallerScale = 3.325;
// Master gain at start-up.
constexpr double kStartMasterGain = 0.8;

void SetGlobal(GameVar variable, double value)
{
    Global(variable) = ScriptValue::Real(value);
}

void PlainStartValues()
{
    for (GameVar variable : {global::mutestate, global::mutemusic, global::mute, global::game,
                             global::flipped, global::hideControls})
        SetGlobal(variable, 0);
    SetGlobal(global::songPlaying, 1);
    SetGlobal(global::songTimer, 0);
    // This 1 stands unless the game runs on Android, where StoreLogin later replaces it with the
    // player's saved choice.
    SetGlobal(global::useGPGS, 1);
    for (GameVar variable : {global::clearedA, global::clearedB, global::clearedC, global::clearedX,
                             global::clearedZ, global::clearedTotal})
        SetGlobal(variable, 0);
    Global(global::androidBuild) = ScriptValue::String("amazon");
}

// Works from deviceHeight and deviceWidth, so both must be filled before the call. A 1920 by 1080
// display gives a window 0.65 * 1920 = 1248 wide and 0.9 * 1080 = 972 high; turned to portrait,
// the two figures swap. A square display counts as landscape.
void WindowSize()
{
    const double height = Real(Global(global::deviceHeight)), width = Real(Global(global::deviceWidth));
    const bool portrait = Above(height, width);
    SetGlobal(global::windowYSize, (portrait ? kWindowShortSideShare : kWindowLongSideShare) * height);
    SetGlobal(global::windowXSize, (portrait ? kWindowLongSideShare : kWindowShortSideShare) * width);
}

// The three scale globals travel together so that each display branch sets all of them and none
// keeps a stale value.
struct Scale
{
    double retina, rmult, retinadesktop;
};

void ApplyScale(const Scale& scale)
{
    SetGlobal(global::retina, scale.retina);
    SetGlobal(global::rmult, scale.rmult);
    SetGlobal(global::retinadesktop, scale.retinadesktop);
}

// Picks the scale by width alone: 1366 gives 1.25, 1920 gives 1.5 and 2560 gives 2. Only the large
// band turns retinadesktop on, whereas retina is 1 at every width. The chosen scale is also kept
// in rmultBase, which the other branches here leave unset.
void DesktopScale(CInstance* self, CInstance* other)
{
    const double width = Real(Call(fn::display_get_width, self, other));
    double base = kDesktopLargeScale, desktopRetina = 1;
    if (Below(width, kDesktopSmallWidth))
        base = kDesktopSmallScale, desktopRetina = 0;
    else if (AtMost(Real(Call(fn::display_get_width, self, other)), kDesktopWideWidth))
        base = kDesktopMiddleScale, desktopRetina = 0;
    ApplyScale({1, base, desktopRetina});
    SetGlobal(global::rmultBase, base);
    SetGlobal(global::fullscreen, 0);
}

void IosScale(CInstance* self, CInstance* other)
{
    Call(fn::application_surface_enable, self, other, false);
    ApplyScale({0, 1, 0});
    // The checks run from the lower mark to the higher, and a later match overwrites an earlier
    // one. A height of 2000 ends at 2.5; 2500 passes both and ends at 3.325. Swapping them would
    // leave the tallest displays at 2.5.
    if (Above(Real(Call(fn::display_get_height, self, other)), kIosTallHeight))
        ApplyScale({1, kIosTallScale, 0});
    if (Above(Real(Call(fn::display_get_height, self, other)), kIosTallerHeight))
        ApplyScale({1, kIosTallerScale, 0});
}

void AndroidScale(CInstance* self, CInstance* other)
{
    Call(fn::application_surface_enable, self, other, false);
    struct Row
    {
        double upTo, retina, rmult, smallPhone;
    };
    // Rows must stay in ascending order of upTo, because the first row that holds the height wins:
    // 1280 skips 800 and 1000 and takes the 1440 row, with rmult 1.
    constexpr Row rows[] = {
        {800, 0, 0.65, 1}, {1000, 0, 0.75, 1}, {1440, 0, 1, 1}, {2000, 1, 1.5, 1}, {2400, 1, 1.8, 0}};
    const double height = Real(Call(fn::display_get_height, self, other));
    // Stays in force when no row matches, that is for heights above 2400: retina 1, rmult 2, not a
    // small phone.
    Row chosen{0, 1, 2, 0};
    for (const Row& row : rows)
        if (AtMost(height, row.upTo))
        {
            chosen = row;
            break;
        }
    ApplyScale({chosen.retina, chosen.rmult, 0});
    SetGlobal(global::smallPhone, chosen.smallPhone);
}

bool IsOneOf(double value, std::initializer_list<int> codes)
{
    for (int code : codes)
        if (Equals(value, code)) return true;
    return false;
}

// The operating system is tested before the browser, so a browser on iOS or Android still gets
// that system's scale; only on a desktop does a browser fall back to the plain one.
void DisplayScale(CInstance* self, CInstance* other)
{
    const double system = Real(Get(self, builtin::os_type));
    const bool notABrowser = Equals(Real(Get(self, builtin::os_browser)), kNotABrowser);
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
    const double system = Real(Get(self, builtin::os_type));
    if (Equals(system, kOsAndroid))
    {
        Call(fn::ini_open, self, other, "save.ini");
        // The last argument is the default, so a missing file or key counts as 1 and the login
        // goes ahead. A saved 0 turns it off.
        Global(global::useGPGS) = Call(fn::ini_read_real, self, other, "google", "service", 1);
        Call(fn::ini_close, self, other);
        if (Equals(Real(Global(global::useGPGS)), 1)) Call(fn::achievement_login, self, other);
    }
    if (Equals(system, kOsIos)) Call(fn::achievement_login, self, other);
}

} // namespace

// The order matters: the start values come first because StoreLogin may overwrite useGPGS, and the
// device size must be stored before WindowSize reads it.
void qbl_Object_oInit_Create_0(CInstance* self, CInstance* other)
{
    PlainStartValues();
    Global(global::deviceHeight) = Call(fn::display_get_height, self, other);
    Global(global::deviceWidth) = Call(fn::display_get_width, self, other);
    WindowSize();
    DisplayScale(self, other);
    Call(fn::audio_master_gain, self, other, kStartMasterGain);
    StoreLogin(self, other);
    for (const char* board : {"Flight A Scores", "Flight B Scores", "Flight C Scores", "Flight X Scores"})
        Call(fn::steam_create_leaderboard, self, other, board, 2, 1);
    const bool notABrowser = Equals(Real(Get(self, builtin::os_browser)), kNotABrowser);
    // A browser skips the menu and starts in Brae.
    Call(fn::room_goto, self, other, notABrowser ? res::Menu : res::Brae);
}
