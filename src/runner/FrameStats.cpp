#include "runner/FrameStats.h"

#include <algorithm>

#include "core/Console.h"

FrameStatistics g_FrameStats;

void FrameStats_Reset()
{
    g_FrameStats = FrameStatistics{};
}

namespace
{

// A frame shorter than the clock can tell counts as one microsecond.
float RateOf(int64_t frameMicroseconds)
{
    return 1000000.0f / float(std::max<int64_t>(frameMicroseconds, 1));
}

} // namespace

void FrameStats_EndFrame(int64_t frameMicroseconds)
{
    g_FrameStats.lastFrameRate = RateOf(frameMicroseconds);
}

int32_t FrameStats_CountFrame(int64_t frameMicroseconds)
{
    FrameStatistics& s = g_FrameStats;
    const auto whole = int32_t(RateOf(frameMicroseconds));
    if (s.framesCounted > kFramesBeforeStatistics)
    {
        s.minimumRate = std::min(s.minimumRate, whole);
        s.maximumRate = std::max(s.maximumRate, whole);
        s.averageRate = (s.averageRate + whole) / 2;
    }
    ++s.framesCounted;
    s.shownRate = whole;
    return whole;
}

void FPS_PrintStats()
{
    const FrameStatistics& s = g_FrameStats;
    g_RunnerLog->Output("---------------------------------------------------------------\n");
    g_RunnerLog->Output("minFPS, maxFPS, avgFPS\n");
    g_RunnerLog->Output("%d, %d, %d\n", s.minimumRate, s.maximumRate, s.averageRate);
    g_RunnerLog->Output("---------------------------------------------------------------\n");
}
