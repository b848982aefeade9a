#pragma once
// The typewriter both text boxes share: they show element `line` of
// global.str_, read afresh each step and draw, one character more every
// second step with a typing tick, up to the whole text.

#include "game/GameUnit.h"

// Create: the box shows element 0 from its first character.
void StartTyping(CInstance* self);
// Step: one half character more while the text is not whole; the tick
// restarts whenever the counter reaches an even whole number.
void TypeOneStep(CInstance* self, CInstance* other);
// The typed part of the text: its first chr_ characters.
UnitValue TypedPart(CInstance* self, CInstance* other);
