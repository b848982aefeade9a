#include "services/Extension.h"

// No extension package is loaded yet, so no name resolves to an extension function.
int Extension_FindFunction(const char*)
{
    return -1;
}

// No extension package is loaded, so there is nothing to finalise.
bool Extension_Finalise()
{
    return true;
}

// No extension package is loaded, so no function index reaches one.
bool Extension_CallByFunctionIndex(int, int, ScriptValue*, ScriptValue&)
{
    return false;
}
