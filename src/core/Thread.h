// Worker threads and the named mutexes that guard what a worker shares with
// the main thread. Workers never touch script values, instances or rooms;
// results reach the main thread through the asynchronous request list.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// A lock named after the record it guards ("TermMutex", "OggMutex", ...).
// The name only identifies it; no process-wide naming is involved.
class Mutex
{
  public:
    explicit Mutex(const char* name);
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Waits until the lock is free; answers true once it is held.
    bool Lock();
    void Unlock();
    const std::string& Name() const { return name_; }

  private:
    std::string name_;
    std::mutex mutex_;
};

// Holds a Mutex for the lifetime of a scope.
class MutexLock
{
  public:
    explicit MutexLock(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~MutexLock() { mutex_.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

  private:
    Mutex& mutex_;
};

class CThread;
// The routine of a worker. It gets its CThread and reads argument from it; its
// answer is the thread's exit code, which nothing reads here.
using ThreadRoutine = uint32_t (*)(CThread* thread);

// One worker thread. The owner asks it to stop by setting stopRequested under
// mutex, waits with WaitForExit and deletes the record (which deletes the
// mutex); the routine checks the flag between units of work. running is true
// from Start until the routine has returned; both flags are read and written
// only while mutex is held.
class CThread
{
  public:
    CThread();
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts routine on a new thread; false (with lastError set and running
    // clear) when the system refuses the thread.
    bool Start(ThreadRoutine routine, void* argument);
    // Waits without a time-out until the thread has ended.
    void WaitForExit();

    std::unique_ptr<std::thread> thread;
    uint32_t lastError = 0;
    bool stopRequested = false;
    bool running = false;
    void* argument = nullptr;
    ThreadRoutine routine = nullptr;
    std::unique_ptr<Mutex> mutex; // "TermMutex"; owned by the record

  private:
    static void Trampoline(CThread* self);
};

// Suspends the calling thread (real time, whatever clock the runner uses).
void Thread_Sleep(int milliseconds);

// True on the thread that runs the game (the one that started the process).
bool Thread_OnMainThread();
