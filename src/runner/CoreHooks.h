// What core reaches above itself: each subsystem's hooks into core, and the
// standard rows of the built-in variable table. InstallRunnerHooks installs
// them at start-up; every test program installs them as it starts, since
// tests of any folder run core code that reaches up.
#pragma once

void Runner_InstallCoreHooks();
