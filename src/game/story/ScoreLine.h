#pragma once
// What the sixteen lines of the final score share: a typed text (half a
// character a step) at the line's yy, drawn in the controller's label or
// amount column. Amounts are left-aligned at their column, as all text of
// the room.

#include "game/GameUnit.h"

enum class ScoreColumn
{
    Label,
    Amount
};

// Create: the line's text; a number becomes its text as `string` writes it.
void StartScoreLine(CInstance* self, CInstance* other, const ScriptValue& text);
void ScoreLineStep(CInstance* self, CInstance* other);
void ScoreLineDraw(CInstance* self, CInstance* other, ScoreColumn column);
