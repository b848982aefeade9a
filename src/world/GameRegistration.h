// Registration of the "Game" family: motion, collisions and queries, paths
// and planning, instances, activation, rooms, game control and the point
// and rectangle tests.
#pragma once

void InitFunctions_Game();
// Number of registrations the family makes.
extern const int g_GameFunctionCount;
