#pragma once
// The skeleton rows of the "Graphic.." family. Skeleton states and their
// drawing come with skeleton sprites; until then no instance has a state,
// so every row answers as it does without one: -1, or 0 and an empty text
// where that is the no-state answer, and the list rows report a sprite that
// is not a skeleton sprite.

// Registers the skeleton rows, in the family's order.
void InitFunctions_Skeletons();
