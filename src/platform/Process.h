// Starting other programs and opening documents. Programs are started from an
// argument vector with posix_spawn: no shell ever reads a script's text, so
// blanks, quotes and shell characters in it cannot change what runs.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// Splits an argument text into words: blanks and tabs separate them, a pair
// of double quotes groups blanks into one word and is dropped.
std::vector<std::string> Platform_SplitArguments(const char* text);

// Starts argv[0] (looked up on PATH when it holds no slash) with the whole
// vector as its arguments, in `folder` (null or empty: the current folder).
// False when argv is empty or the program cannot be started. With `wait`
// the call returns only when the program has ended, calling `pump` (when
// given) and sleeping 50 ms between polls so the window stays responsive.
// Programs that are not waited for are reaped by later calls.
bool Platform_RunProgram(const std::vector<std::string>& argv, const char* folder, bool wait, void (*pump)());

// A program started from an argument vector, like Platform_RunProgram, whose
// standard output is read through a pipe. At most `outputLimit` bytes of the
// output are kept; the rest is read and dropped, so the program never stalls
// on a full pipe. A program still running when its record goes is ended
// (SIGTERM) and reaped.
class CapturedProgram
{
  public:
    CapturedProgram() = default;
    ~CapturedProgram();
    CapturedProgram(const CapturedProgram&) = delete;
    CapturedProgram& operator=(const CapturedProgram&) = delete;

    // False when argv is empty or the program cannot be started.
    bool Start(const std::vector<std::string>& argv, size_t outputLimit);
    // Takes what output is waiting without blocking; true once the program
    // has ended (its output is then complete).
    bool Poll();
    // Returns once the program has ended, calling `pump` (when given) and
    // sleeping 20 ms between polls.
    void Wait(void (*pump)());
    const std::string& Output() const { return output_; }
    // The exit status once ended; -1 when a signal ended the program.
    int ExitCode() const { return exitCode_; }

  private:
    void ReadWaiting();
    void ClosePipe();

    pid_t pid_ = -1;
    int pipe_ = -1;
    size_t limit_ = 0;
    std::string output_;
    int exitCode_ = -1;
};

// Opens a document, folder or URL with the desktop's opener (xdg-open), given
// the target as one argument, in `folder`; the opener is not waited for.
// False when the target is empty or the opener cannot be started.
bool Platform_OpenDocument(const char* target, const char* folder);

// The opener program (tests); null goes back to xdg-open.
void Platform_SetDocumentOpener(const char* program);

// The full path of a program found on PATH (an executable regular file), or
// "" when there is none.
std::string Platform_FindProgram(const char* name);

// Sets the nice value (-20 most favoured .. 19 least) of the process's calling
// thread; false when it is refused (a raise without the privilege).
bool Platform_SetNiceValue(int nice);
