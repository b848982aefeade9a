#include "runner/CoreHooks.h"

#include "runner/BuiltInVariables.h"

void Runner_InstallCoreHooks() { Variable_BuiltIn_UseStandardRegistrations(); }
