// The in-flight music rotation: the next track of the flight's rotation and
// its length in steps. It plays nothing; the caller plays global.songPlaying.

#include <span>

#include "game/control/GameCompare.h"

namespace
{
// The steps go into global.songTimer whenever the sound goes into global.songPlaying, so a
// replaced track needs its own length here.
struct Track
{
    int sound;
    int steps;
};

constexpr Track kCorona{res::bgmCorona, 10800};
constexpr Track kAlone{res::bgmAlone, 11400};
constexpr Track kGravity{res::bgmGravity, 11280};
constexpr Track kNaiad{res::bgmNaiad, 12780};
constexpr Track kNoEndInSight{res::bgmNoEndInSight, 13320};
constexpr Track kEvaporation{res::bgmEvaporation, 10800};
constexpr Track kSmallestFlame{res::bgmSmallestFlame, 15180};
constexpr Track kMagnetic{res::bgmMagnetic, 11220};
constexpr Track kRemnants{res::bgmRemnants, 33600};
constexpr Track kSpace7{res::bgmSpace7, 15240};
constexpr Track kMech{res::bgmMech, 12120};

constexpr Track kRotationA[] = {kGravity, kNaiad};
constexpr Track kRotationB[] = {kNoEndInSight, kEvaporation};
constexpr Track kRotationC[] = {kSmallestFlame, kMagnetic};
constexpr Track kRotationX[] = {kRemnants,     kSpace7,      kMech,          kGravity, kNaiad,
                                kNoEndInSight, kEvaporation, kSmallestFlame, kMagnetic};
// The one rotation with all eleven tracks; kCorona and kAlone are in no other.
constexpr Track kRotationZ[] = {kCorona, kMech,    kMagnetic, kEvaporation, kSmallestFlame, kNoEndInSight,
                                kNaiad,  kGravity, kAlone,    kSpace7,      kRemnants};

// The rotation of a flight (1 A .. 5 Z); empty for any other value.
std::span<const Track> RotationOf(double flight)
{
    // Index k serves flight k + 1, so the order here is the flight numbering. The spans view the
    // namespace-scope arrays and stay valid after this local list is gone.
    const std::span<const Track> rotations[] = {kRotationA, kRotationB, kRotationC, kRotationX, kRotationZ};
    for (int k = 0; k < 5; ++k)
        if (Equals(flight, k + 1)) return rotations[k];
    return {};
}

void SetSong(const Track& track)
{
    Global(global::songPlaying) = ScriptValue::Real(track.sound);
    Global(global::songTimer) = ScriptValue::Real(track.steps);
}

void NextInRotation(CInstance* self)
{
    const std::span<const Track> rotation = RotationOf(Real(Global(global::game)));
    // Leaves before songTrack moves, so an unknown flight changes neither the song nor the
    // position.
    if (rotation.empty()) return;
    const double position = Real(Var(self, var::songTrack));
    // Positions count from 1. One that matches no track sets no song, yet songTrack still advances
    // below.
    for (size_t k = 0; k < rotation.size(); ++k)
        if (Equals(position, double(k + 1))) SetSong(rotation[k]);
    // Moves on after the pick, ready for the next call. In rotation A, position 2 picks kNaiad,
    // becomes 3, is above the size 2 and wraps to 1.
    Var(self, var::songTrack) += 1.0;
    if (Above(Real(Var(self, var::songTrack)), double(rotation.size())))
        Var(self, var::songTrack) = ScriptValue::Real(1);
}

// The browser build: one track per hand-made flight, no rotation.
void FixedByFlight()
{
    const double flight = Real(Global(global::game));
    const Track fixed[] = {kGravity, kNoEndInSight, kSmallestFlame};
    // These are the first tracks of rotations A, B and C; any other flight leaves songPlaying and
    // songTimer as they were.
    for (int k = 0; k < 3; ++k)
        if (Equals(flight, k + 1)) SetSong(fixed[k]);
}

} // namespace

ScriptValue* qbl_Script_ChooseSong(CInstance* self, CInstance*, ScriptValue& result, int, ScriptValue**)
{
    const double system = Real(Get(self, builtin::os_type));
    if (Equals(system, kOsIos) || Equals(system, kOsAndroid) || Equals(Real(Global(global::desktop)), 1))
        NextInRotation(self);
    else
        FixedByFlight();
    return &result;
}
