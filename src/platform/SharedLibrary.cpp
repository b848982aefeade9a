/*
 * Wraps the dynamic loader behind opaque handles and keeps the current folder steady across a
 * load.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

LibraryHandle Platform_LoadLibrary(const char* path, int* errorCode, std::string* reason)
{
    char folder[PATH_MAX];
    const bool folderKnown = getcwd(folder, sizeof folder) != nullptr;
    errno = 0;
    LibraryHandle library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    // Copied at once, since dlerror and chdir below may change errno.
    const int error = errno;
    if (library == nullptr)
    {
        const char* text = dlerror();
        *errorCode = error;
        *reason = text != nullptr ? text : "unknown reason";
    }
    // The note is added only after a failed load, the one case in which *reason has been written.
    if (folderKnown && chdir(folder) != 0 && library == nullptr) *reason += " (current folder not restored)";
    return library;
}

void* Platform_FindEntry(LibraryHandle library, const char* name)
{
    if (library == nullptr || name == nullptr) return nullptr;
    return dlsym(library, name);
}

void Platform_FreeLibrary(LibraryHandle library)
{
    if (library != nullptr) dlclose(library);
}
