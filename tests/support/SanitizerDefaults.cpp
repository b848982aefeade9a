// Linked into every test executable and the content tool of the sanitizer
// build only.

// The system's D-Bus library, loaded by the window system in the window
// test's child process, keeps a block it never frees, and fontconfig, which
// the art generators' text reaches through cairo, keeps its caches for the
// life of the process; those leaks are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}
