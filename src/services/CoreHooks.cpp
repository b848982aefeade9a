#include "services/CoreHooks.h"

#include "core/Constant.h"
#include "services/PlatformConstants.h"

void Services_InstallCoreHooks()
{
    ConstantHooks constants;
    constants.addPlatformConstants = Vesk_RegisterConstants;
    Code_Constant_SetHooks(constants);
}
