// The platform services' hooks into core: the platform constants of the
// constant table, and the extension functions that the lookup by name finds.
// Installed once at start-up.
#pragma once

void Services_InstallCoreHooks();
