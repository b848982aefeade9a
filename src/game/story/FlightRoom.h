#pragma once
// The room of the flight global.game selects (1 A, 2 B, 3 C, 4 X, 5 Z);
// -1 for any other value, which leads nowhere.

int FlightRoom(double game);
