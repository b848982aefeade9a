// The platform services' hook into core: the platform constants of the
// constant table. Installed once at start-up.
#pragma once

void Services_InstallCoreHooks();
