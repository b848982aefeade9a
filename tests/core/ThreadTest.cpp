/*
 * Runs CThread through its life with real threads: a fresh object's fields, a routine that returns
 * by itself, one stopped on request, two contending for a Mutex, and a start the system refuses.
 * Routines receive their data through the thread's argument pointer, and while a worker may be
 * alive the flags it shares are touched under the thread's own mutex. That data sits in the test's
 * frame, so WaitForExit has to come before the test ends.
 */
#include "core/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace
{
bool ReadRunning(CThread& thread)
{
    thread.mutex->Lock();
    bool running = thread.running;
    thread.mutex->Unlock();
    return running;
}

// A worker in the shape of the runner's pollers: one unit of work, then a
// look at the stop flag under the thread's mutex.
uint32_t PollUntilStopped(CThread* self)
{
    // The cast has to match what the test handed to Start, as argument is an untyped pointer.
    auto* polls = static_cast<std::atomic<int>*>(self->argument);
    for (;;)
    {
        polls->fetch_add(1);
        self->mutex->Lock();
        // Copied to a local so that the mutex is already released on both the return and the sleep
        // path.
        bool stop = self->stopRequested;
        self->mutex->Unlock();
        if (stop) return 0;
        Thread_Sleep(1);
    }
}

struct SharedCounter
{
    Mutex mutex{"comsqblcallbacks"};
    // Number of threads between Lock and Unlock; it is atomic so that it stays readable even if
    // the mutex fails to exclude.
    std::atomic<int> holders{0};
    std::atomic<bool> overlapped{false};
    long value = 0; // deliberately not atomic: only the mutex protects it
};

uint32_t IncrementUnderLock(CThread* self)
{
    auto* shared = static_cast<SharedCounter*>(self->argument);
    for (int i = 0; i < 200000; ++i)
    {
        shared->mutex.Lock();
        // fetch_add returns the count before the add: 0 for a lone holder, 1 if the other thread
        // is inside too.
        if (shared->holders.fetch_add(1) != 0) shared->overlapped = true;
        ++shared->value;
        shared->holders.fetch_sub(1);
        shared->mutex.Unlock();
    }
    return 0;
}

// With no address space left for a thread stack the system refuses the
// thread; the child process of a death test reports what Start left behind.
[[noreturn]] void StartWithoutRoomForAStack()
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    CThread thread;
    // Allows the present size plus 1 MiB: 2000 pages give 8192000 + 1048576 = 9240576 bytes, too
    // little for a usual multi-megabyte stack.
    rlim_t room = static_cast<rlim_t>(pages) * 4096 + (rlim_t{1} << 20);
    rlimit limit{room, room};
    // The hard limit drops as well and holds for the whole process, hence the need for a child.
    setrlimit(RLIMIT_AS, &limit);
    bool started = thread.Start([](CThread*) -> uint32_t { return 0; }, nullptr);
    std::fprintf(stderr, "started=%d running=%d error=%d\n", started, thread.running, thread.lastError != 0);
    std::_Exit(0);
}
} // namespace

TEST(Thread, NewThreadHasClearedFieldsAndATermMutex)
{
    CThread thread;
    EXPECT_EQ(thread.thread, nullptr);
    EXPECT_EQ(thread.lastError, 0u);
    EXPECT_FALSE(thread.stopRequested);
    EXPECT_FALSE(thread.running);
    EXPECT_EQ(thread.argument, nullptr);
    ASSERT_NE(thread.mutex, nullptr);
    EXPECT_EQ(thread.mutex->Name(), "TermMutex");
}

TEST(Thread, RunningClearsWhenTheRoutineReturnsBeforeTheOwnerWaits)
{
    // Static because a lambda without captures can reach it; set to false below since it outlives
    // one run of the test.
    static std::atomic<bool> ran;
    ran = false;
    CThread thread;
    int value = 42;
    ASSERT_TRUE(thread.Start(
        [](CThread* self) -> uint32_t
        {
            ran = *static_cast<int*>(self->argument) == 42;
            return 0;
        },
        &value));
    while (ReadRunning(thread))
        Thread_Sleep(1);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(thread.thread->joinable()); // nobody has waited yet
    thread.WaitForExit();
    EXPECT_FALSE(thread.thread->joinable());
}

TEST(Thread, OwnerStopsAPollingWorker)
{
    std::atomic<int> polls{0};
    auto* thread = new CThread;
    ASSERT_TRUE(thread->Start(PollUntilStopped, &polls));
    // A second poll shows that the worker saw the flag clear once and went round again.
    while (polls.load() < 2)
        Thread_Sleep(1);

    thread->mutex->Lock();
    thread->stopRequested = true;
    thread->mutex->Unlock();
    thread->WaitForExit();

    EXPECT_FALSE(ReadRunning(*thread));
    int pollsAtStop = polls.load();
    Thread_Sleep(5);
    EXPECT_EQ(polls.load(), pollsAtStop);
    delete thread;
}

TEST(Thread, MutexExcludesTheOtherThread)
{
    SharedCounter shared;
    CThread first;
    CThread second;
    ASSERT_TRUE(first.Start(IncrementUnderLock, &shared));
    ASSERT_TRUE(second.Start(IncrementUnderLock, &shared));
    first.WaitForExit();
    second.WaitForExit();
    EXPECT_FALSE(shared.overlapped);
    // Two threads add 200000 each; a lost increment would leave the sum short.
    EXPECT_EQ(shared.value, 400000);
    EXPECT_EQ(shared.mutex.Name(), "comsqblcallbacks");
}

TEST(Thread, RefusedStartAnswersFalseAndKeepsTheError)
{
    // This style starts the test program afresh for the child instead of going on from a bare
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartWithoutRoomForAStack(), ::testing::ExitedWithCode(0), "started=0 running=0 error=1");
}
