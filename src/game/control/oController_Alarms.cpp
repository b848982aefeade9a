// The flight controller's alarms: the death watch and restart, the background
// colour drift, the fade to the ending, housekeeping with the first-time
// warnings and the culling of far-away instances, the refill pulse windows,
// the music and the story lines of flight Z.

#include "core/WithIterator.h"
#include "game/GameUnit.h"
#include "game/control/FarCulling.h"
#include "game/control/GameCompare.h"

namespace
{
// ds_exists needs the kind as well as the id, because each kind of data structure numbers its ids
// separately.
constexpr int kDsTypeList = 2;
// The one value of doomed that Alarm 0 can take back.
constexpr double kDoomedByOxygen = 10;
constexpr double kWarnFraction = 0.25;

// Tested before reading a lander's variables, since there may be no lander to read from.
bool LanderExists(CInstance* self, CInstance* other)
{
    return Real(Call(fn::instance_number, self, other, res::oLander)) > 0;
}

// Takes self and other by reference because WithInstances points them at each visited instance;
// the lambda then destroys that instance and not the controller.
void DestroyEvery(CInstance*& self, CInstance*& other, int object)
{
    WithInstances(self, other, object, [&] { Call(fn::instance_destroy, self, other); });
}

// One colour channel eases toward its target while the two differ.
void EaseChannel(CInstance* self, CInstance* other, int easeScript, GameVar current, GameVar target)
{
    // The script's result is dropped here, so the channel moves only if the script itself changes
    // the variable.
    if (!Equals(Real(Var(self, current)), Real(Var(self, target))))
        Run(easeScript, self, other, Var(self, current), Var(self, target), 20);
}

void DestroyBiomeList(CInstance* self, CInstance* other, GameVar list)
{
    // Alarm 4 comes here every 240 steps, so the check keeps a list from being destroyed twice.
    if (Truth(Call(fn::ds_exists, self, other, Var(self, list), kDsTypeList)))
        Call(fn::ds_list_destroy, self, other, Var(self, list));
}

bool StockAtMostQuarter(CInstance* self, GameVar stock, GameVar maximum)
{
    // With the starting maximum of 250 the warning level is 62.5.
    return AtMost(Real(Var(self, stock)), Real(Var(self, maximum)) * kWarnFraction);
}

// Each warning has its own flag, which Create sets to 1 and this clears, so a warning comes once
// per flight. The tests are independent: several warnings can be given in one pass.
void GiveFirstTimeWarnings(CInstance* self, CInstance* other)
{
    if (Equals(Real(Var(self, var::tuthull)), 1) && StockAtMostQuarter(self, var::hull, var::maxhull))
    {
        Run(res::DialogFirstLowHull, self, other);
        Run(res::PlayUI, self, other, res::sting_low_fuel);
        Var(self, var::tuthull) = ScriptValue::Real(0);
    }
    if (Equals(Real(Var(self, var::tutfuel)), 1) && StockAtMostQuarter(self, var::fuel, var::maxfuel))
    {
        Run(res::DialogFirstLowFuel, self, other);
        Run(res::PlayUI, self, other, res::sting_low_fuel);
        Var(self, var::tutfuel) = ScriptValue::Real(0);
    }
    // "No fuel" means no more than the lander's fuelcost, not zero. The existence test must stay
    // ahead of the GetOf read.
    if (Equals(Real(Var(self, var::tutnofuel)), 1) && LanderExists(self, other) &&
        AtMost(Real(Var(self, var::fuel)), Real(GetOf(res::oLander, var::fuelcost))))
    {
        Run(res::DialogFirstNoFuel, self, other);
        Var(self, var::tutnofuel) = ScriptValue::Real(0);
    }
    if (Equals(Real(Var(self, var::tutoxygen)), 1) && StockAtMostQuarter(self, var::oxygen, var::maxoxygen))
    {
        Run(res::DialogFirstLowOxygen, self, other);
        Run(res::PlayUI, self, other, res::sting_low_fuel);
        Var(self, var::tutoxygen) = ScriptValue::Real(0);
    }
}

bool Paused(CInstance* self)
{
    return !Equals(Real(Var(self, var::paused)), 0);
}

// The end of a refill pulse window: closed on every lander, or tried again
// 20 steps later while the game is paused.
void ClosePulseWindow(CInstance* self, int alarmNumber, GameVar window)
{
    if (!Paused(self))
        SetOf(res::oLander, window, ScriptValue::Real(0));
    else
        Set(self, builtin::alarm, 20, alarmNumber);
}

// Runs ChooseSong before reading songPlaying and songTimer, so that its choice is the one used.
// Alarm 10 leads back here, which keeps the rotation going song after song.
void StartNextSong(CInstance* self, CInstance* other)
{
    Run(res::ChooseSong, self, other);
    Run(res::MusicPlay, self, other, Global(global::songPlaying));
    Set(self, builtin::alarm, Global(global::songTimer), 10);
}

// The two functions must belong to the same sound system, or the answer of one would steer the
// other.
void StopIfPlaying(CInstance* self, CInstance* other, const FunctionNameRecord& isPlaying,
                   const FunctionNameRecord& stop)
{
    for (const int sound : {res::a_thrusters, res::black_hole, res::sun_burning, res::gather_resources})
        if (Truth(Call(isPlaying, self, other, sound))) Call(stop, self, other, sound);
}

} // namespace

// Polls every 30 steps until doomed rises above 0, then runs the fade to black.
void qbl_Object_oController_Alarm_0(CInstance* self, CInstance* other)
{
    if (!Above(Real(Var(self, var::doomed)), 0))
    {
        Set(self, builtin::alarm, 30, 0);
        return;
    }
    Run(res::FadeToBlack, self, other);
    // Oxygen regained in time cancels the death. This comes after FadeToBlack so that the resets
    // have the last word in this event.
    if (Equals(Real(Var(self, var::doomed)), kDoomedByOxygen) && Above(Real(Var(self, var::oxygen)), 0))
    {
        Var(self, var::fadeAlpha) = ScriptValue::Real(0);
        Var(self, var::doomed) = ScriptValue::Real(0);
        // -1 switches alarm 1 off, which would otherwise restart the room.
        Set(self, builtin::alarm, -1, 1);
        Var(self, var::gameover) = ScriptValue::Real(0);
        DestroyEvery(self, other, res::oDrawEndScore);
    }
}

// The fade leaves the tracks playing; MusicStopAll in the controller's Create stops them when the
// room starts again.
void qbl_Object_oController_Alarm_1(CInstance* self, CInstance* other)
{
    DestroyEvery(self, other, res::oTextbox);
    Run(res::MusicFadeAll, self, other);
    Call(fn::room_restart, self, other);
}

// The channels keep their fractions between passes and are cut to whole numbers just for the
// colour, so small easing steps aren't lost.
void qbl_Object_oController_Alarm_2(CInstance* self, CInstance* other)
{
    EaseChannel(self, other, res::EaseR, var::cr, var::tr);
    EaseChannel(self, other, res::EaseG, var::cg, var::tg);
    EaseChannel(self, other, res::EaseB, var::cb, var::tb);
    Set(self, builtin::background_color,
        Call(fn::make_colour_rgb, self, other, Int(Var(self, var::cr)), Int(Var(self, var::cg)),
             Int(Var(self, var::cb))));
    Set(self, builtin::alarm, 5, 2);
}

// Repeats each step while res_completed is 1; any other value ends the chain, as the alarm isn't
// set again.
void qbl_Object_oController_Alarm_3(CInstance* self, CInstance* other)
{
    if (!Equals(Real(Var(self, var::res_completed)), 1)) return;
    Run(res::FadeToEnding, self, other);
    Set(self, builtin::alarm, 1, 3);
}

void qbl_Object_oController_Alarm_4(CInstance* self, CInstance* other)
{
    // Flights 1 to 3 give up their biome lists on the first pass, 120 steps after Create, so
    // nothing may use them later. Flights 4 and 5 keep theirs.
    if (AtMost(Real(Global(global::game)), 3))
    {
        DestroyBiomeList(self, other, var::ResourcePlanetsCold);
        DestroyBiomeList(self, other, var::ResourcePlanetsHot);
    }
    // Create starts this at 0 on flights 4 and 5, so there it turns to 1 with the first pass.
    Var(self, var::fadeOK) = ScriptValue::Real(1);
    if (!Paused(self) && Above(Real(Var(self, var::hull)), 0)) GiveFirstTimeWarnings(self, other);
    // Hostility latches: a threat that falls back to 0 doesn't clear it here.
    if (Above(Real(Global(global::threat)), 0)) Global(global::hostile) = ScriptValue::Real(1);
    if (!Paused(self))
    {
        // Deactivation comes first and waking second; the other way round, instances just woken
        // could be put to sleep again.
        DeactivateKinds(self, other, kFirstPassKinds);
        WakeJunkNearSun(self, other);
        WakeRegionAroundView(self, other);
    }
    Set(self, builtin::alarm, 240, 4);
}

// Create arms this alarm at 1 and alarm 4 at 120, and both repeat every 240 steps. The two passes
// therefore alternate, at 1, 120, 241, 360 and so on, which spreads the culling work.
void qbl_Object_oController_Alarm_5(CInstance* self, CInstance* other)
{
    if (!Paused(self))
    {
        DeactivateKinds(self, other, kSecondPassKinds);
        WakeAsteroidBelt(self, other);
        WakeRegionAroundView(self, other);
    }
    Set(self, builtin::alarm, 240, 5);
}

void qbl_Object_oController_Alarm_6(CInstance* self, CInstance*)
{
    ClosePulseWindow(self, 6, var::canpulsefuel);
}

void qbl_Object_oController_Alarm_7(CInstance* self, CInstance*)
{
    ClosePulseWindow(self, 7, var::canpulseoxygen);
}

// Holds the first song back until a lander exists and is off the ground, trying every 20 steps.
// After that alarm 10 carries the music on.
void qbl_Object_oController_Alarm_8(CInstance* self, CInstance* other)
{
    if (LanderExists(self, other) && Equals(Real(GetOf(res::oLander, var::landed)), 0))
        StartNextSong(self, other);
    else
        Set(self, builtin::alarm, 20, 8);
}

// Gives one line per firing. Create sets Zdialog to 1 and the alarm to 160, so the lines come at
// steps 160, 560 and 960, with Zdialog going 1, 2, 3, 0.
void qbl_Object_oController_Alarm_9(CInstance* self, CInstance* other)
{
    if (Int(Get(self, builtin::room)) == res::gameZ && Above(Real(Var(self, var::Zdialog)), 0))
    {
        switch (Int(Var(self, var::Zdialog)))
        {
        case 3:
            Run(res::dialogZ3, self, other);
            Var(self, var::Zdialog) = ScriptValue::Real(0);
            break;
        case 2:
            Run(res::dialogZ2, self, other);
            Var(self, var::Zdialog) = ScriptValue::Real(3);
            break;
        case 1:
            Run(res::dialogZ1, self, other);
            Var(self, var::Zdialog) = ScriptValue::Real(2);
            break;
        default:
            break;
        }
    }
    Set(self, builtin::alarm, 400, 9);
}

void qbl_Object_oController_Alarm_10(CInstance* self, CInstance* other)
{
    StartNextSong(self, other);
}

// Stops the looping effects before leaving, since sounds can play on across a room change.
void qbl_Object_oController_Alarm_11(CInstance* self, CInstance* other)
{
    if (Equals(Real(Call(fn::audio_system, self, other)), 1))
        StopIfPlaying(self, other, fn::audio_is_playing, fn::audio_stop_sound);
    else
        StopIfPlaying(self, other, fn::sound_isplaying, fn::sound_stop);
    Call(fn::room_goto, self, other, res::Ending);
}
