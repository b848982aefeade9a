// The process clock and sleep. Every wait of the runner measures time in
// signed 64-bit microseconds from here, so tests can put a fake clock in its
// place and step a game frame by frame without waiting.
#pragma once

#include <cstdint>

// Microseconds on a monotonic clock. The origin is arbitrary: callers keep the
// value read at their start and subtract it.
int64_t Platform_ClockMicroseconds();

// Suspends the calling thread for the given microseconds (nothing for 0 or
// less). Under the fake clock it advances the fake time instead of waiting.
void Platform_SleepMicroseconds(int64_t microseconds);

// The fake clock: while it is in use, Platform_ClockMicroseconds answers the
// fake time, which moves only through these calls and through
// Platform_SleepMicroseconds. A busy wait on the clock must therefore sleep
// the rest of its wait when Platform_ClockIsFake answers true.
void Platform_UseFakeClock(int64_t startMicroseconds);
void Platform_UseRealClock();
bool Platform_ClockIsFake();
void Platform_SetFakeClock(int64_t microseconds);
void Platform_AdvanceFakeClock(int64_t microseconds);
// Every read of the fake clock then moves it on by this step (0 at first):
// the time that passes while the code that reads it runs.
void Platform_SetFakeClockStepPerRead(int64_t microseconds);

// Puts the fake clock in place for the lifetime of a test fixture or scope and
// the real clock back afterwards.
class ScopedFakeClock
{
  public:
    explicit ScopedFakeClock(int64_t startMicroseconds = 0) { Platform_UseFakeClock(startMicroseconds); }
    ~ScopedFakeClock()
    {
        Platform_SetFakeClockStepPerRead(0);
        Platform_UseRealClock();
    }
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

    void Set(int64_t microseconds) { Platform_SetFakeClock(microseconds); }
    void Advance(int64_t microseconds) { Platform_AdvanceFakeClock(microseconds); }
    void SetStepPerRead(int64_t microseconds) { Platform_SetFakeClockStepPerRead(microseconds); }
    int64_t Now() const { return Platform_ClockMicroseconds(); }
};
