#pragma once
// The standard registration of the built-in variables: the per-instance rows
// first (x is id 0), then the global rows, which end with the platform rows.
// The order is fixed: compiled code resolves the names to ids once, at the
// link step. Each family's rows sit in the folder that has what they read;
// this list adds them in order.

#include "core/BuiltInVariableRows.h"

// Makes Variable_BuiltIn_Init register the standard rows: at start-up, and
// again after a test chose others.
void Variable_BuiltIn_UseStandardRegistrations();

// The runner's rows.
// Game identity and folders (GameVariables.cpp).
extern const BuiltInRowTable g_GameRows;
// Mouse and keyboard (InputVariables.cpp).
extern const BuiltInRowTable g_InputRows;
// Frame rate, clock and date (TimeVariables.cpp).
extern const BuiltInRowTable g_TimeRows;
// delta_time, among the instance rows (TimeVariables.cpp).
extern const BuiltInRowTable g_DeltaTimeRows;
