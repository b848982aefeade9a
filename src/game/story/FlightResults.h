#pragma once
// What a cleared flight earned, read from its results in the globals: the
// achievement tests (the final score shows a bonus row exactly when the
// achievements script adds that bonus), the fuel-efficiency bonus and the
// flight's places at the store.

#include "game/GameUnit.h"

// Each test is an exact count; flights C, X and Z hold more resources and
// colonies than A and B, flight A a single colony.
bool AllResourcesTerraformed();
bool AllWorldsDepleted();
bool AllHumansRescued();
bool NoWorldDepleted();
bool Undamaged();

// round(pool / (fuelcount + 1) / 100) * 100, rounded by the game's round (a
// half goes to the even neighbour): the whole pool when no fuel was used.
double FuelEfficiencyBonus(CInstance* self, CInstance* other, double pool);

// The flight's leaderboard, completion achievement and leaderboard page, by
// global.game taken as a switch takes it (truncated); null for a value
// outside the five flights.
struct FlightStore
{
    const char* leaderboard;
    const char* achievement;
    const char* page;
};
const FlightStore* FlightStoreOf(const ScriptValue& game);
