#include "game/lander/LanderHarvest.h"

// Stands in for the stock transfer of harvesting, which comes with its issue.
void Lander_TakeStocks(CInstance*, CInstance*) {}

// Stands in for the resource gathering of harvesting, which comes with its issue.
void Lander_GatherResource(CInstance*, CInstance*) {}
