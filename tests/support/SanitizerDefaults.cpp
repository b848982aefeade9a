// Linked into every test executable and the content tool of the sanitizer
// build only.

#include <cstdlib>

// The system's D-Bus library, loaded by the window system in the window
// test's child process, keeps a block it never frees, and fontconfig, which
// the art generators' text reaches through cairo, keeps its caches for the
// life of the process; those leaks are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace
{

// The leak checker stops every thread at exit to scan it, and its tracer
// crashes now and then when the software GL driver has started one worker
// per processor on a machine of many; two workers draw the same pixels.
const bool kSoftwareGLWorkersCapped = []
{
    setenv("LP_NUM_THREADS", "2", 0);
    return true;
}();

} // namespace
