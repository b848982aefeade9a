#pragma once
// The two effect particle systems (effect_create_below, effect_create_above).

// Removes every particle of both systems; no effect system exists yet.
void Effects_ClearAll();
