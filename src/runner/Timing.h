// The runner's microsecond clock and the one sleep routine every wait of the
// runner goes through.
#pragma once

#include <cstdint>

struct TimingContext
{
    int64_t start = 0;        // platform clock at Timing_Init
    bool sleepEnabled = true; // the debugger link clears it while it holds the game
};
extern TimingContext g_Timing;

// The longest single sleep, whatever a caller asks for.
constexpr int64_t kTimingMaxSleep = 3000000;

// Takes the clock's start value; the clock counts from here.
void Timing_Init();
// Signed microseconds since Timing_Init.
int64_t Timing_GetTime();
// Waits us microseconds, at most three seconds: a coarse sleep for the wait
// less the sleep margin (g_RunnerOptions.sleepMargin), then a busy wait that keeps pumping window messages.
// Under the fake clock the busy wait sleeps its remainder instead of spinning.
void Timing_Sleep(int64_t us);
// The frame's wait; forwards to Timing_Sleep.
void Timing_SleepMicroseconds(int64_t us);
