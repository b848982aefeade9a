// Test helper: runs an action in a child process whose files may not grow
// past a limit, as on a disk that fills up during a save. The write that
// would pass the limit fails with EFBIG instead of ending the process, so the
// code under test meets the failure it would meet on a full disk; no root and
// no special file system are needed.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

enum class FullDiskOutcome
{
    ActAnsweredTrue,
    ActAnsweredFalse,
    ChildDidNotEnd, // a crash or a signal: the failure was not handled
};

// `act` runs in the child; what it answers (or that it crashed) comes back.
// Files the child wrote stay on disk for the test to look at.
inline FullDiskOutcome RunOnFullDisk(rlim_t fileSizeLimit, const std::function<bool()>& act)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(act() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return FullDiskOutcome::ChildDidNotEnd;
    return WEXITSTATUS(status) == 0 ? FullDiskOutcome::ActAnsweredTrue : FullDiskOutcome::ActAnsweredFalse;
}
