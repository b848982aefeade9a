#include "world/PendingInstances.h"

PointerList<CInstance> g_ObjectChangeList;
PointerList<CInstance> g_ActivationList;
