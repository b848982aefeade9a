#pragma once
// Frame statistics the overlay keeps for every presented frame.

struct FrameStatistics
{
    // 1000000 divided by the last frame's duration in microseconds (fps_real).
    float lastFrameRate = 0.0f;
};
extern FrameStatistics g_FrameStats;
