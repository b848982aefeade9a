// The flight controller's keys that are not flying keys: pause and resume,
// leaving to the title, muting, skipping the wait after a cleared flight,
// jumping to the ending, and the touch menu of the phone builds.

#include "game/GameUnit.h"
#include "game/control/ControllerDisplay.h"
#include "game/control/FarCulling.h"
#include "game/control/GameCompare.h"

namespace
{
// Pause refuses an honoured request while introAlpha is above this: at 0.8 the key is ignored, at
// 0.7 it pauses. The controller's step lowers introAlpha by fadeSpeed while fadeOK is 1.
constexpr double kIntroCoverLimit = 0.75;
// Loaded into clickCount, from which TouchMenu takes one on each draw, so the abort question and
// its button stay deaf for five draws after a change of screen.
constexpr int kClickGuard = 5;
constexpr int kThrustKey = 65;
constexpr int kLeftKey = 37;
constexpr int kRightKey = 39;
// Opacity of the touch controls once they are shown again.
constexpr double kShownControlsAlpha = 0.25;
// The thrust zone as shares of the screen: its top, width and height.
constexpr double kThrustZoneTop = 0.75;
constexpr double kThrustZoneWidth = 0.5;
constexpr double kThrustZoneHeight = 0.25;

bool Is(CInstance* self, GameVar variable, double value)
{
    return Equals(Real(Var(self, variable)), value);
}

void SelectSound(CInstance* self, CInstance* other)
{
    Run(res::PlayUI, self, other, res::ui_cursor_select);
}

// After a cleared flight the pause keys only start the ending early, once.
// Answers whether the flight was cleared (the key does nothing else then).
bool SkipWaitAfterClearedFlight(CInstance* self)
{
    // False hands the key back to the caller, which then treats it as an ordinary pause key.
    if (!Is(self, var::res_completed, 1)) return false;
    // An alarm at -1 is not running, so a second press cannot restart the countdown.
    if (Equals(Real(Get(self, builtin::alarm, 11)), -1))
    {
        // The value comes before the alarm's index: alarm 3 fires in 10 steps and alarm 11 in 250,
        // the same pair WaitForEnding sets when alarm12 runs out.
        Set(self, builtin::alarm, 10, 3);
        Set(self, builtin::alarm, 250, 11);
    }
    // Also true when the alarms were already running, so that no caller goes on to pause a cleared
    // flight.
    return true;
}

enum class IntroTest
{
    Skip,
    Honour
};
enum class AbandonOnResume
{
    Keep,
    Clear
};

void Pause(CInstance* self, CInstance* other, IntroTest intro)
{
    if (intro == IntroTest::Honour && Above(Real(Var(self, var::introAlpha)), kIntroCoverLimit)) return;
    SelectSound(self, other);
    // The true keeps the calling controller active; without it no key event would be left to
    // resume the game.
    Call(fn::instance_deactivate_all, self, other, true);
    Run(res::StopLoops, self, other);
    Var(self, var::paused) = ScriptValue::Real(1);
    // Makes the touch menu open on its options and not on the abort question.
    Var(self, var::abandon) = ScriptValue::Real(0);
}

// Wakes everything, then applies the culling again. The order matters: instance_activate_all run
// later would undo whatever DeactivateKinds had put to sleep.
void Resume(CInstance* self, CInstance* other, AbandonOnResume abandonOnResume)
{
    if (abandonOnResume == AbandonOnResume::Clear) Var(self, var::abandon) = ScriptValue::Real(0);
    SelectSound(self, other);
    Call(fn::instance_activate_all, self, other);
    DeactivateKinds(self, other, kFirstPassKinds);
    DeactivateKinds(self, other, kSecondPassKinds);
    WakeJunkNearSun(self, other);
    WakeAsteroidBelt(self, other);
    WakeRegionAroundView(self, other);
    Var(self, var::paused) = ScriptValue::Real(0);
}

void PauseOrResume(CInstance* self, CInstance* other, IntroTest intro, AbandonOnResume abandonOnResume)
{
    // The else keeps one press from pausing and resuming at once, as Pause has already set paused
    // to 1 when it returns.
    if (Is(self, var::paused, 0))
        Pause(self, other, intro);
    else if (Is(self, var::paused, 1))
        Resume(self, other, abandonOnResume);
}

// Clears the paused state and the sound but does not change the room; the callers follow it with
// room_goto.
void LeaveToTitle(CInstance* self, CInstance* other)
{
    Call(fn::instance_activate_all, self, other);
    Var(self, var::paused) = ScriptValue::Real(0);
    Run(res::StopLoops, self, other);
    Run(res::MusicFadeAll, self, other);
}

// Writes the global's present value, so callers must change the setting first. The write reaches
// the file on ini_close, which has to follow each ini_open.
void SaveControlSetting(CInstance* self, CInstance* other, const char* key, GameVar setting)
{
    Call(fn::ini_open, self, other, "save.ini");
    Call(fn::ini_write_real, self, other, "controls", key, Global(setting));
    Call(fn::ini_close, self, other);
}

bool PhoneMenuOpen(CInstance* self)
{
    return Display_OnPhone(self) && Is(self, var::paused, 1) && Is(self, var::abandon, 0);
}

// Excludes PhoneMenuOpen, which needs abandon at 0, so a key of the options and a key of the
// question never both act in one state.
bool AbortQuestionAnswerable(CInstance* self)
{
    return Display_OnPhone(self) && !Is(self, var::abandon, 0) && AtMost(Real(Var(self, var::clickCount)), 0);
}

// The three touch zones of the flying keys in one layout, as fractions of the
// screen; the turn zones are hitWidth wide.
struct TouchLayout
{
    const char* caption;
    double flipped;
    double thrustX;                     // of SW
    double leftXInZones, rightXInZones; // in zone widths from the edge
    bool fromRightEdge;
};
// Reversed puts thrust in the left half and the turn zones against the right edge; normal mirrors
// this, with thrust starting at half the width.
constexpr TouchLayout kReversed{" Reverse", 1, 0, 2, 1, true};
constexpr TouchLayout kNormal{" Normal", 0, 0.5, 0, 1, false};

// With sw 1000 and zones 200 wide, the reversed layout puts left at 1000 - 2 * 200 = 600 and right
// at 800; the normal one puts them at 0 and 200.
double ZoneX(const TouchLayout& layout, double zones, double sw, double zone)
{
    return layout.fromRightEdge ? sw - zones * zone : zones * zone;
}

UnitValue AddZone(CInstance* self, CInstance* other, double x, double y, double w, double h, int key)
{
    return Call(fn::virtual_key_add, self, other, x, y, w, h, key);
}

// Swaps the zones one layout for another. Each old zone is deleted before its global is
// overwritten, since that id is the only handle used here to remove it.
void RebuildTouchZones(CInstance* self, CInstance* other, const TouchLayout& layout)
{
    const double sw = Real(Var(self, var::screen_width));
    const double sh = Real(Var(self, var::screen_height));
    const double zone = sw * Real(Var(self, var::hitWidth));
    Var(self, var::strControls) = ScriptValue::String(layout.caption);
    Call(fn::virtual_key_delete, self, other, Global(global::keyA));
    Global(global::keyA) = AddZone(self, other, layout.thrustX * sw, kThrustZoneTop * sh,
                                   kThrustZoneWidth * sw, kThrustZoneHeight * sh, kThrustKey);
    Call(fn::virtual_key_delete, self, other, Global(global::keyLeft));
    Call(fn::virtual_key_delete, self, other, Global(global::keyRight));
    Global(global::keyLeft) = AddZone(self, other, ZoneX(layout, layout.leftXInZones, sw, zone), 0.5 * sh,
                                      zone, 0.5 * sh, kLeftKey);
    Global(global::keyRight) = AddZone(self, other, ZoneX(layout, layout.rightXInZones, sw, zone), 0.5 * sh,
                                       zone, 0.5 * sh, kRightKey);
    // Records the layout now in force; the next press of key 74 reads it to pick the other one,
    // and SaveControlSetting stores it.
    Global(global::flipped) = ScriptValue::Real(layout.flipped);
}

} // namespace

void qbl_Object_oController_KeyPress_32(CInstance* self, CInstance* other)
{
    if (SkipWaitAfterClearedFlight(self)) return;
    PauseOrResume(self, other, IntroTest::Honour, AbandonOnResume::Clear);
}

void qbl_Object_oController_KeyPress_27(CInstance* self, CInstance* other)
{
    // Unlike key 32, this one pauses even under the intro cover and leaves abandon as it was on
    // resuming.
    if (SkipWaitAfterClearedFlight(self)) return;
    PauseOrResume(self, other, IntroTest::Skip, AbandonOnResume::Keep);
}

void qbl_Object_oController_KeyPress_13(CInstance* self, CInstance* other)
{
    if (SkipWaitAfterClearedFlight(self)) return;
    // Resumes only; in a running flight the key does nothing.
    if (Is(self, var::paused, 1)) Resume(self, other, AbandonOnResume::Keep);
}

void qbl_Object_oController_KeyPress_8(CInstance* self, CInstance* other)
{
    // After a cleared flight this key is ignored altogether and does not bring the ending forward.
    if (!Is(self, var::res_completed, 0)) return;
    PauseOrResume(self, other, IntroTest::Honour, AbandonOnResume::Clear);
}

void qbl_Object_oController_KeyPress_81(CInstance* self, CInstance* other)
{
    if (!Is(self, var::paused, 1)) return;
    LeaveToTitle(self, other);
    Run(res::Play, self, other, res::ui_cursor_select);
    Call(fn::room_goto, self, other, res::Menu);
}

void qbl_Object_oController_KeyPress_78(CInstance* self, CInstance* other)
{
    Call(fn::room_goto, self, other, res::Ending);
}

void qbl_Object_oController_KeyPress_77(CInstance* self, CInstance* other)
{
    // On the phones muting works only from the pause menu; elsewhere it works during flight too.
    if (Display_OnPhone(self) && Is(self, var::paused, 0)) return;
    Run(res::MuteToggle, self, other);
}

void qbl_Object_oController_KeyPress_80(CInstance* self, CInstance* other)
{
    if (!PhoneMenuOpen(self)) return;
    SelectSound(self, other);
    if (Equals(Real(Global(global::hideControls)), 0))
    {
        // The caption answers "SHOW CONTROLS:", so it reads No when hideControls becomes 1.
        Var(self, var::strHideControls) = ScriptValue::String(" No");
        Global(global::hideControls) = ScriptValue::Real(1);
        Var(self, var::controlsAlphaMax) = ScriptValue::Real(0);
    }
    else
    {
        Var(self, var::strHideControls) = ScriptValue::String(" Yes");
        Global(global::hideControls) = ScriptValue::Real(0);
        // Showing sets the present opacity along with its maximum, whereas hiding lowers only the
        // maximum here.
        Var(self, var::controlsAlpha) = ScriptValue::Real(kShownControlsAlpha);
        Var(self, var::controlsAlphaMax) = ScriptValue::Real(kShownControlsAlpha);
    }
    SaveControlSetting(self, other, "hide", global::hideControls);
}

void qbl_Object_oController_KeyPress_74(CInstance* self, CInstance* other)
{
    if (!PhoneMenuOpen(self)) return;
    SelectSound(self, other);
    RebuildTouchZones(self, other, Equals(Real(Global(global::flipped)), 0) ? kReversed : kNormal);
    SaveControlSetting(self, other, "flipped", global::flipped);
}

void qbl_Object_oController_KeyPress_72(CInstance* self, CInstance* other)
{
    if (!PhoneMenuOpen(self) || !Is(self, var::clickCount, 0)) return;
    SelectSound(self, other);
    // Closes the options and opens the question: PhoneMenuOpen now fails, and keys 75 and 71 take
    // over once the guard has run down.
    Var(self, var::abandon) = ScriptValue::Real(1);
    Var(self, var::clickCount) = ScriptValue::Real(kClickGuard);
}

void qbl_Object_oController_KeyPress_75(CInstance* self, CInstance* other)
{
    if (!AbortQuestionAnswerable(self)) return;
    Run(res::Play, self, other, res::ui_cursor_select);
    LeaveToTitle(self, other);
    Call(fn::room_goto, self, other, res::Menu);
    // Still runs, because room_goto changes the room only after the current event has ended.
    Var(self, var::abandon) = ScriptValue::Real(0);
    Var(self, var::clickCount) = ScriptValue::Real(kClickGuard);
}

void qbl_Object_oController_KeyPress_71(CInstance* self, CInstance* other)
{
    if (!AbortQuestionAnswerable(self)) return;
    SelectSound(self, other);
    // Back to the options with the game still paused; the guard below holds off key 72, which
    // needs clickCount at exactly 0, from reopening the question at once.
    Var(self, var::abandon) = ScriptValue::Real(0);
    Var(self, var::clickCount) = ScriptValue::Real(kClickGuard);
}

// D, I, O, R, T, U and Y are bound and do nothing.
void qbl_Object_oController_KeyPress_68(CInstance*, CInstance*) {}
void qbl_Object_oController_KeyPress_73(CInstance*, CInstance*) {}
void qbl_Object_oController_KeyPress_79(CInstance*, CInstance*) {}
void qbl_Object_oController_KeyPress_82(CInstance*, CInstance*) {}
void qbl_Object_oController_KeyPress_84(CInstance*, CInstance*) {}
void qbl_Object_oController_KeyPress_85(CInstance*, CInstance*) {}
void qbl_Object_oController_KeyPress_89(CInstance*, CInstance*) {}
