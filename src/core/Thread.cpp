/*
 * Wraps a standard mutex and a standard thread for workers. Start marks the record running and
 * launches Trampoline, which calls the routine and clears the mark under the same mutex.
 */
#include "core/Thread.h"

#include <chrono>
#include <system_error>

Mutex::Mutex(const char* name) : name_(name != nullptr ? name : "") {}

Mutex::~Mutex() = default;

bool Mutex::Lock()
{
    mutex_.lock();
    return true;
}

void Mutex::Unlock()
{
    mutex_.unlock();
}

CThread::CThread() : mutex(std::make_unique<Mutex>("TermMutex")) {}

// A thread still running here is waited for, so its routine never outlives
// the record it reads.
CThread::~CThread()
{
    WaitForExit();
}

bool CThread::Start(ThreadRoutine threadRoutine, void* threadArgument)
{
    routine = threadRoutine;
    argument = threadArgument;
    mutex->Lock();
    // Set before the thread exists: a short routine could otherwise finish and clear the flag
    // first, leaving it true for good.
    running = true;
    mutex->Unlock();
    try
    {
        thread = std::make_unique<std::thread>(Trampoline, this);
    }
    catch (const std::system_error& error)
    {
        lastError = static_cast<uint32_t>(error.code().value());
        mutex->Lock();
        running = false;
        mutex->Unlock();
        return false;
    }
    return true;
}

void CThread::WaitForExit()
{
    // After a join the thread is no longer joinable, so a second wait, such as the destructor's,
    // returns at once.
    if (thread && thread->joinable()) thread->join();
}

void CThread::Trampoline(CThread* self)
{
    self->routine(self);
    self->mutex->Lock();
    self->running = false;
    self->mutex->Unlock();
}

void Thread_Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace
{
// Static initialisation runs on the thread that starts the process.
const std::thread::id kMainThread = std::this_thread::get_id();
} // namespace

bool Thread_OnMainThread()
{
    return std::this_thread::get_id() == kMainThread;
}
