/*
 * Rations log lines by one-second windows: Allow opens a window at the first line and grants lines
 * up to the limit, and Roll ends a window that is over, logging how many were refused.
 */
#include "net/LogAllowance.h"

#include "core/Console.h"
#include "platform/Clock.h"

namespace
{

constexpr int64_t kWindowMicroseconds = 1000000;

} // namespace

bool LogAllowance::Allow()
{
    Roll();
    if (!started_) StartWindow(Platform_ClockMicroseconds());
    if (lines_ < linesPerSecond_)
    {
        ++lines_;
        return true;
    }
    ++unlogged_;
    return false;
}

void LogAllowance::Roll()
{
    if (!started_) return;
    const int64_t now = Platform_ClockMicroseconds();
    if (now - windowStart_ < kWindowMicroseconds) return;
    if (unlogged_ > 0)
    {
        g_RunnerLog->Output("%lld more lines about connections not logged\n",
                            static_cast<long long>(unlogged_));
        unlogged_ = 0;
        StartWindow(now);
        // The summary takes one line of the new window: with a limit of 5, 4 are left.
        lines_ = 1;
        return;
    }
    started_ = false;
}

void LogAllowance::StartWindow(int64_t now)
{
    started_ = true;
    windowStart_ = now;
    lines_ = 0;
}
