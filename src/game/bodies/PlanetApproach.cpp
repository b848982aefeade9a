#include "game/bodies/PlanetBody.h"
#include "game/lander/Numbers.h"

namespace
{
const GameVar landdist = InstanceVar("landdist");
const GameVar resource = InstanceVar("resource");
const GameVar cansound = InstanceVar("cansound");
const GameVar scansound2 = InstanceVar("scansound2");
const GameVar planetscale = InstanceVar("planetscale");
const GameVar planet = InstanceVar("planet");
const GameVar ypos = InstanceVar("ypos");
const GameVar leading1 = InstanceVar("leading1");
const GameVar leading2 = InstanceVar("leading2");
const GameVar leading3 = InstanceVar("leading3");
const GameVar leading4 = InstanceVar("leading4");
const GameVar restring = InstanceVar("restring");
const GameVar fadeflag = InstanceVar("fadeflag");
const GameVar vis = InstanceVar("vis");
const GameVar flicker = InstanceVar("flicker");
const GameVar tutdialog5 = InstanceVar("tutdialog5");
const GameVar tutdialog6 = InstanceVar("tutdialog6");
const GameVar tutdialogReavers = InstanceVar("tutdialogReavers");
const GameVar alienstinger = InstanceVar("alienstinger");
const GameVar rmult = GlobalVar("rmult");
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& idVar = BuiltInVar("id");
const VariableNameRecord& room = BuiltInVar("room");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");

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
    return Truth(Call(instance_exists, self, other, target));
}

CInstance* Create(CInstance* self, CInstance* other, int object)
{
    const UnitValue made = Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), object);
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
    const double r = Real(Global(rmult));
    Put(scan, ypos, r * kScanTop);
    Put(scan, leading1, r * kScanLeading[0]);
    Put(scan, leading2, r * kScanLeading[1]);
    Put(scan, leading3, r * kScanLeading[2]);
    Put(scan, leading4, r * kScanLeading[3]);
    Var(scan, planetscale) = Var(self, planetscale);
    Var(scan, restring) = UnitValue("---");
    Set(scan, alarm, 1.0, 0);
    Set(scan, alarm, kScanTypeSteps, 1);
    Var(scan, planet) = Get(self, idVar);
}

void ThrowRings(CInstance* self, CInstance* other)
{
    for (const auto& quadrant : kRingQuadrants)
    {
        CInstance* ring = Create(self, other, res::oScanRing2);
        Set(ring, alarm, 1.0, 1);
        Set(ring, alarm, kScanRingFadeSteps, 2);
        Put(ring, fadeflag, 0);
        Put(ring, vis, 1);
        Put(ring, flicker, 1);
        Set(ring, image_xscale, quadrant[0] * Num(self, planetscale) * kScanRingShare);
        Set(ring, image_yscale, quadrant[1] * Num(self, planetscale) * kScanRingShare);
        Set(ring, image_angle, Get(ring, direction));
    }
}

void Announce(CInstance* self, CInstance* other)
{
    if (RealEq(Num(self, cansound), 1))
    {
        Run(res::Play, self, other, res::indicator_ring);
        Set(self, alarm, kApproachSoundRearmSteps, 11);
        Put(self, cansound, 0);
    }
    if (RealGt(Num(self, resource), 0) && RealEq(Num(self, scansound2), 1))
    {
        Run(res::Play, self, other, res::resource_scan);
        Put(self, scansound2, 0);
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
    if (!RealLt(Num(self, landdist), kPlanetApproach) || Exists(self, other, res::oScan))
    {
        Set(self, alarm, kApproachCheckSteps + Real(Call(irandom, self, other, 1)), 0);
        return;
    }
    const bool solid = kind == PlanetBodyKind::Solid;
    if (Scanned(Num(self, resource), kind)) Announce(self, other);
    // Water worlds ask for resource 1, which none of them carries.
    const double terraformingKind = solid ? 3 : 1;
    if (Int(Get(self, room)) == res::gameA && RealEq(Num(self, resource), terraformingKind))
        Introduce(self, other, tutdialog5, res::oIntroDialog_Terraforming);
    if (RealEq(Num(self, resource), kAlienPlanet))
    {
        Introduce(self, other, tutdialog6, res::oIntroDialog_Aliens);
        if (solid && RealEq(NumOf(res::oController, alienstinger), 1))
        {
            Run(res::PlayUI, self, other, res::aliens_hostile);
            PutOf(res::oController, alienstinger, 0);
        }
    }
    if (!solid) return;
    if (RealEq(Num(self, resource), kReaverPlanet))
        Introduce(self, other, tutdialogReavers, res::oIntroDialog_Reavers);
    if (RealEq(Num(self, resource), kColony)) Run(res::DialogFirstRescue, self, other);
}
