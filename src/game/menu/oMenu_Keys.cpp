// The title menu's keys: the arrows move the chosen flight round the five,
// Enter, Space, A and Z start it, 0 starts flight Z at once, M cycles the
// mute state, F switches between full screen and a window and lays the menu
// out again, Escape and Backspace quit.

#include <array>

#include "core/WithIterator.h"
#include "game/control/GameCompare.h"
#include "game/menu/MenuLayout.h"

namespace
{
constexpr int kFlightCount = 5;
constexpr int kFlightZ = 5;
constexpr double kBannerLift = 100;

// The menu scene the full-screen switch takes down, in this order, the
// presenter banner with it.
constexpr std::array<int, 11> kScene{res::oPlanetSpawnMenu, res::oObstacle,     res::oObstacleBG,
                                     res::oPlanet,          res::oPlanetArt,    res::oAtmoArt,
                                     res::oMenuNebulae,     res::oNebulaStatic, res::oMenuSun,
                                     res::oMenuSunFlare,    res::oPresented};

void DestroyAll(CInstance*& self, CInstance*& other, int object)
{
    WithInstances(self, other, object, [&] { Call(fn::instance_destroy, self, other); });
}

void RebuildScene(CInstance*& self, CInstance*& other)
{
    for (int object : kScene)
        DestroyAll(self, other, object);
    Call(fn::instance_create, self, other, Var(self, var::pX), Var(self, var::pY), res::oPlanetSpawnMenu);
}

// One step round the five flights, wrapping at both ends.
void MoveChoice(CInstance* self, CInstance* other, int step)
{
    Run(res::Play, self, other, res::ui_move_cursor);
    double chosen = Real(Var(self, var::position)) + step;
    if (Below(chosen, 1)) chosen = kFlightCount;
    if (Above(chosen, kFlightCount)) chosen = 1;
    Var(self, var::position) = ScriptValue::Real(chosen);
}

void Quit(CInstance* self, CInstance* other)
{
    if (Equals(Real(Global(global::desktop)), 1)) Call(fn::game_end, self, other);
}

} // namespace

void qbl_Object_oMenu_KeyPress_37(CInstance* self, CInstance* other)
{
    MoveChoice(self, other, -1);
}
void qbl_Object_oMenu_KeyPress_40(CInstance* self, CInstance* other)
{
    MoveChoice(self, other, -1);
}
void qbl_Object_oMenu_KeyPress_39(CInstance* self, CInstance* other)
{
    MoveChoice(self, other, 1);
}
void qbl_Object_oMenu_KeyPress_38(CInstance* self, CInstance* other)
{
    MoveChoice(self, other, 1);
}

void qbl_Object_oMenu_KeyPress_13(CInstance* self, CInstance* other)
{
    Run(res::MenuBegin, self, other);
}
void qbl_Object_oMenu_KeyPress_32(CInstance* self, CInstance* other)
{
    Run(res::MenuBegin, self, other);
}
void qbl_Object_oMenu_KeyPress_65(CInstance* self, CInstance* other)
{
    Run(res::MenuBegin, self, other);
}
void qbl_Object_oMenu_KeyPress_90(CInstance* self, CInstance* other)
{
    Run(res::MenuBegin, self, other);
}

// Flight Z straight away: no story, no tutorial, no music fade.
void qbl_Object_oMenu_KeyPress_48(CInstance* self, CInstance* other)
{
    Var(self, var::position) = ScriptValue::Real(kFlightZ);
    Global(global::game) = ScriptValue::Real(kFlightZ);
    Run(res::Play, self, other, res::ui_game_start_c);
    Call(fn::room_goto, self, other, res::gameZ);
}

void qbl_Object_oMenu_KeyPress_77(CInstance* self, CInstance* other)
{
    Run(res::MuteToggle, self, other);
}

// Full screen takes a new scale for the larger screen; the window keeps the
// full screen's scale and is centred on the next step.
void qbl_Object_oMenu_KeyPress_70(CInstance* self, CInstance* other)
{
    if (!Equals(Real(Global(global::desktop)), 1)) return;
    const double wasFullscreen = Real(Global(global::fullscreen));
    if (Equals(wasFullscreen, 0))
    {
        Global(global::fullscreen) = ScriptValue::Real(1);
        Run(res::SetupDisplayTitle, self, other);
        menu::CentreLayout(self, other, true);
        DestroyAll(self, other, res::oCleared);
        menu::MoveTitle(self, other);
    }
    else if (Equals(wasFullscreen, 1))
    {
        Global(global::fullscreen) = ScriptValue::Real(0);
        Run(res::SetupDisplayTitle, self, other);
        Set(self, builtin::alarm, 1, 1);
        menu::CentreLayout(self, other, false);
        menu::MoveTitle(self, other);
        DestroyAll(self, other, res::oCleared);
    }
    else
        return;
    RebuildScene(self, other);
    menu::MoveFlightPieces(self, other);
    menu::MoveHints(self, other);
    menu::CreateBanner(self, other, kBannerLift);
}

void qbl_Object_oMenu_KeyPress_27(CInstance* self, CInstance* other)
{
    Quit(self, other);
}
void qbl_Object_oMenu_KeyPress_8(CInstance* self, CInstance* other)
{
    Quit(self, other);
}
