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

const GameVar doomed = InstanceVar("doomed");
const GameVar fadeAlpha = InstanceVar("fadeAlpha");
const GameVar gameover = InstanceVar("gameover");
const GameVar oxygen = InstanceVar("oxygen");
const GameVar maxoxygen = InstanceVar("maxoxygen");
const GameVar fuel = InstanceVar("fuel");
const GameVar maxfuel = InstanceVar("maxfuel");
const GameVar hull = InstanceVar("hull");
const GameVar maxhull = InstanceVar("maxhull");
const GameVar cr = InstanceVar("cr");
const GameVar cg = InstanceVar("cg");
const GameVar cb = InstanceVar("cb");
const GameVar tr = InstanceVar("tr");
const GameVar tg = InstanceVar("tg");
const GameVar tb = InstanceVar("tb");
const GameVar res_completed = InstanceVar("res_completed");
const GameVar paused = InstanceVar("paused");
const GameVar tuthull = InstanceVar("tuthull");
const GameVar tutfuel = InstanceVar("tutfuel");
const GameVar tutnofuel = InstanceVar("tutnofuel");
const GameVar tutoxygen = InstanceVar("tutoxygen");
const GameVar fadeOK = InstanceVar("fadeOK");
const GameVar ResourcePlanetsCold = InstanceVar("ResourcePlanetsCold");
const GameVar ResourcePlanetsHot = InstanceVar("ResourcePlanetsHot");
const GameVar Zdialog = InstanceVar("Zdialog");
const GameVar landed = InstanceVar("landed");
const GameVar fuelcost = InstanceVar("fuelcost");
const GameVar canpulsefuel = InstanceVar("canpulsefuel");
const GameVar canpulseoxygen = InstanceVar("canpulseoxygen");
const GameVar game = GlobalVar("game");
const GameVar threat = GlobalVar("threat");
const GameVar hostile = GlobalVar("hostile");
const GameVar songPlaying = GlobalVar("songPlaying");
const GameVar songTimer = GlobalVar("songTimer");

const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& room_goto = BuiltIn("room_goto");
const FunctionNameRecord& room_restart = BuiltIn("room_restart");
const FunctionNameRecord& ds_exists = BuiltIn("ds_exists");
const FunctionNameRecord& ds_list_destroy = BuiltIn("ds_list_destroy");
const FunctionNameRecord& make_colour_rgb = BuiltIn("make_colour_rgb");
const FunctionNameRecord& audio_system = BuiltIn("audio_system");
const FunctionNameRecord& audio_is_playing = BuiltIn("audio_is_playing");
const FunctionNameRecord& audio_stop_sound = BuiltIn("audio_stop_sound");
const FunctionNameRecord& sound_isplaying = BuiltIn("sound_isplaying");
const FunctionNameRecord& sound_stop = BuiltIn("sound_stop");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& background_color = BuiltInVar("background_color");
const VariableNameRecord& room = BuiltInVar("room");

constexpr int kDsTypeList = 2;
constexpr double kDoomedByOxygen = 10;
constexpr double kWarnFraction = 0.25;

bool LanderExists(CInstance* self, CInstance* other)
{
    return Real(Call(instance_number, self, other, res::oLander)) > 0;
}

void DestroyEvery(CInstance*& self, CInstance*& other, int object)
{
    WithInstances(self, other, object, [&] { Call(instance_destroy, self, other); });
}

// One colour channel eases toward its target while the two differ.
void EaseChannel(CInstance* self, CInstance* other, int easeScript, GameVar current, GameVar target)
{
    if (!Equals(Real(Var(self, current)), Real(Var(self, target))))
        Run(easeScript, self, other, Var(self, current), Var(self, target), 20);
}

void DestroyBiomeList(CInstance* self, CInstance* other, GameVar list)
{
    if (Truth(Call(ds_exists, self, other, Var(self, list), kDsTypeList)))
        Call(ds_list_destroy, self, other, Var(self, list));
}

bool StockAtMostQuarter(CInstance* self, GameVar stock, GameVar maximum)
{
    return AtMost(Real(Var(self, stock)), Real(Var(self, maximum)) * kWarnFraction);
}

void GiveFirstTimeWarnings(CInstance* self, CInstance* other)
{
    if (Equals(Real(Var(self, tuthull)), 1) && StockAtMostQuarter(self, hull, maxhull))
    {
        Run(res::DialogFirstLowHull, self, other);
        Run(res::PlayUI, self, other, res::sting_low_fuel);
        Var(self, tuthull) = ScriptValue::Real(0);
    }
    if (Equals(Real(Var(self, tutfuel)), 1) && StockAtMostQuarter(self, fuel, maxfuel))
    {
        Run(res::DialogFirstLowFuel, self, other);
        Run(res::PlayUI, self, other, res::sting_low_fuel);
        Var(self, tutfuel) = ScriptValue::Real(0);
    }
    if (Equals(Real(Var(self, tutnofuel)), 1) && LanderExists(self, other) &&
        AtMost(Real(Var(self, fuel)), Real(GetOf(res::oLander, fuelcost))))
    {
        Run(res::DialogFirstNoFuel, self, other);
        Var(self, tutnofuel) = ScriptValue::Real(0);
    }
    if (Equals(Real(Var(self, tutoxygen)), 1) && StockAtMostQuarter(self, oxygen, maxoxygen))
    {
        Run(res::DialogFirstLowOxygen, self, other);
        Run(res::PlayUI, self, other, res::sting_low_fuel);
        Var(self, tutoxygen) = ScriptValue::Real(0);
    }
}

bool Paused(CInstance* self)
{
    return !Equals(Real(Var(self, paused)), 0);
}

// The end of a refill pulse window: closed on every lander, or tried again
// 20 steps later while the game is paused.
void ClosePulseWindow(CInstance* self, int alarmNumber, GameVar window)
{
    if (!Paused(self))
        SetOf(res::oLander, window, ScriptValue::Real(0));
    else
        Set(self, alarm, 20, alarmNumber);
}

void StartNextSong(CInstance* self, CInstance* other)
{
    Run(res::ChooseSong, self, other);
    Run(res::MusicPlay, self, other, Global(songPlaying));
    Set(self, alarm, Global(songTimer), 10);
}

void StopIfPlaying(CInstance* self, CInstance* other, const FunctionNameRecord& isPlaying,
                   const FunctionNameRecord& stop)
{
    for (const int sound : {res::a_thrusters, res::black_hole, res::sun_burning, res::gather_resources})
        if (Truth(Call(isPlaying, self, other, sound))) Call(stop, self, other, sound);
}

} // namespace

void qbl_Object_oController_Alarm_0(CInstance* self, CInstance* other)
{
    if (!Above(Real(Var(self, doomed)), 0))
    {
        Set(self, alarm, 30, 0);
        return;
    }
    Run(res::FadeToBlack, self, other);
    if (Equals(Real(Var(self, doomed)), kDoomedByOxygen) && Above(Real(Var(self, oxygen)), 0))
    {
        Var(self, fadeAlpha) = ScriptValue::Real(0);
        Var(self, doomed) = ScriptValue::Real(0);
        Set(self, alarm, -1, 1);
        Var(self, gameover) = ScriptValue::Real(0);
        DestroyEvery(self, other, res::oDrawEndScore);
    }
}

void qbl_Object_oController_Alarm_1(CInstance* self, CInstance* other)
{
    DestroyEvery(self, other, res::oTextbox);
    Run(res::MusicFadeAll, self, other);
    Call(room_restart, self, other);
}

void qbl_Object_oController_Alarm_2(CInstance* self, CInstance* other)
{
    EaseChannel(self, other, res::EaseR, cr, tr);
    EaseChannel(self, other, res::EaseG, cg, tg);
    EaseChannel(self, other, res::EaseB, cb, tb);
    Set(self, background_color,
        Call(make_colour_rgb, self, other, Int(Var(self, cr)), Int(Var(self, cg)), Int(Var(self, cb))));
    Set(self, alarm, 5, 2);
}

void qbl_Object_oController_Alarm_3(CInstance* self, CInstance* other)
{
    if (!Equals(Real(Var(self, res_completed)), 1)) return;
    Run(res::FadeToEnding, self, other);
    Set(self, alarm, 1, 3);
}

void qbl_Object_oController_Alarm_4(CInstance* self, CInstance* other)
{
    if (AtMost(Real(Global(game)), 3))
    {
        DestroyBiomeList(self, other, ResourcePlanetsCold);
        DestroyBiomeList(self, other, ResourcePlanetsHot);
    }
    Var(self, fadeOK) = ScriptValue::Real(1);
    if (!Paused(self) && Above(Real(Var(self, hull)), 0)) GiveFirstTimeWarnings(self, other);
    if (Above(Real(Global(threat)), 0)) Global(hostile) = ScriptValue::Real(1);
    if (!Paused(self))
    {
        DeactivateKinds(self, other, kFirstPassKinds);
        WakeJunkNearSun(self, other);
        WakeRegionAroundView(self, other);
    }
    Set(self, alarm, 240, 4);
}

void qbl_Object_oController_Alarm_5(CInstance* self, CInstance* other)
{
    if (!Paused(self))
    {
        DeactivateKinds(self, other, kSecondPassKinds);
        WakeAsteroidBelt(self, other);
        WakeRegionAroundView(self, other);
    }
    Set(self, alarm, 240, 5);
}

void qbl_Object_oController_Alarm_6(CInstance* self, CInstance*)
{
    ClosePulseWindow(self, 6, canpulsefuel);
}

void qbl_Object_oController_Alarm_7(CInstance* self, CInstance*)
{
    ClosePulseWindow(self, 7, canpulseoxygen);
}

void qbl_Object_oController_Alarm_8(CInstance* self, CInstance* other)
{
    if (LanderExists(self, other) && Equals(Real(GetOf(res::oLander, landed)), 0))
        StartNextSong(self, other);
    else
        Set(self, alarm, 20, 8);
}

void qbl_Object_oController_Alarm_9(CInstance* self, CInstance* other)
{
    if (Int(Get(self, room)) == res::gameZ && Above(Real(Var(self, Zdialog)), 0))
    {
        switch (Int(Var(self, Zdialog)))
        {
        case 3:
            Run(res::dialogZ3, self, other);
            Var(self, Zdialog) = ScriptValue::Real(0);
            break;
        case 2:
            Run(res::dialogZ2, self, other);
            Var(self, Zdialog) = ScriptValue::Real(3);
            break;
        case 1:
            Run(res::dialogZ1, self, other);
            Var(self, Zdialog) = ScriptValue::Real(2);
            break;
        default:
            break;
        }
    }
    Set(self, alarm, 400, 9);
}

void qbl_Object_oController_Alarm_10(CInstance* self, CInstance* other)
{
    StartNextSong(self, other);
}

void qbl_Object_oController_Alarm_11(CInstance* self, CInstance* other)
{
    if (Equals(Real(Call(audio_system, self, other)), 1))
        StopIfPlaying(self, other, audio_is_playing, audio_stop_sound);
    else
        StopIfPlaying(self, other, sound_isplaying, sound_stop);
    Call(room_goto, self, other, res::Ending);
}
