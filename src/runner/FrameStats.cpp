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
    else
    {
        s.warmUpMinimumRate = std::min(s.warmUpMinimumRate, whole);
        s.warmUpMaximumRate = std::max(s.warmUpMaximumRate, whole);
        s.warmUpRateTotal += whole;
    }
    ++s.framesCounted;
    s.shownRate = whole;
    return whole;
}

namespace
{

struct RateSummary
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t average = 0;
};

// The unset minimum and maximum are no rates: a run that never got past the
// first frames reports those frames, and one without frames reports 0.
RateSummary MeasuredRates(const FrameStatistics& s)
{
    // The statistics take the frames counted while more than the warm-up
    // frames stood before them: from the 102nd frame on.
    const int32_t warmUpFrames = std::min(s.framesCounted, kFramesBeforeStatistics + 1);
    if (s.framesCounted > warmUpFrames) return {s.minimumRate, s.maximumRate, s.averageRate};
    if (warmUpFrames == 0) return {};
    return {s.warmUpMinimumRate, s.warmUpMaximumRate, int32_t(s.warmUpRateTotal / warmUpFrames)};
}

} // namespace

void FPS_PrintStats()
{
    const RateSummary rates = MeasuredRates(g_FrameStats);
    g_RunnerLog->Output("---------------------------------------------------------------\n");
    g_RunnerLog->Output("minFPS, maxFPS, avgFPS\n");
    g_RunnerLog->Output("%d, %d, %d\n", rates.minimum, rates.maximum, rates.average);
    g_RunnerLog->Output("---------------------------------------------------------------\n");
}
