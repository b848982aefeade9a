// What the folders below the runner reach above themselves: each subsystem's
// hooks into core, the runner's own hooks into core, the world's room changes
// and the waiting program, and the standard rows of the built-in variable
// table. InitSubsystems installs them at start-up; every test and benchmark
// program installs them as it starts, since code of any folder reaches up.
#pragma once

void Runner_InstallHooks();
