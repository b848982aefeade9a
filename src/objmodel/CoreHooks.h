// The object model's hooks into core: objects convert and print through
// their primitive values, and extensibility is read along the prototype
// chain. Installed once at start-up.
#pragma once

void ObjModel_InstallCoreHooks();
