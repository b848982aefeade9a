#include "world/Action.h"

bool g_ActionRelative = false;
