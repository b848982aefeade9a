#pragma once
// Frame statistics: the frame rate of every frame drawn, and the minimum,
// maximum and average that the shutdown logs.

#include <cstdint>

// Frames before this many are not taken into the minimum, maximum and average.
constexpr int32_t kFramesBeforeStatistics = 100;

struct FrameStatistics
{
    // 1000000 divided by the last frame's duration in microseconds (fps_real),
    // measured by the main loop from the scene's begin to its present.
    float lastFrameRate = 0.0f;
    int32_t shownRate = 0; // the whole rate of the last frame the overlay counted
    int32_t framesCounted = 0;
    int32_t minimumRate = INT32_MAX;
    int32_t maximumRate = INT32_MIN;
    int32_t averageRate = 30;
    // The frames before the statistics start, kept so that a run too short to
    // reach them still logs the rates it measured.
    int32_t warmUpMinimumRate = INT32_MAX;
    int32_t warmUpMaximumRate = INT32_MIN;
    int64_t warmUpRateTotal = 0;
};
extern FrameStatistics g_FrameStats;

// Back to the values of process start (tests).
void FrameStats_Reset();
// A frame's scene (begin to present) took that many microseconds.
void FrameStats_EndFrame(int64_t frameMicroseconds);
// The overlay's count of a frame of that many microseconds; answers its whole frame rate.
int32_t FrameStats_CountFrame(int64_t frameMicroseconds);
// The minimum, maximum and average on the runner log: of the frames past the
// first 101 when there are any, else of the frames there were, else 0.
void FPS_PrintStats();
