#include "services/Extension.h"

// No extension package is loaded yet, so no name resolves to an extension function.
int Extension_FindFunction(const char*) { return -1; }
