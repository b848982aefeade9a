// What core reaches above itself, installed once at process start (and by
// every test program): each subsystem's hooks into core, and the standard
// rows of the built-in variable table.
#pragma once

void Runner_InstallCoreHooks();
