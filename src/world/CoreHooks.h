// The world's hooks into core: instances as script objects and the walks over
// them, the place an error report names, and the lookups of objects,
// timelines and rooms by name. Installed once at start-up.
#pragma once

void World_InstallCoreHooks();
