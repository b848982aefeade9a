#include "platform/Clock.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <time.h>

namespace
{
// Worker threads read the clock too, so the switch and the fake time are
// atomics rather than a lock on every read.
struct ClockContext
{
    std::atomic<bool> fake{false};
    std::atomic<int64_t> fakeMicroseconds{0};
    std::atomic<int64_t> stepPerRead{0};
};
ClockContext g_Clock;

void SleepRealMicroseconds(int64_t microseconds)
{
    timespec remaining{static_cast<time_t>(microseconds / 1000000),
                       static_cast<long>((microseconds % 1000000) * 1000)};
    // A signal cuts a sleep short; the rest of it is slept again.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &remaining, &remaining) == EINTR)
    {
    }
}
} // namespace

int64_t Platform_ClockMicroseconds()
{
    if (g_Clock.fake.load()) return g_Clock.fakeMicroseconds.fetch_add(g_Clock.stepPerRead.load());
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

void Platform_SleepMicroseconds(int64_t microseconds)
{
    if (microseconds <= 0) return;
    if (g_Clock.fake.load())
        g_Clock.fakeMicroseconds.fetch_add(microseconds);
    else
        SleepRealMicroseconds(microseconds);
}

void Platform_UseFakeClock(int64_t startMicroseconds)
{
    g_Clock.fakeMicroseconds.store(startMicroseconds);
    g_Clock.fake.store(true);
}

void Platform_UseRealClock()
{
    g_Clock.fake.store(false);
}

bool Platform_ClockIsFake()
{
    return g_Clock.fake.load();
}

void Platform_SetFakeClock(int64_t microseconds)
{
    g_Clock.fakeMicroseconds.store(microseconds);
}

void Platform_AdvanceFakeClock(int64_t microseconds)
{
    g_Clock.fakeMicroseconds.fetch_add(microseconds);
}

void Platform_SetFakeClockStepPerRead(int64_t microseconds)
{
    g_Clock.stepPerRead.store(microseconds);
}
