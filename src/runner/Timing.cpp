#include "runner/Timing.h"

#include "core/RunnerOptions.h"
#include "platform/Clock.h"
#include "runner/MessagePump.h"

TimingContext g_Timing;

void Timing_Init()
{
    g_Timing.start = Platform_ClockMicroseconds();
}

int64_t Timing_GetTime()
{
    return Platform_ClockMicroseconds() - g_Timing.start;
}

void Timing_Sleep(int64_t us)
{
    if (us <= 0) return;
    if (us >= kTimingMaxSleep) us = kTimingMaxSleep;
    int64_t start = Timing_GetTime();
    int64_t end = start + us;

    int64_t ms = (us - int64_t(g_RunnerOptions.sleepMargin) * 1000) / 1000;
    if (ms > 0) Platform_SleepMicroseconds(ms * 1000);

    // The last margin is spun so the frame starts close to its due time; a
    // clock that runs backwards ends the wait at once.
    for (;;)
    {
        ProcessMessages();
        int64_t now = Timing_GetTime();
        if (now >= end || now < start) return;
        if (Platform_ClockIsFake())
        {
            // Spinning on a clock that only moves when slept on would never end.
            Platform_SleepMicroseconds(end - now);
            return;
        }
    }
}

void Timing_SleepMicroseconds(int64_t us)
{
    Timing_Sleep(us);
}
