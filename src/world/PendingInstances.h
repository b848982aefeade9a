#pragma once
// Instances waiting for a change to be applied after the current stage.

#include "core/PointerList.h"

class CInstance;

// Instances whose object changed during the current stage.
extern PointerList<CInstance> g_ObjectChangeList;
// Instances whose deactivated flag changed.
extern PointerList<CInstance> g_ActivationList;
