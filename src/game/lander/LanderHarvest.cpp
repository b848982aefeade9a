#include "game/lander/LanderHarvest.h"

#include "core/ScriptArray.h"
#include "game/lander/LanderShared.h"

namespace
{
// The controller's flag of each resource kind 1 to 12, in kind order.
const GameVar kKindFlags[] = {
    var::res_conifer,   var::res_desert,     var::res_forest,   var::res_glacial,
    var::res_bog,       var::res_volcanic,   var::res_tropical, var::res_bush,
    var::res_grassland, var::res_rainforest, var::res_ocean,    var::res_fungus,
};

constexpr int kColony = 13;

// Points paid for half a planet's resource gathered, for a rescued colony and
// for a planet gathered out.
constexpr double kHalfWayPoints = 5000;
constexpr double kColonyPoints = 3500;
constexpr double kExhaustedPoints = 1500;
// The marker ring's opacity for a resource taken on land or a colony.
constexpr double kFaintRing = 0.75;
// Atmospheres within this distance (pixels) of an exhausted planet fade.
constexpr double kAtmosphereRange = 50;
// Hull a planet repairs per step, and the hull's ceiling.
constexpr double kHullRepair = 0.5;
constexpr double kHullCeiling = 250;
// A full tank's flash: its opacity and the steps until the next may start.
constexpr double kTankFlashAlpha = 0.75;
constexpr double kTankFlashSteps = 10;
// Resource gathered per step, and the quantity left at which the half-way
// payout comes.
constexpr double kGatherPerStep = 0.25;
constexpr double kHalfWayQuantity = 50;
const int kAcquiredChimes[] = {res::resource_acquired_a, res::resource_acquired_b, res::resource_acquired_c};

// A tank the planet fills: what it gains per step and the lander flag that
// starts its full flash. A planet tops it up while it is at most full (so it
// can pass its maximum by one transfer); a water world's land only while one
// whole transfer still fits.
struct TankTransfer
{
    GameVar stock;
    GameVar maximum;
    double amount;
    GameVar pulseFlag;
};
const TankTransfer kTankTransfers[] = {
    {var::oxygen, var::maxoxygen, 2, var::canpulseoxygen},
    {var::fuel, var::maxfuel, 1, var::canpulsefuel},
};

// A full tank's flash on the HUD and the controller alarm that ends it.
struct TankFlash
{
    GameVar pulseFlag;
    GameVar stock;
    GameVar maximum;
    GameVar flash;
    int alarmIndex;
};
const TankFlash kTankFlashes[] = {
    {var::canpulsefuel, var::fuel, var::maxfuel, var::fuelalpha, 6},
    {var::canpulseoxygen, var::oxygen, var::maxoxygen, var::o2alpha, 7},
};

bool Exists(CInstance* self, int target)
{
    return Truth(Call(fn::instance_exists, self, self, target));
}

void AddPoints(double amount)
{
    Global(global::points) = ScriptValue::Real(Real(Global(global::points)) + amount);
    PutOf(res::oController, var::scorealpha, 1);
}

void Raise(GameVar counter)
{
    Global(counter) = ScriptValue::Real(Real(Global(counter)) + 1);
}

// A kind of the terraforming resources (1 to 12), or 0.
int KindOf(double code)
{
    for (int kind = 1; kind <= 12; ++kind)
        if (RealEq(code, kind)) return kind;
    return 0;
}

// The pulse onto the lander while a stock flows in; one at a time.
void GatherPulse(CInstance* self)
{
    if (!Exists(self, res::oGatherRing))
        Call(fn::instance_create, self, self, Get(self, builtin::x), Get(self, builtin::y), res::oGatherRing);
}

void Transfer(CInstance* self, CInstance* planet, GameVar stock, double amount)
{
    PutOf(res::oController, stock, NumOf(res::oController, stock) + amount);
    Put(planet, stock, Num(planet, stock) - amount);
    GatherPulse(self);
    // A stock smaller than one transfer is paid out whole; none is owed.
    if (RealLt(Num(planet, stock), 0)) Put(planet, stock, 0);
}

void PlanetRing(CInstance* self, CInstance* planet, double alpha)
{
    const UnitValue ring = Call(fn::instance_create, self, self, Get(planet, builtin::x),
                                Get(planet, builtin::y), res::oPlanetRing);
    if (!RealEq(alpha, 1)) SetOf(Int(ring), builtin::image_alpha, UnitValue(alpha));
}

void FileItem(CInstance* self, int kind)
{
    const UnitValue text(Global(global::items)[(kind - 1) * ARRAY_ROW_WIDTH]);
    Run(res::ItemPickup, self, self, text);
}

// The atmosphere art of the planet fades away.
void FadeAtmosphere(CInstance* self, CInstance* planet)
{
    CInstance* other = self;
    const UnitValue planetId = Get(planet, builtin::id);
    WithInstances(self, other, res::oAtmoArt,
                  [&]
                  {
                      if (RealLt(Real(Call(fn::distance_to_object, self, other, planetId)), kAtmosphereRange))
                          Put(self, var::fadeout, 1);
                  });
}

// The flight's threat count rises; the first exhausted planet of a calm
// flight arms the aliens' sting.
void RaiseThreat(CInstance* self)
{
    if (RealEq(Real(Global(global::threat)), 0)) PutOf(res::oController, var::alienstinger, 1);
    Raise(global::threat);
    Run(res::CheckAliens, self, self);
}

void EndGathering(CInstance* self)
{
    CInstance* other = self;
    WithInstances(self, other, res::oGathering, [&] { Call(fn::instance_destroy, self, other); });
}

void HalfWayOnPlanet(CInstance* self, CInstance* planet)
{
    const int kind = KindOf(Num(self, var::gather));
    if (kind != 0)
    {
        Run(res::PlayVariants, self, self, kAcquiredChimes[0], kAcquiredChimes[1], kAcquiredChimes[2]);
        PlanetRing(self, planet, 1);
        Run(res::DialogFirstResourcePart, self, self);
        FileItem(self, kind);
        PutOf(res::oController, kKindFlags[kind - 1], 1);
        Raise(global::resources);
        AddPoints(kHalfWayPoints);
    }
    Put(planet, var::harvested, 1);
}

void HalfWayOnLand(CInstance* self, CInstance* planet)
{
    Run(res::PlayVariants, self, self, kAcquiredChimes[0], kAcquiredChimes[1], kAcquiredChimes[2]);
    Run(res::DialogFirstResourcePart, self, self);
    const int kind = KindOf(Num(self, var::gather));
    if (kind != 0)
    {
        FileItem(self, kind);
        PutOf(res::oController, kKindFlags[kind - 1], 1);
    }
    Put(planet, var::harvested, 1);
    PlanetRing(self, planet, kFaintRing);
    AddPoints(kHalfWayPoints);
    Raise(global::resources);
}

void RescueColony(CInstance* self, CInstance* planet)
{
    Run(res::PlayVariants, self, self, kAcquiredChimes[0], kAcquiredChimes[1], kAcquiredChimes[2]);
    PlanetRing(self, planet, kFaintRing);
    Run(res::DialogFirstRescueAll, self, self);
    PutOf(res::oController, var::res_humans, 1);
    Raise(global::humans);
    // Only the first colony puts the survivors into the inventory.
    if (RealEq(Real(Global(global::humans)), 1)) FileItem(self, kColony);
    AddPoints(kColonyPoints);
}

void ExhaustedOnPlanet(CInstance* self, CInstance* planet)
{
    const double code = Num(self, var::gather);
    if (!RealEq(code, kColony)) Run(res::Play, self, self, res::resource_acquired_full);
    if (KindOf(code) != 0)
    {
        Run(res::DialogFirstResourceAll, self, self);
        RaiseThreat(self);
    }
    if (RealEq(code, kColony)) RescueColony(self, planet);
    if (RealLt(code, kColony)) FadeAtmosphere(self, planet);
    Put(planet, var::resource, 0);
    AddPoints(kExhaustedPoints);
    EndGathering(self);
}

void ExhaustedOnLand(CInstance* self, CInstance* planet)
{
    Run(res::DialogFirstResourceAll, self, self);
    Run(res::Play, self, self, res::resource_acquired_full);
    const int kind = KindOf(Num(self, var::gather));
    if (kind != 0) PutOf(res::oController, kKindFlags[kind - 1], 2);
    FadeAtmosphere(self, planet);
    AddPoints(kExhaustedPoints);
    Put(planet, var::resource, 0);
    RaiseThreat(self);
    EndGathering(self);
}

} // namespace

void Lander_TakeStocks(CInstance* self, CInstance* planet, LandingGround ground)
{
    const bool onPlanet = ground == LandingGround::Planet;
    for (const TankTransfer& tank : kTankTransfers)
    {
        const double margin = onPlanet ? 0 : tank.amount;
        if (!RealLe(NumOf(res::oController, tank.stock), NumOf(res::oController, tank.maximum) - margin) ||
            !RealGt(Num(planet, tank.stock), 0))
            continue;
        Transfer(self, planet, tank.stock, tank.amount);
        if (onPlanet) Put(self, tank.pulseFlag, 1);
    }
    if (RealLt(NumOf(res::oController, var::hull), NumOf(res::oController, var::maxhull)) &&
        RealGt(Num(planet, var::hull), 0))
    {
        Transfer(self, planet, var::hull, kHullRepair);
        if (RealGt(NumOf(res::oController, var::hull), kHullCeiling))
            PutOf(res::oController, var::hull, kHullCeiling);
    }
    if (!onPlanet) return;
    for (const TankFlash& tank : kTankFlashes)
    {
        if (!RealEq(Num(self, tank.pulseFlag), 1) ||
            !RealGe(NumOf(res::oController, tank.stock), NumOf(res::oController, tank.maximum)))
            continue;
        PutOf(res::oController, tank.flash, kTankFlashAlpha);
        if (RealEq(Real(GetOf(res::oController, builtin::alarm, tank.alarmIndex)), -1))
            SetOf(res::oController, builtin::alarm, UnitValue(kTankFlashSteps), tank.alarmIndex);
    }
}

void Lander_GatherResource(CInstance* self, CInstance* planet, LandingGround ground)
{
    if (RealGt(Num(planet, var::resource), 0) && !Exists(self, res::oGathering))
    {
        Var(self, var::gather) = Var(planet, var::resource);
        Call(fn::instance_create, self, self, Get(planet, builtin::x), Get(planet, builtin::y),
             res::oGathering);
    }
    // Half-way and exhausted are reached only in a step that took a share.
    if (!Exists(self, res::oGathering) || !RealGe(Num(planet, var::quantity), kGatherPerStep)) return;
    Put(planet, var::quantity, Num(planet, var::quantity) - kGatherPerStep);
    const bool onPlanet = ground == LandingGround::Planet;
    if (RealLe(Num(planet, var::quantity), kHalfWayQuantity) && RealEq(Num(planet, var::harvested), 0))
        onPlanet ? HalfWayOnPlanet(self, planet) : HalfWayOnLand(self, planet);
    if (RealLe(Num(planet, var::quantity), 0))
        onPlanet ? ExhaustedOnPlanet(self, planet) : ExhaustedOnLand(self, planet);
}
