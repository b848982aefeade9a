#pragma once
// Art that fades to grey once its planet's ecosystem is gathered: full colour
// at first, a check two seconds after it appears and then every 3 steps,
// one grey level per check down to 110.

#include "game/GameUnit.h"

// Whether a greying layer also takes the gathered state as its own, so that
// the features it placed (which watch it) grey in turn.
enum class GatheredState
{
    Watched,
    PassedOn,
};

void Greying_Start(CInstance* self);
// Alarm 1 of a greying layer.
void Greying_Check(CInstance* self, CInstance* other, GatheredState state);
