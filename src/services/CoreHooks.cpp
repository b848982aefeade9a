/*
 * Hands core its callbacks through two hook structs, so that core need not name the services that
 * supply constants and extension functions.
 */
#include "services/CoreHooks.h"

#include "core/BuiltInFunction.h"
#include "core/Constant.h"
#include "services/Extension.h"
#include "services/PlatformConstants.h"

void Services_InstallCoreHooks()
{
    ConstantHooks constants;
    constants.addPlatformConstants = Vesk_RegisterConstants;
    Code_Constant_SetHooks(constants);

    FunctionHooks functions;
    functions.findExtensionFunction = Extension_FindFunction;
    Function_SetHooks(functions);
}
