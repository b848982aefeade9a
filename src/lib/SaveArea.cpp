#include "lib/SaveArea.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "core/Console.h"
#include "core/GameHeader.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "lib/FileSupport.h"
#include "lib/WorkingDirectory.h"

SaveAreaContext g_SaveArea;
AllowedName*& g_ReadAllowedNames = g_SaveArea.readAllowed;
AllowedName*& g_WriteAllowedNames = g_SaveArea.writeAllowed;

namespace
{

void FreeList(AllowedName*& list)
{
    while (list != nullptr)
    {
        AllowedName* next = list->next;
        MemoryManager::Free(list->name);
        delete list;
        list = next;
    }
}

// The user's data folder: $XDG_DATA_HOME, else ~/.local/share (home from $HOME,
// else the password database); "" when neither is known.
std::string UserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
    {
        const passwd* entry = getpwuid(getuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') return "";
    return std::string(home) + "/.local/share";
}

// A game name that names exactly one folder inside the data folder.
bool IsPlainFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

bool CopyOut(char* result, int capacity, const std::string& path)
{
    if (result == nullptr || capacity < 1) return false;
    if (static_cast<int>(path.size()) >= capacity)
    {
        result[0] = '\0';
        return false;
    }
    std::memcpy(result, path.c_str(), path.size() + 1);
    return !path.empty();
}

bool EntryMatches(const AllowedName* entry, const std::string& full)
{
    if (entry->prefix != 0) return FileName_IsInside(full, entry->name, nullptr);
    // Letter case is kept: on Linux "File.txt" and "file.txt" are two files,
    // and folding would let through one the player never picked.
    return full == entry->name;
}

} // namespace

void SaveArea_Reset()
{
    g_SaveArea.bundleFolder.clear();
    g_SaveArea.savePrefix.clear();
    FreeList(g_SaveArea.readAllowed);
    FreeList(g_SaveArea.writeAllowed);
}

const char* GetBundleFolder()
{
    // The game load derives the working folder from the game-data path: the
    // path up to and including its last separator, which is the bundle folder.
    if (g_SaveArea.bundleFolder.empty())
    {
        std::string folder = Variable_WorkingDirectory();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        g_SaveArea.bundleFolder = folder;
    }
    return g_SaveArea.bundleFolder.c_str();
}

const char* GetSavePrefix()
{
    if (!g_SaveArea.savePrefix.empty()) return g_SaveArea.savePrefix.c_str();
    const std::string& name = g_GameHeader.gameName;
    if (!IsPlainFolderName(name)) return g_SaveArea.savePrefix.c_str();
    // The header's roaming bit (0x2000) has no counterpart here: this
    // platform keeps one data folder per user.
    const std::string folder = UserDataFolder();
    if (folder.empty()) return g_SaveArea.savePrefix.c_str();
    g_SaveArea.savePrefix = folder + "/" + name + "/";
    g_RunnerLog->Output("SavePrePend = %s\n", g_SaveArea.savePrefix.c_str());
    return g_SaveArea.savePrefix.c_str();
}

std::string FileName_Full(const char* name)
{
    if (name == nullptr || name[0] == '\0') return "";
    std::string text(name);
    for (char& c : text)
    {
        if (c == '\\') c = '/';
    }
    std::filesystem::path path(text);
    if (path.is_relative())
    {
        const std::string current = GetCurrentFolder();
        if (current.empty()) return "";
        path = std::filesystem::path(current) / path;
    }
    return path.lexically_normal().string();
}

bool FileName_IsInside(const std::string& path, const std::string& folder, std::string* rest)
{
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
    size_t after = folder.size();
    if (folder.back() != '/')
    {
        if (path.size() > after && path[after] != '/') return false;
        if (path.size() > after) ++after;
    }
    if (rest != nullptr) *rest = path.substr(after);
    return true;
}

namespace
{

// The deeper of the current folder and the working folder that holds the
// name (the game's own folder when the program runs from a parent folder);
// false when neither does. The game names its files from its own folder:
// taking the current folder first would, for a program started from a parent
// folder, put the game folder's name into every save path, so the same save
// would land elsewhere depending on where the program was started.
bool MappingFolder(const std::string& full, std::string* folder, std::string* rest)
{
    std::string best;
    for (const std::string& candidate : {GetCurrentFolder(), std::string(Variable_WorkingDirectory())})
    {
        std::string after;
        if (candidate.size() > best.size() && FileName_IsInside(full, candidate, &after))
        {
            best = candidate;
            *rest = after;
        }
    }
    *folder = best;
    return !best.empty();
}

} // namespace

std::string BundleFileName(const char* name)
{
    const std::string full = FileName_Full(name);
    if (full.empty()) return "";
    const std::string bundle = GetBundleFolder();
    const std::string prefix = GetSavePrefix();
    // A resolved save-area name stays out of the bundle, wherever the program runs.
    const bool inSaveArea =
        FileName_IsInside(full, prefix, nullptr) && !FileName_IsInside(full, bundle, nullptr);
    std::string folder;
    std::string rest;
    if (!inSaveArea && !bundle.empty() && MappingFolder(full, &folder, &rest))
    {
        if (FileName_IsInside(full, bundle, nullptr)) return full;
        return bundle + rest;
    }
    return FileNameList_Matches(g_ReadAllowedNames, full.c_str()) ? full : "";
}

std::string SaveFileName(const char* name)
{
    const std::string full = FileName_Full(name);
    if (full.empty()) return "";
    const bool listed = FileNameList_Matches(g_WriteAllowedNames, full.c_str());
    // Without a save area nothing but a listed name may be written: an empty
    // prefix must never turn into "anywhere". A name already in the save area
    // stays as it is, so resolving twice changes nothing.
    const std::string prefix = GetSavePrefix();
    std::string folder;
    std::string rest;
    std::string result;
    if (!prefix.empty())
    {
        if (FileName_IsInside(full, prefix, nullptr))
        {
            result = full;
        }
        else if (MappingFolder(full, &folder, &rest))
        {
            result = prefix + rest;
        }
    }
    if (!result.empty())
    {
        if (listed) g_RunnerLog->Output("Warning! Save location - redirected to: '%s'\n", result.c_str());
        return result;
    }
    if (listed) return full;
    g_RunnerLog->Output("Error! not allowing save with filename '%s'\n", full.c_str());
    return "";
}

bool LoadSave_BundleFileName(char* result, int capacity, const char* name)
{
    return CopyOut(result, capacity, BundleFileName(name));
}

bool LoadSave_SaveFileName(char* result, int capacity, const char* name)
{
    return CopyOut(result, capacity, SaveFileName(name));
}

void AllowedNames_Add(AllowedName** list, const char* name, bool prefix)
{
    if (list == nullptr || name == nullptr) return;
    *list = new AllowedName{*list, String_Dup(name), static_cast<uint8_t>(prefix ? 1 : 0)};
}

bool FileNameList_Matches(const AllowedName* list, const char* fullName)
{
    if (fullName == nullptr) return false;
    const std::string full(fullName);
    for (const AllowedName* entry = list; entry != nullptr; entry = entry->next)
    {
        if (EntryMatches(entry, full)) return true;
    }
    return false;
}

bool AllowedNames_MatchPrefix(const AllowedName* list, const char* fullName)
{
    if (fullName == nullptr) return false;
    const std::string full(fullName);
    for (const AllowedName* entry = list; entry != nullptr; entry = entry->next)
    {
        if (entry->prefix != 0 && EntryMatches(entry, full)) return true;
    }
    return false;
}

void LoadSave_Init(IniFile*) {}

// ---- changes in the save area ----

SaveAreaFd::~SaveAreaFd()
{
    if (fd_ >= 0) close(fd_);
}

SaveAreaFd::SaveAreaFd(SaveAreaFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SaveAreaFd& SaveAreaFd::operator=(SaveAreaFd&& other) noexcept
{
    std::swap(fd_, other.fd_);
    return *this;
}

int SaveAreaFd::Release()
{
    return std::exchange(fd_, -1);
}

namespace
{

// A name below the save area, split where it is resolved: its folders and its
// last component. The rules have made it normal, so no part is "." or "..".
struct BelowArea
{
    std::vector<std::string> folders;
    std::string leaf;
};

BelowArea Split(std::string relative)
{
    while (!relative.empty() && relative.back() == '/')
        relative.pop_back();
    BelowArea below;
    size_t start = 0;
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', start))
    {
        if (slash > start) below.folders.push_back(relative.substr(start, slash - start));
        start = slash + 1;
    }
    below.leaf = relative.substr(start);
    return below;
}

std::string Joined(const std::vector<std::string>& parts, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += (i == 0 ? "" : "/") + parts[i];
    return text;
}

// The kernel resolves the whole name and follows a link only while it stays
// below the root.
int OpenWithOpenat2(int root, const std::string& relative, int flags, mode_t mode)
{
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how));
}

// A folder component that is a link answers ENOTDIR to O_DIRECTORY; it is a
// link met on the way all the same.
int OpenFolderNoLink(int at, const std::string& folder)
{
    const int fd = openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    if (fd < 0 && errno == ENOTDIR && fstatat(at, folder.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode))
        errno = ELOOP;
    return fd;
}

// Without openat2: one component at a time, none of them a link.
int OpenByWalk(int root, const std::string& relative, int flags, mode_t mode)
{
    const BelowArea below = Split(relative);
    SaveAreaFd current;
    int at = root;
    for (const std::string& folder : below.folders)
    {
        current = SaveAreaFd(OpenFolderNoLink(at, folder));
        if (current.Get() < 0) return -1;
        at = current.Get();
    }
    if ((flags & O_DIRECTORY) != 0) return OpenFolderNoLink(at, below.leaf);
    return openat(at, below.leaf.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

int OpenBeneath(int root, const std::string& relative, int flags, mode_t mode)
{
    if (!g_SaveArea.resolveByWalk)
    {
        const int fd = OpenWithOpenat2(root, relative, flags, mode);
        // ENOSYS: an older kernel; EPERM: a sandbox that filters the call.
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return fd;
        g_SaveArea.resolveByWalk = true;
    }
    return OpenByWalk(root, relative, flags, mode);
}

// The errors of a resolution that would have left the area: through a link
// (either way of resolving) or through a link's ".." (openat2).
bool LeavesTheArea(int error)
{
    return error == ELOOP || error == EXDEV;
}

// Logs the refusal; errno stays that of the failed resolution.
void RefuseEscape(const std::string& path)
{
    const int error = errno;
    g_RunnerLog->Output("Error! not allowing save with filename '%s'\n", path.c_str());
    errno = error;
}

// The folder the folders below the root lead to, open; with makeFolders each
// missing one is made inside the one before it (itself already resolved below
// the root). -1 with errno set when one cannot be opened.
int OpenFolders(int root, const std::vector<std::string>& folders, bool makeFolders)
{
    if (!makeFolders)
    {
        return folders.empty()
                   ? dup(root)
                   : OpenBeneath(root, Joined(folders, folders.size()), O_RDONLY | O_DIRECTORY, 0);
    }
    SaveAreaFd current(dup(root));
    for (size_t i = 0; i < folders.size() && current.Get() >= 0; ++i)
    {
        const std::string sofar = Joined(folders, i + 1);
        int fd = OpenBeneath(root, sofar, O_RDONLY | O_DIRECTORY, 0);
        if (fd < 0 && errno == ENOENT &&
            (mkdirat(current.Get(), folders[i].c_str(), 0777) == 0 || errno == EEXIST))
            fd = OpenBeneath(root, sofar, O_RDONLY | O_DIRECTORY, 0);
        current = SaveAreaFd(fd);
    }
    return current.Release();
}

// Where a write-rule name lies: below the save area (the area open as root
// and the rest of the name), or outside it, used as given.
struct SavePlace
{
    std::string path;     // the write rule's answer
    SaveAreaFd root;      // AT_FDCWD for a name used as given
    std::string relative; // below the root; the whole path when used as given
};

// Whether every part of the path fits a name of the file system. Checked
// before any folder on the way is made: a name refused only at its last part
// would otherwise leave the folders before it behind.
bool PartsFit(const std::string& path)
{
    size_t start = 0;
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start))
    {
        if (slash - start > NAME_MAX) return false;
        start = slash + 1;
    }
    return path.size() - start <= NAME_MAX;
}

bool Place(const char* name, bool makeFolders, SavePlace* place)
{
    place->path = SaveFileName(name);
    if (place->path.empty()) return false;
    if (!PartsFit(place->path))
    {
        errno = ENAMETOOLONG;
        return false;
    }
    const std::string prefix = GetSavePrefix();
    std::string rest;
    if (prefix.empty() || !FileName_IsInside(place->path, prefix, &rest) || rest.empty())
    {
        if (makeFolders) EnsureFileFolder(place->path.c_str());
        place->root = SaveAreaFd(AT_FDCWD);
        place->relative = place->path;
        return true;
    }
    if (makeFolders) CreateDirectoryPath(prefix.c_str());
    place->root = SaveAreaFd(open(prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    place->relative = rest;
    return place->root.Get() >= 0;
}

bool UsedAsGiven(const SavePlace& place)
{
    return place.root.Get() == AT_FDCWD;
}

// The folder of a name used as given, open as it is, and its last component.
// A link standing there is replaced through, as a write in place would: the
// file it names takes the new bytes and the link stays.
bool HoldGivenFile(const std::string& path, SaveAreaFd* folder, std::string* leaf)
{
    std::error_code missing;
    const std::filesystem::path real = std::filesystem::canonical(path, missing);
    const std::filesystem::path given = missing ? std::filesystem::path(path) : real;
    const std::string parent = given.has_parent_path() ? given.parent_path().string() : ".";
    *leaf = given.filename().string();
    *folder = SaveAreaFd(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return !leaf->empty() && folder->Get() >= 0;
}

bool IsLink(int folder, const std::string& leaf)
{
    struct stat info;
    return fstatat(folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// The file a link at a save-area name leads to, when it stays below the area:
// its folder, open, and its last component. False (errno ELOOP when the link
// leads out, or cannot be checked) otherwise.
bool HoldLinkedFile(const SavePlace& place, SaveAreaFd* folder, std::string* leaf)
{
    const SaveAreaFd target(OpenBeneath(place.root.Get(), place.relative, O_PATH, 0));
    if (target.Get() < 0) return false;
    std::error_code unread, unknown;
    const std::filesystem::path real =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(target.Get()), unread);
    const std::filesystem::path area = std::filesystem::canonical(GetSavePrefix(), unknown);
    std::string rest;
    if (!unread && !unknown && FileName_IsInside(real.string(), area.string(), &rest) && !rest.empty())
    {
        const BelowArea below = Split(rest);
        *folder = SaveAreaFd(OpenFolders(place.root.Get(), below.folders, false));
        *leaf = below.leaf;
        if (folder->Get() >= 0 && !IsLink(folder->Get(), *leaf)) return true;
    }
    errno = ELOOP;
    return false;
}

} // namespace

int SaveArea_OpenFile(const char* name, int flags)
{
    const bool makeFolders = (flags & O_CREAT) != 0;
    SavePlace place;
    if (!Place(name, makeFolders, &place)) return -1;
    if (UsedAsGiven(place)) return open(place.path.c_str(), flags | O_CLOEXEC, 0666);
    if (makeFolders)
    {
        // The open below resolves the whole name again.
        const SaveAreaFd made(OpenFolders(place.root.Get(), Split(place.relative).folders, true));
    }
    const int fd = OpenBeneath(place.root.Get(), place.relative, flags, 0666);
    if (fd < 0 && LeavesTheArea(errno)) RefuseEscape(place.path);
    return fd;
}

bool SaveArea_HoldFolder(const char* name, bool makeFolders, SaveAreaFd* folder, std::string* leaf)
{
    SavePlace place;
    if (!Place(name, makeFolders, &place)) return false;
    if (UsedAsGiven(place))
    {
        *folder = SaveAreaFd(AT_FDCWD);
        *leaf = place.path;
        return true;
    }
    const BelowArea below = Split(place.relative);
    *folder = SaveAreaFd(OpenFolders(place.root.Get(), below.folders, makeFolders));
    if (folder->Get() < 0 && LeavesTheArea(errno)) RefuseEscape(place.path);
    *leaf = below.leaf;
    return folder->Get() >= 0;
}

bool SaveArea_HoldFileToReplace(const char* name, SaveAreaFd* folder, std::string* leaf)
{
    SavePlace place;
    if (!Place(name, true, &place)) return false;
    if (UsedAsGiven(place)) return HoldGivenFile(place.path, folder, leaf);
    const BelowArea below = Split(place.relative);
    *folder = SaveAreaFd(OpenFolders(place.root.Get(), below.folders, true));
    *leaf = below.leaf;
    const bool held = folder->Get() >= 0;
    if (held && (!IsLink(folder->Get(), *leaf) || HoldLinkedFile(place, folder, leaf))) return true;
    if (LeavesTheArea(errno)) RefuseEscape(place.path);
    return false;
}

// ---- reads in the save area ----

int SaveArea_OpenResolved(const char* resolvedName, int flags)
{
    const std::string full = FileName_Full(resolvedName);
    if (full.empty())
    {
        errno = ENOENT;
        return -1;
    }
    const std::string prefix = GetSavePrefix();
    std::string rest;
    if (prefix.empty() || !FileName_IsInside(full, prefix, &rest) || rest.empty())
        return open(full.c_str(), flags | O_CLOEXEC);
    const SaveAreaFd root(open(prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.Get() < 0) return -1;
    return OpenBeneath(root.Get(), rest, flags, 0);
}
