#pragma once
// What a piece of work costs in memory, as the growth of the process's peak
// resident size. The peak only ever rises, so the work runs in a death test's
// child of its own (started afresh), which ends with code 0 when the growth
// stays within the bound and otherwise prints it and ends with code 1:
//   EXPECT_EXIT(support::ExitByPeakGrowth(kMost, [] { ... }), ExitedWithCode(0), "");

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include <gtest/gtest.h>

namespace support
{

inline int64_t PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return int64_t{usage.ru_maxrss} * 1024;
}

template <typename Work> [[noreturn]] void ExitByPeakGrowth(int64_t mostBytes, Work work)
{
    const int64_t before = PeakResidentBytes();
    work();
    const int64_t growth = PeakResidentBytes() - before;
    if (growth > mostBytes)
        std::fprintf(stderr, "the peak grew by %lld bytes\n", static_cast<long long>(growth));
    std::fflush(stderr);
    _exit(growth > mostBytes ? 1 : 0);
}

// Death tests that run work in a child started afresh, not forked from a
// process whose peak is already high.
inline void UseFreshChildren()
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

} // namespace support
