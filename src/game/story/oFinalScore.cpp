// The final score of a cleared flight. At step 20 the score is made final
// (points, the Planet X bonus, the fuel-efficiency bonus and, through the
// achievements script, the achievement bonuses) and posted; then the tally
// shows it row by row, every 20 steps, a bonus row only when it was earned,
// and the credits below the total. L opens the flight's leaderboard page
// from step 20 on, a leave key goes back to the menu from step 60 on.

#include "game/control/GameCompare.h"
#include "game/story/FlightResults.h"
#include "game/story/StarDrift.h"

namespace
{
constexpr double kScoreStep = 20;
constexpr double kLeaveStep = 60;
constexpr double kRowGap = 20;
constexpr double kCreditsGap = 60;
constexpr double kFirstRow = 30;
constexpr double kRowHeight = 30;
constexpr double kPlanetXBonus = 20000;
constexpr double kCountedFuelPool = 50000000;
constexpr double kHintInset = 25;
// The score columns as shares of the port width, windowed and full screen.
constexpr double kWindowedLeftColumn = 0.2;
constexpr double kFullScreenLeftColumn = 0.25;
constexpr double kWindowedRightColumn = 0.7;
constexpr double kFullScreenRightColumn = 0.65;
constexpr double kLeaderboardHintScale = 0.5; // times the display scale

bool Is(GameVar global, double value)
{
    return Equals(Real(Global(global)), value);
}

double Number(CInstance* self, GameVar variable)
{
    return Real(Var(self, variable));
}

void AddToFinalScore(double amount)
{
    Global(global::finalscore) = ScriptValue::Real(Real(Global(global::finalscore)) + amount);
}

int Create(CInstance* self, CInstance* other, int object)
{
    return Int(Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), object));
}

// A row's label and amount, both at the running height.
void ShowRow(CInstance* self, CInstance* other, int label, int amount)
{
    for (int object : {label, amount})
        SetOf(Create(self, other, object), var::yy, Var(self, var::bump));
}

// A bonus row when it was earned; the next row follows 20 steps later, or at
// once when this one is not shown.
void ShowBonusRow(CInstance* self, CInstance* other, bool earned, int label, int amount, int nextAlarm)
{
    if (earned)
    {
        ShowRow(self, other, label, amount);
        Var(self, var::bump) = ScriptValue::Real(Number(self, var::bump) + kRowHeight);
    }
    Set(self, builtin::alarm, earned ? kRowGap : 1, nextAlarm);
}

} // namespace

void FinalScore_LeaveInput(CInstance* self, CInstance* other)
{
    if (!Equals(Number(self, var::canskip), 1)) return;
    Run(res::Play, self, other, res::ui_cursor_select);
    Call(fn::room_goto, self, other, res::Menu);
}

void qbl_Object_oFinalScore_Create_0(CInstance* self, CInstance* other)
{
    Run(res::SetupDisplay, self, other);
    Run(res::ChooseFontVisitor, self, other);
    Call(fn::draw_set_halign, self, other, kAlignLeft);
    Call(fn::draw_set_colour, self, other, kWhite);
    Var(self, var::showLeaderboards) = ScriptValue::Real(0);
    DriftStars(self);
    // This system is always a desktop; the columns follow the window alone,
    // so that they are set whatever global.desktop holds.
    const double port = Real(Get(self, builtin::view_wport, 0));
    const bool windowed = Is(global::fullscreen, 0);
    Var(self, var::wLeftAlign) =
        ScriptValue::Real(port * (windowed ? kWindowedLeftColumn : kFullScreenLeftColumn));
    Var(self, var::wRightAlign) =
        ScriptValue::Real(port * (windowed ? kWindowedRightColumn : kFullScreenRightColumn));
    Var(self, var::canskip) = ScriptValue::Real(0);
    Set(self, builtin::alarm, kScoreStep, 0);
    Set(self, builtin::alarm, kLeaveStep, 11);
    if (!Is(global::desktop, 1)) return;
    const double scale = Real(Global(global::rmult));
    const int hint =
        Int(Call(fn::instance_create, self, other, kHintInset * scale,
                 Number(self, var::screen_height) - kHintInset * scale, res::oShowLeaderboardsDesktop));
    SetOf(hint, builtin::image_xscale, ScriptValue::Real(kLeaderboardHintScale * scale));
    SetOf(hint, builtin::image_yscale, ScriptValue::Real(kLeaderboardHintScale * scale));
}

// The score is final from here on and posted before any bonus row shows, so
// a player who leaves early has posted it all the same.
void qbl_Object_oFinalScore_Alarm_0(CInstance* self, CInstance* other)
{
    Var(self, var::bump) = ScriptValue::Real(kFirstRow);
    Var(self, var::showLeaderboards) = ScriptValue::Real(1);
    Set(self, builtin::alarm, kRowGap, 1);
    AddToFinalScore(Real(Global(global::points)));
    ShowRow(self, other, res::oFinalScore1, res::oFinalScore1b);
    Var(self, var::bump) = ScriptValue::Real(Number(self, var::bump) + 2 * kRowHeight);
    AddToFinalScore(kPlanetXBonus);
    AddToFinalScore(FuelEfficiencyBonus(self, other, kCountedFuelPool));
    if (Is(global::desktop, 1)) Run(res::achievementsSteam, self, other);
}

void qbl_Object_oFinalScore_Alarm_1(CInstance* self, CInstance* other)
{
    ShowBonusRow(self, other, true, res::oFinalScore2, res::oFinalScore2b, 2);
}
void qbl_Object_oFinalScore_Alarm_2(CInstance* self, CInstance* other)
{
    ShowBonusRow(self, other, true, res::oFinalScore3, res::oFinalScore3b, 3);
}
void qbl_Object_oFinalScore_Alarm_3(CInstance* self, CInstance* other)
{
    ShowBonusRow(self, other, AllResourcesTerraformed(), res::oFinalScore4, res::oFinalScore4b, 4);
}
void qbl_Object_oFinalScore_Alarm_4(CInstance* self, CInstance* other)
{
    ShowBonusRow(self, other, AllHumansRescued(), res::oFinalScore5, res::oFinalScore5b, 5);
}
void qbl_Object_oFinalScore_Alarm_5(CInstance* self, CInstance* other)
{
    ShowBonusRow(self, other, NoWorldDepleted(), res::oFinalScore6, res::oFinalScore6b, 6);
}
void qbl_Object_oFinalScore_Alarm_6(CInstance* self, CInstance* other)
{
    ShowBonusRow(self, other, Undamaged(), res::oFinalScore7, res::oFinalScore7b, 7);
}

// The total sits one empty line below the last bonus row.
void qbl_Object_oFinalScore_Alarm_7(CInstance* self, CInstance* other)
{
    Var(self, var::bump) = ScriptValue::Real(Number(self, var::bump) + kRowHeight);
    ShowRow(self, other, res::oFinalTotalScore, res::oFinalTotalScoreb);
    Set(self, builtin::alarm, kCreditsGap, 8);
}

void qbl_Object_oFinalScore_Alarm_8(CInstance* self, CInstance* other)
{
    Var(self, var::bump) = ScriptValue::Real(Number(self, var::bump) + 3 * kRowHeight);
    SetOf(Create(self, other, res::oCredits), var::yy, Var(self, var::bump));
}

void qbl_Object_oFinalScore_Alarm_11(CInstance* self, CInstance*)
{
    Var(self, var::canskip) = ScriptValue::Real(1);
}

void qbl_Object_oFinalScore_KeyPress_77(CInstance* self, CInstance* other)
{
    Run(res::MuteToggle, self, other);
}

// The flight's leaderboard page, again at every press.
void qbl_Object_oFinalScore_KeyPress_76(CInstance* self, CInstance* other)
{
    if (!Equals(Number(self, var::showLeaderboards), 1)) return;
    Run(res::Play, self, other, res::ui_cursor_select);
    if (!Is(global::desktop, 1)) return;
    if (const FlightStore* flight = FlightStoreOf(Global(global::game)))
        Call(fn::url_open_ext, self, other, flight->page, "_blank");
}
