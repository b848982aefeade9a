// Math.random's generator: a 15-bit linear congruential generator of its
// own, so scripts of the object model neither disturb the game's draws nor
// see a range wider than 0 to 32767.
#pragma once

#include <cstdint>

constexpr int32_t kJsRandomMax = 32767;

struct JsRandomState
{
    uint32_t seed = 1;
};
extern JsRandomState g_JSRandom;

// The next draw, 0 to kJsRandomMax.
int32_t JS_RandomNext(JsRandomState& state);
