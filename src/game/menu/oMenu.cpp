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

const GameVar fadeAlpha = InstanceVar("fadeAlpha");
const GameVar position = InstanceVar("position");
const GameVar screen_width = InstanceVar("screen_width");
const GameVar dMult = InstanceVar("dMult");
const GameVar pX = InstanceVar("pX");
const GameVar pY = InstanceVar("pY");
const GameVar col = InstanceVar("col");
const GameVar songPlaying = GlobalVar("songPlaying");
const GameVar desktop = GlobalVar("desktop");
const GameVar smallPhone = GlobalVar("smallPhone");
const FunctionNameRecord& window_set_cursor = BuiltIn("window_set_cursor");
const FunctionNameRecord& window_get_fullscreen = BuiltIn("window_get_fullscreen");
const FunctionNameRecord& window_center = BuiltIn("window_center");
const FunctionNameRecord& ini_open = BuiltIn("ini_open");
const FunctionNameRecord& ini_read_real = BuiltIn("ini_read_real");
const FunctionNameRecord& ini_close = BuiltIn("ini_close");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& make_colour_rgb = BuiltIn("make_colour_rgb");
const FunctionNameRecord& draw_set_colour = BuiltIn("draw_set_colour");
const FunctionNameRecord& draw_set_alpha = BuiltIn("draw_set_alpha");
const FunctionNameRecord& draw_set_halign = BuiltIn("draw_set_halign");
const FunctionNameRecord& draw_text = BuiltIn("draw_text");
const FunctionNameRecord& draw_rectangle = BuiltIn("draw_rectangle");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& view_wport = BuiltInVar("view_wport");
const VariableNameRecord& view_hport = BuiltInVar("view_hport");

constexpr double kDefaultCursor = 0; // cr_default
constexpr double kFadeStep = 0.00333;
constexpr double kOutline = 0; // a filled rectangle
constexpr char kVersion[] = "1.1.1.0";
constexpr double kTitleNarrowScreen = 740;
constexpr double kBannerLift = 140;

// The saved options and cleared flights, each read as a number (0 when
// missing), in the order they are read.
struct SavedKey
{
    const char* section;
    const char* key;
    GameVar global;
};
const std::array<SavedKey, 11> kSavedKeys{{
    {"controls", "flipped", GlobalVar("flipped")},
    {"controls", "hide", GlobalVar("hideControls")},
    {"audio", "mutestate", GlobalVar("mutestate")},
    {"sound", "mutestate", GlobalVar("mute")},
    {"music", "mutestate", GlobalVar("mutemusic")},
    {"cleared", "A", GlobalVar("clearedA")},
    {"cleared", "B", GlobalVar("clearedB")},
    {"cleared", "C", GlobalVar("clearedC")},
    {"cleared", "X", GlobalVar("clearedX")},
    {"cleared", "Z", GlobalVar("clearedZ")},
    {"cleared", "total", GlobalVar("clearedTotal")},
}};

void LoadSave(CInstance* self, CInstance* other)
{
    Call(ini_open, self, other, "save.ini");
    for (const SavedKey& saved : kSavedKeys)
        Global(saved.global) = Call(ini_read_real, self, other, saved.section, saved.key, 0);
    Call(ini_close, self, other);
}

void CreateTitle(CInstance* self, CInstance* other)
{
    const double width = Real(Var(self, screen_width)), scale = Real(Var(self, dMult));
    const int title = Int(Call(instance_create, self, other, width * 0.5, 64 * scale, res::oTitle));
    menu::ScaleBy(title, Below(width, kTitleNarrowScreen) ? scale : 1.25 * scale);
}

} // namespace

void qbl_Object_oMenu_Create_0(CInstance* self, CInstance* other)
{
    Var(self, fadeAlpha) = ScriptValue::Real(1);
    Run(res::SetupDisplayTitle, self, other);
    Call(window_set_cursor, self, other, kDefaultCursor);
    Set(self, alarm, 1, 1);
    LoadSave(self, other);
    Var(self, position) = ScriptValue::Real(1);
    Run(res::MusicFadeAll, self, other);
    Set(self, alarm, Equals(Real(Global(songPlaying)), 1) ? 10 : 120, 0);
    DriftStars(self);
    Global(desktop) = ScriptValue::Real(1);
    Global(smallPhone) = ScriptValue::Real(0);
    menu::CentreLayout(self, other, true);
    CreateTitle(self, other);
    menu::CreateFlightPieces(self, other);
    menu::CreateHints(self, other);
    Call(instance_create, self, other, Var(self, pX), Var(self, pY), res::oPlanetSpawnMenu);
    Var(self, col) = Call(make_colour_rgb, self, other, 95, 54, 47);
    menu::CreateBanner(self, other, kBannerLift);
}

void qbl_Object_oMenu_Alarm_0(CInstance* self, CInstance* other)
{
    Global(songPlaying) = ScriptValue::Real(1);
    Run(res::MusicPlayLoop, self, other, Global(songPlaying));
}

// Centres the window one step after the display was set up for it.
void qbl_Object_oMenu_Alarm_1(CInstance* self, CInstance* other)
{
    if (!Truth(Call(window_get_fullscreen, self, other))) Call(window_center, self, other);
}

void qbl_Object_oMenu_Step_0(CInstance* self, CInstance*)
{
    const double alpha = Real(Var(self, fadeAlpha));
    Var(self, fadeAlpha) = ScriptValue::Real(Above(alpha - kFadeStep, 0) ? alpha - kFadeStep : 0);
}

void qbl_Object_oMenu_Draw_0(CInstance* self, CInstance* other)
{
    const double scale = Real(Var(self, dMult));
    Call(draw_set_colour, self, other, Var(self, col));
    Run(res::ChooseFontMichromaTiny, self, other);
    Call(draw_set_halign, self, other, kAlignRight);
    Call(draw_text, self, other, Real(Get(self, view_wport, 0)) - 40 * scale, 14 * scale, kVersion);
    const double alpha = Real(Var(self, fadeAlpha));
    if (Above(alpha, 0))
    {
        Call(draw_set_alpha, self, other, alpha);
        Call(draw_set_colour, self, other, kBlack);
        Call(draw_rectangle, self, other, 0, 0, Get(self, view_wport, 0), Get(self, view_hport, 0), kOutline);
        Call(draw_set_alpha, self, other, 1);
    }
    Call(draw_set_colour, self, other, kWhite);
}
