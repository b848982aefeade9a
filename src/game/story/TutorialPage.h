#pragma once
// What the two tutorial pages share: a picture centred on the screen that
// fades in from black, armed by its first input or after 7 steps, and left
// by an input once armed.

#include "game/GameUnit.h"

void PageCreate(CInstance* self, CInstance* other);
void PageArm(CInstance* self);
void PageFade(CInstance* self);
void PageDrawCover(CInstance* self, CInstance* other);
// The go-on input: arms the page, or, once armed, leaves for `room` (a room
// below 0 leads nowhere and the page stays).
void PageAdvance(CInstance* self, CInstance* other, int room);
