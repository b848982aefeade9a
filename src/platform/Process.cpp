/*
 * Starts child processes with posix_spawnp and collects them with waitpid. Platform_RunProgram
 * polls until its child ends, or leaves the pid in g_Unreaped for a later call to collect;
 * Platform_OpenDocument uses that second way. CapturedProgram owns one child and the read end of
 * its output pipe: after Start, Poll or Wait must go on until the child has ended, and the
 * destructor stops one still running. Argument splitting, the PATH search and the priority setting
 * stand alone.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace
{
const char* const kDefaultOpener = "xdg-open";
std::string g_DocumentOpener = kDefaultOpener;
// Children started without waiting; reaped when they have ended.
std::vector<pid_t> g_Unreaped;

// An ended child stays a zombie until waited for. Only 0 means still running; a pid or an error
// drops the entry.
void ReapEnded()
{
    for (size_t i = 0; i < g_Unreaped.size();)
    {
        int status = 0;
        pid_t answer = waitpid(g_Unreaped[i], &status, WNOHANG);
        if (answer == 0)
        {
            ++i;
        }
        else
        {
            // The last entry fills the gap and i stays, so the moved entry is checked next.
            g_Unreaped[i] = g_Unreaped.back();
            g_Unreaped.pop_back();
        }
    }
}

// With `output` >= 0 the program's standard output is that descriptor.
bool Spawn(const std::vector<std::string>& argv, const char* folder, pid_t* pid, int output = -1)
{
    std::vector<char*> words;
    for (const std::string& word : argv)
        words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (folder != nullptr && folder[0] != '\0') posix_spawn_file_actions_addchdir_np(&actions, folder);
    // The duplicate stays open in the new program even though the original descriptor is
    // close-on-exec.
    if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    const int error = posix_spawnp(pid, words[0], &actions, nullptr, words.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0;
}
} // namespace

// Quotes group but are not kept, and may start inside a word: a "b c"d "" gives a, b cd and an
// empty word. An unclosed quote runs to the end of the text.
std::vector<std::string> Platform_SplitArguments(const char* text)
{
    std::vector<std::string> words;
    if (text == nullptr) return words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c == '"')
        {
            quoted = !quoted;
            inWord = true;
        }
        else if ((*c == ' ' || *c == '\t') && !quoted)
        {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += *c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// True means the program was started; its exit status is not passed on, even after waiting.
bool Platform_RunProgram(const std::vector<std::string>& argv, const char* folder, bool wait, void (*pump)())
{
    ReapEnded();
    if (argv.empty() || argv[0].empty()) return false;
    pid_t pid = 0;
    if (!Spawn(argv, folder, &pid)) return false;
    if (!wait)
    {
        g_Unreaped.push_back(pid);
        return true;
    }
    int status = 0;
    // Polls instead of blocking so that pump runs about every 50 ms.
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (pump != nullptr) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool Platform_OpenDocument(const char* target, const char* folder)
{
    if (target == nullptr || target[0] == '\0') return false;
    // A target that starts with a dash would be read as an option of the opener.
    std::string argument = target[0] == '-' ? std::string("./") + target : std::string(target);
    return Platform_RunProgram({g_DocumentOpener, argument}, folder, false, nullptr);
}

void Platform_SetDocumentOpener(const char* program)
{
    g_DocumentOpener = program != nullptr ? program : kDefaultOpener;
}

CapturedProgram::~CapturedProgram()
{
    if (pid_ > 0)
    {
        kill(pid_, SIGTERM);
        int status = 0;
        // Blocks until the child has ended; a signal that interrupts the wait only restarts it.
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR)
        {
        }
    }
    ClosePipe();
}

bool CapturedProgram::Start(const std::vector<std::string>& argv, size_t outputLimit)
{
    if (pid_ > 0 || argv.empty() || argv[0].empty()) return false;
    int ends[2];
    // Close-on-exec keeps both ends out of unrelated children, whose copy of the write end would
    // hold back the end of file.
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    pid_t pid = 0;
    const bool started = Spawn(argv, nullptr, &pid, ends[1]);
    // The parent's own write end must go too, or reading would never reach the end of file.
    close(ends[1]);
    if (!started)
    {
        close(ends[0]);
        return false;
    }
    // ReadWaiting reads until nothing is left, so a blocking pipe would stall Poll.
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    pipe_ = ends[0];
    limit_ = outputLimit;
    output_.clear();
    exitCode_ = -1;
    return true;
}

void CapturedProgram::ReadWaiting()
{
    char chunk[4096];
    while (pipe_ >= 0)
    {
        const ssize_t got = read(pipe_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0)
        {
            // Zero is the end of file. An error, such as nothing to read yet, leaves the pipe open
            // for the next Poll.
            if (got == 0) ClosePipe();
            return;
        }
        // Output beyond the limit is read and dropped, so the child does not block on a full pipe.
        // With a limit of 5000 and 4096 bytes held, 904 more are kept.
        const size_t room = limit_ > output_.size() ? limit_ - output_.size() : 0;
        output_.append(chunk, std::min(room, static_cast<size_t>(got)));
    }
}

void CapturedProgram::ClosePipe()
{
    if (pipe_ >= 0) close(pipe_);
    pipe_ = -1;
}

bool CapturedProgram::Poll()
{
    // With no child running, also before Start, this counts as finished.
    if (pid_ <= 0) return true;
    ReadWaiting();
    int status = 0;
    const pid_t answer = waitpid(pid_, &status, WNOHANG);
    if (answer == 0 || (answer < 0 && errno == EINTR)) return false;
    // What the program wrote before it ended is still in the pipe; a child of
    // its own may hold the pipe open, so what is not there now is not waited for.
    ReadWaiting();
    ClosePipe();
    pid_ = -1;
    // A child killed by a signal, or one whose status could not be had, reports -1.
    exitCode_ = answer > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

void CapturedProgram::Wait(void (*pump)())
{
    while (!Poll())
    {
        if (pump != nullptr) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string Platform_FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    if (name == nullptr || name[0] == '\0' || path == nullptr) return std::string();
    const std::string folders = path;
    size_t start = 0;
    // For "/bin::/usr/bin" the entries start at 0, 5 and 6, and the empty one at 5 is skipped. The
    // first match wins.
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty entry is the current folder, which a program is never taken from here.
        if (end > start)
        {
            const std::string candidate = folders.substr(start, end - start) + "/" + name;
            struct stat info;
            // Folders can carry the execute permission too, so access alone would accept them.
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

bool Platform_SetNiceValue(int nice)
{
    // The 0 stands for the caller itself; lowering the value usually needs privileges, and a
    // refusal gives false.
    return setpriority(PRIO_PROCESS, 0, nice) == 0;
}
