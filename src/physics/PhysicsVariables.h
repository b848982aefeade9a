// The phy_* rows of the built-in variable table, between the instance rows
// and display_aa.
#pragma once

#include "core/BuiltInVariableRows.h"

extern const BuiltInRowTable g_PhysicsRows;
