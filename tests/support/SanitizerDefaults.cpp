// Linked into every test executable of the sanitizer build only.

// The system's D-Bus library, loaded by the window system in the window
// test's child process, keeps a block it never frees; that leak is not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
