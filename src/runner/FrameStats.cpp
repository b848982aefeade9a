#include "runner/FrameStats.h"

FrameStatistics g_FrameStats;

void FrameStats_EndFrame(int64_t frameMicroseconds)
{
    // A frame shorter than the clock can tell counts as one microsecond.
    g_FrameStats.lastFrameRate = 1000000.0f / float(frameMicroseconds > 0 ? frameMicroseconds : 1);
}
