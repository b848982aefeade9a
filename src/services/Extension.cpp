#include "services/Extension.h"

#include "core/BuiltInFunction.h"

// No extension package is loaded yet, so no name resolves to an extension function.
int Extension_FindFunction(const char*) { return -1; }

void Extension_InstallFunctionLookup() { Function_SetExtensionLookup(Extension_FindFunction); }

// No extension package is loaded, so there is nothing to finalise.
bool Extension_Finalise() { return true; }
