// The title menu's controller: loads the options and cleared flights from
// "save.ini", starts the title music, sets the stars drifting, lays out the
// whole menu for the screen, fades its black cover away and draws the
// version number. Its keys are in oMenu_Keys.cpp.

#include <array>

#include "game/control/GameCompare.h"
#include "game/menu/MenuLayout.h"
#include "game/story/StarDrift.h"

namespace
{
constexpr double kDefaultCursor = 0; // cr_default
constexpr double kFadeStep = 0.00333;
constexpr double kOutline = 0; // a filled rectangle
constexpr char kVersion[] = "1.1.1.0";
constexpr double kTitleNarrowScreen = 740;
constexpr double kBannerLift = 140;
// On screens from the narrow mark on, the title is drawn this much larger.
constexpr double kTitleWideScale = 1.25;

// The saved options and cleared flights, each read as a number (0 when
// missing), in the order they are read.
struct SavedKey
{
    const char* section;
    const char* key;
    GameVar global;
};
const std::array<SavedKey, 11> kSavedKeys{{
    {"controls", "flipped", global::flipped},
    {"controls", "hide", global::hideControls},
    {"audio", "mutestate", global::mutestate},
    {"sound", "mutestate", global::mute},
    {"music", "mutestate", global::mutemusic},
    {"cleared", "A", global::clearedA},
    {"cleared", "B", global::clearedB},
    {"cleared", "C", global::clearedC},
    {"cleared", "X", global::clearedX},
    {"cleared", "Z", global::clearedZ},
    {"cleared", "total", global::clearedTotal},
}};

void LoadSave(CInstance* self, CInstance* other)
{
    Call(fn::ini_open, self, other, "save.ini");
    for (const SavedKey& saved : kSavedKeys)
        Global(saved.global) = Call(fn::ini_read_real, self, other, saved.section, saved.key, 0);
    Call(fn::ini_close, self, other);
}

void CreateTitle(CInstance* self, CInstance* other)
{
    const double width = Real(Var(self, var::screen_width)), scale = Real(Var(self, var::dMult));
    const int title =
        Int(Call(fn::instance_create, self, other, width * 0.5, menu::kTitleRow * scale, res::oTitle));
    menu::ScaleBy(title, Below(width, kTitleNarrowScreen) ? scale : kTitleWideScale * scale);
}

} // namespace

void qbl_Object_oMenu_Create_0(CInstance* self, CInstance* other)
{
    Var(self, var::fadeAlpha) = ScriptValue::Real(1);
    Run(res::SetupDisplayTitle, self, other);
    Call(fn::window_set_cursor, self, other, kDefaultCursor);
    Set(self, builtin::alarm, 1, 1);
    LoadSave(self, other);
    Var(self, var::position) = ScriptValue::Real(1);
    Run(res::MusicFadeAll, self, other);
    Set(self, builtin::alarm, Equals(Real(Global(global::songPlaying)), 1) ? 10 : 120, 0);
    DriftStars(self);
    Global(global::desktop) = ScriptValue::Real(1);
    Global(global::smallPhone) = ScriptValue::Real(0);
    menu::CentreLayout(self, other, true);
    CreateTitle(self, other);
    menu::CreateFlightPieces(self, other);
    menu::CreateHints(self, other);
    Call(fn::instance_create, self, other, Var(self, var::pX), Var(self, var::pY), res::oPlanetSpawnMenu);
    Var(self, var::col) = Call(fn::make_colour_rgb, self, other, 95, 54, 47);
    menu::CreateBanner(self, other, kBannerLift);
}

void qbl_Object_oMenu_Alarm_0(CInstance* self, CInstance* other)
{
    Global(global::songPlaying) = ScriptValue::Real(1);
    Run(res::MusicPlayLoop, self, other, Global(global::songPlaying));
}

// Centres the window one step after the display was set up for it.
void qbl_Object_oMenu_Alarm_1(CInstance* self, CInstance* other)
{
    if (!Truth(Call(fn::window_get_fullscreen, self, other))) Call(fn::window_center, self, other);
}

void qbl_Object_oMenu_Step_0(CInstance* self, CInstance*)
{
    const double alpha = Real(Var(self, var::fadeAlpha));
    Var(self, var::fadeAlpha) = ScriptValue::Real(Above(alpha - kFadeStep, 0) ? alpha - kFadeStep : 0);
}

void qbl_Object_oMenu_Draw_0(CInstance* self, CInstance* other)
{
    const double scale = Real(Var(self, var::dMult));
    Call(fn::draw_set_colour, self, other, Var(self, var::col));
    Run(res::ChooseFontMichromaTiny, self, other);
    Call(fn::draw_set_halign, self, other, kAlignRight);
    Call(fn::draw_text, self, other, Real(Get(self, builtin::view_wport, 0)) - 40 * scale, 14 * scale,
         kVersion);
    const double alpha = Real(Var(self, var::fadeAlpha));
    if (Above(alpha, 0))
    {
        Call(fn::draw_set_alpha, self, other, alpha);
        Call(fn::draw_set_colour, self, other, kBlack);
        Call(fn::draw_rectangle, self, other, 0, 0, Get(self, builtin::view_wport, 0),
             Get(self, builtin::view_hport, 0), kOutline);
        Call(fn::draw_set_alpha, self, other, 1);
    }
    Call(fn::draw_set_colour, self, other, kWhite);
}
