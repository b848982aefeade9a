#include "game/lander/LanderHarvest.h"

#include "core/ScriptArray.h"
#include "game/lander/LanderShared.h"

namespace
{
const GameVar oxygen = InstanceVar("oxygen");
const GameVar fuel = InstanceVar("fuel");
const GameVar hull = InstanceVar("hull");
const GameVar maxoxygen = InstanceVar("maxoxygen");
const GameVar maxfuel = InstanceVar("maxfuel");
const GameVar maxhull = InstanceVar("maxhull");
const GameVar canpulseoxygen = InstanceVar("canpulseoxygen");
const GameVar canpulsefuel = InstanceVar("canpulsefuel");
const GameVar o2alpha = InstanceVar("o2alpha");
const GameVar fuelalpha = InstanceVar("fuelalpha");
const GameVar resource = InstanceVar("resource");
const GameVar quantity = InstanceVar("quantity");
const GameVar harvested = InstanceVar("harvested");
const GameVar gather = InstanceVar("gather");
const GameVar scorealpha = InstanceVar("scorealpha");
const GameVar alienstinger = InstanceVar("alienstinger");
const GameVar fadeout = InstanceVar("fadeout");
const GameVar res_humans = InstanceVar("res_humans");
const GameVar points = GlobalVar("points");
const GameVar resources = GlobalVar("resources");
const GameVar humans = GlobalVar("humans");
const GameVar threat = GlobalVar("threat");
const GameVar items = GlobalVar("items");
// The controller's flag of each resource kind 1 to 12, in kind order.
const GameVar kKindFlags[] = {
    InstanceVar("res_conifer"),    InstanceVar("res_desert"), InstanceVar("res_forest"),
    InstanceVar("res_glacial"),    InstanceVar("res_bog"),    InstanceVar("res_volcanic"),
    InstanceVar("res_tropical"),   InstanceVar("res_bush"),   InstanceVar("res_grassland"),
    InstanceVar("res_rainforest"), InstanceVar("res_ocean"),  InstanceVar("res_fungus"),
};
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& idVar = BuiltInVar("id");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
const VariableNameRecord& alarm = BuiltInVar("alarm");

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
    {oxygen, maxoxygen, 2, canpulseoxygen},
    {fuel, maxfuel, 1, canpulsefuel},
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
    {canpulsefuel, fuel, maxfuel, fuelalpha, 6},
    {canpulseoxygen, oxygen, maxoxygen, o2alpha, 7},
};

bool Exists(CInstance* self, int target)
{
    return Truth(Call(instance_exists, self, self, target));
}

void AddPoints(double amount)
{
    Global(points) = ScriptValue::Real(Real(Global(points)) + amount);
    PutOf(res::oController, scorealpha, 1);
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
        Call(instance_create, self, self, Get(self, xVar), Get(self, yVar), res::oGatherRing);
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
    const UnitValue ring =
        Call(instance_create, self, self, Get(planet, xVar), Get(planet, yVar), res::oPlanetRing);
    if (!RealEq(alpha, 1)) SetOf(Int(ring), image_alpha, UnitValue(alpha));
}

void FileItem(CInstance* self, int kind)
{
    const UnitValue text(Global(items)[(kind - 1) * ARRAY_ROW_WIDTH]);
    Run(res::ItemPickup, self, self, text);
}

// The atmosphere art of the planet fades away.
void FadeAtmosphere(CInstance* self, CInstance* planet)
{
    CInstance* other = self;
    const UnitValue planetId = Get(planet, idVar);
    WithInstances(self, other, res::oAtmoArt,
                  [&]
                  {
                      if (RealLt(Real(Call(distance_to_object, self, other, planetId)), kAtmosphereRange))
                          Put(self, fadeout, 1);
                  });
}

// The flight's threat count rises; the first exhausted planet of a calm
// flight arms the aliens' sting.
void RaiseThreat(CInstance* self)
{
    if (RealEq(Real(Global(threat)), 0)) PutOf(res::oController, alienstinger, 1);
    Raise(threat);
    Run(res::CheckAliens, self, self);
}

void EndGathering(CInstance* self)
{
    CInstance* other = self;
    WithInstances(self, other, res::oGathering, [&] { Call(instance_destroy, self, other); });
}

void HalfWayOnPlanet(CInstance* self, CInstance* planet)
{
    const int kind = KindOf(Num(self, gather));
    if (kind != 0)
    {
        Run(res::PlayVariants, self, self, kAcquiredChimes[0], kAcquiredChimes[1], kAcquiredChimes[2]);
        PlanetRing(self, planet, 1);
        Run(res::DialogFirstResourcePart, self, self);
        FileItem(self, kind);
        PutOf(res::oController, kKindFlags[kind - 1], 1);
        Raise(resources);
        AddPoints(kHalfWayPoints);
    }
    Put(planet, harvested, 1);
}

void HalfWayOnLand(CInstance* self, CInstance* planet)
{
    Run(res::PlayVariants, self, self, kAcquiredChimes[0], kAcquiredChimes[1], kAcquiredChimes[2]);
    Run(res::DialogFirstResourcePart, self, self);
    const int kind = KindOf(Num(self, gather));
    if (kind != 0)
    {
        FileItem(self, kind);
        PutOf(res::oController, kKindFlags[kind - 1], 1);
    }
    Put(planet, harvested, 1);
    PlanetRing(self, planet, kFaintRing);
    AddPoints(kHalfWayPoints);
    Raise(resources);
}

void RescueColony(CInstance* self, CInstance* planet)
{
    Run(res::PlayVariants, self, self, kAcquiredChimes[0], kAcquiredChimes[1], kAcquiredChimes[2]);
    PlanetRing(self, planet, kFaintRing);
    Run(res::DialogFirstRescueAll, self, self);
    PutOf(res::oController, res_humans, 1);
    Raise(humans);
    // Only the first colony puts the survivors into the inventory.
    if (RealEq(Real(Global(humans)), 1)) FileItem(self, kColony);
    AddPoints(kColonyPoints);
}

void ExhaustedOnPlanet(CInstance* self, CInstance* planet)
{
    const double code = Num(self, gather);
    if (!RealEq(code, kColony)) Run(res::Play, self, self, res::resource_acquired_full);
    if (KindOf(code) != 0)
    {
        Run(res::DialogFirstResourceAll, self, self);
        RaiseThreat(self);
    }
    if (RealEq(code, kColony)) RescueColony(self, planet);
    if (RealLt(code, kColony)) FadeAtmosphere(self, planet);
    Put(planet, resource, 0);
    AddPoints(kExhaustedPoints);
    EndGathering(self);
}

void ExhaustedOnLand(CInstance* self, CInstance* planet)
{
    Run(res::DialogFirstResourceAll, self, self);
    Run(res::Play, self, self, res::resource_acquired_full);
    const int kind = KindOf(Num(self, gather));
    if (kind != 0) PutOf(res::oController, kKindFlags[kind - 1], 2);
    FadeAtmosphere(self, planet);
    AddPoints(kExhaustedPoints);
    Put(planet, resource, 0);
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
    if (RealLt(NumOf(res::oController, hull), NumOf(res::oController, maxhull)) &&
        RealGt(Num(planet, hull), 0))
    {
        Transfer(self, planet, hull, kHullRepair);
        if (RealGt(NumOf(res::oController, hull), kHullCeiling)) PutOf(res::oController, hull, kHullCeiling);
    }
    if (!onPlanet) return;
    for (const TankFlash& tank : kTankFlashes)
    {
        if (!RealEq(Num(self, tank.pulseFlag), 1) ||
            !RealGe(NumOf(res::oController, tank.stock), NumOf(res::oController, tank.maximum)))
            continue;
        PutOf(res::oController, tank.flash, kTankFlashAlpha);
        if (RealEq(Real(GetOf(res::oController, alarm, tank.alarmIndex)), -1))
            SetOf(res::oController, alarm, UnitValue(kTankFlashSteps), tank.alarmIndex);
    }
}

void Lander_GatherResource(CInstance* self, CInstance* planet, LandingGround ground)
{
    if (RealGt(Num(planet, resource), 0) && !Exists(self, res::oGathering))
    {
        Var(self, gather) = Var(planet, resource);
        Call(instance_create, self, self, Get(planet, xVar), Get(planet, yVar), res::oGathering);
    }
    // Half-way and exhausted are reached only in a step that took a share.
    if (!Exists(self, res::oGathering) || !RealGe(Num(planet, quantity), kGatherPerStep)) return;
    Put(planet, quantity, Num(planet, quantity) - kGatherPerStep);
    const bool onPlanet = ground == LandingGround::Planet;
    if (RealLe(Num(planet, quantity), kHalfWayQuantity) && RealEq(Num(planet, harvested), 0))
        onPlanet ? HalfWayOnPlanet(self, planet) : HalfWayOnLand(self, planet);
    if (RealLe(Num(planet, quantity), 0))
        onPlanet ? ExhaustedOnPlanet(self, planet) : ExhaustedOnLand(self, planet);
}
