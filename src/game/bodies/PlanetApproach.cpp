#include "game/bodies/PlanetBody.h"
#include "game/lander/Numbers.h"

namespace
{
constexpr double kPlanetApproach = 300;
constexpr double kAlienPlanet = -2;
constexpr double kReaverPlanet = -3;
constexpr double kColony = 13;
// The scan readout: its top and the leading of its four lines, in display
// units (times the display multiplier).
constexpr double kScanTop = 114;
constexpr double kScanLeading[] = {25, 50, 75, 100};
// Steps until the readout starts typing, and until the rings start fading
// and the indicator sound may come again.
constexpr double kScanTypeSteps = 20.0;
constexpr double kScanRingFadeSteps = 60.0;
constexpr double kApproachSoundRearmSteps = 60.0;
// The rings' size as a share of the planet's scale.
constexpr double kScanRingShare = 0.75;
// Steps between approach checks while the lander is far (plus a coin).
constexpr double kApproachCheckSteps = 20;
// The four copies of the ring sprite, mirrored into the quadrants.
const double kRingQuadrants[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

bool Exists(CInstance* self, CInstance* other, int target)
{
    return Truth(Call(fn::instance_exists, self, other, target));
}

CInstance* Create(CInstance* self, CInstance* other, int object)
{
    const UnitValue made =
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), object);
    return Instance_FindById(Int(made));
}

bool Scanned(double code, PlanetBodyKind kind)
{
    return RealGe(code, 0) || RealEq(code, kAlienPlanet) ||
           (kind == PlanetBodyKind::Solid && RealEq(code, kReaverPlanet));
}

void OpenScan(CInstance* self, CInstance* other)
{
    CInstance* scan = Create(self, other, res::oScan);
    const double r = Real(Global(global::rmult));
    Put(scan, var::ypos, r * kScanTop);
    Put(scan, var::leading1, r * kScanLeading[0]);
    Put(scan, var::leading2, r * kScanLeading[1]);
    Put(scan, var::leading3, r * kScanLeading[2]);
    Put(scan, var::leading4, r * kScanLeading[3]);
    Var(scan, var::planetscale) = Var(self, var::planetscale);
    Var(scan, var::restring) = UnitValue("---");
    Set(scan, builtin::alarm, 1.0, 0);
    Set(scan, builtin::alarm, kScanTypeSteps, 1);
    Var(scan, var::planet) = Get(self, builtin::id);
}

void ThrowRings(CInstance* self, CInstance* other)
{
    for (const auto& quadrant : kRingQuadrants)
    {
        CInstance* ring = Create(self, other, res::oScanRing2);
        Set(ring, builtin::alarm, 1.0, 1);
        Set(ring, builtin::alarm, kScanRingFadeSteps, 2);
        Put(ring, var::fadeflag, 0);
        Put(ring, var::vis, 1);
        Put(ring, var::flicker, 1);
        Set(ring, builtin::image_xscale, quadrant[0] * Num(self, var::planetscale) * kScanRingShare);
        Set(ring, builtin::image_yscale, quadrant[1] * Num(self, var::planetscale) * kScanRingShare);
        Set(ring, builtin::image_angle, Get(ring, builtin::direction));
    }
}

void Announce(CInstance* self, CInstance* other)
{
    if (RealEq(Num(self, var::cansound), 1))
    {
        Run(res::Play, self, other, res::indicator_ring);
        Set(self, builtin::alarm, kApproachSoundRearmSteps, 11);
        Put(self, var::cansound, 0);
    }
    if (RealGt(Num(self, var::resource), 0) && RealEq(Num(self, var::scansound2), 1))
    {
        Run(res::Play, self, other, res::resource_scan);
        Put(self, var::scansound2, 0);
    }
    OpenScan(self, other);
    ThrowRings(self, other);
}

// A first-meeting dialog: shown once while the controller's flag is 1.
void Introduce(CInstance* self, CInstance* other, GameVar flag, int dialog)
{
    if (!RealEq(NumOf(res::oController, flag), 1)) return;
    Create(self, other, dialog);
    PutOf(res::oController, flag, 0);
}

} // namespace

void Planet_Approach(CInstance* self, CInstance* other, PlanetBodyKind kind)
{
    if (!Exists(self, other, res::oLander)) return;
    if (!RealLt(Num(self, var::landdist), kPlanetApproach) || Exists(self, other, res::oScan))
    {
        Set(self, builtin::alarm, kApproachCheckSteps + Real(Call(fn::irandom, self, other, 1)), 0);
        return;
    }
    const bool solid = kind == PlanetBodyKind::Solid;
    if (Scanned(Num(self, var::resource), kind)) Announce(self, other);
    // Water worlds ask for resource 1, which none of them carries.
    const double terraformingKind = solid ? 3 : 1;
    if (Int(Get(self, builtin::room)) == res::gameA && RealEq(Num(self, var::resource), terraformingKind))
        Introduce(self, other, var::tutdialog5, res::oIntroDialog_Terraforming);
    if (RealEq(Num(self, var::resource), kAlienPlanet))
    {
        Introduce(self, other, var::tutdialog6, res::oIntroDialog_Aliens);
        if (solid && RealEq(NumOf(res::oController, var::alienstinger), 1))
        {
            Run(res::PlayUI, self, other, res::aliens_hostile);
            PutOf(res::oController, var::alienstinger, 0);
        }
    }
    if (!solid) return;
    if (RealEq(Num(self, var::resource), kReaverPlanet))
        Introduce(self, other, var::tutdialogReavers, res::oIntroDialog_Reavers);
    if (RealEq(Num(self, var::resource), kColony)) Run(res::DialogFirstRescue, self, other);
}
