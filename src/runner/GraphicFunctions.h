#pragma once
// The "Graphic.." family of built-in functions: display, window, colour,
// primitive, texture, text, sprite, background, tile, surface, skeleton and
// vector-sprite settings, registered in the family's fixed order. Compiled
// game code calls built-ins by index, so no row ever moves.

// Registers the family's 286 rows.
void InitFunctions_Graphic();
