// The world's answers to the folders below it, which must not name it: the
// run room's size and speed, the points of a path, the place a shader's
// error is reported from, and the events that the network poll and a
// skeleton's animation perform on instances. Installed once at start-up.
#pragma once

void World_InstallLowerHooks();
