// The object model's hooks into core: objects convert and print through
// their primitive values, extensibility is read along the prototype chain,
// and new instances get their accessor properties. Installed once at start-up.
#pragma once

void ObjModel_InstallCoreHooks();
