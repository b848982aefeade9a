// The physics' answers to what the world asks of it (world/PhysicsHooks.h):
// the rooms' physics worlds and the instances' bodies. Installed once at
// start-up.
#pragma once

void Physics_InstallWorldHooks();
