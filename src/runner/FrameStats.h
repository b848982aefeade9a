#pragma once

#include <cstdint>
// Frame statistics the overlay keeps for every presented frame.

struct FrameStatistics
{
    // 1000000 divided by the last frame's duration in microseconds (fps_real).
    float lastFrameRate = 0.0f;
};
extern FrameStatistics g_FrameStats;

// A frame's scene (begin to present) took that many microseconds.
void FrameStats_EndFrame(int64_t frameMicroseconds);
