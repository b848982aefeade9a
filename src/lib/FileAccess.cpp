#include "lib/FileAccess.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "core/Console.h"
#include "core/MemoryManager.h"
#include "lib/FileSupport.h"
#include "lib/SaveArea.h"

// A plain file only: a folder opens for reading on Linux but holds no bytes.
// Opened without waiting, so a pipe with no writer is turned away rather than
// stalling the game; reads of a plain file never wait anyway.
int LoadSave_OpenRead(const char* resolvedName)
{
    const int fd = SaveArea_OpenResolved(resolvedName, O_RDONLY | O_NONBLOCK);
    struct stat info;
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

namespace
{
// The largest file a block can hold (the block size is 32-bit, with its header).
constexpr uint64_t kLargestFile = 0xFFFF0000u;

bool ReadAll(int fd, uint8_t* into, uint32_t length)
{
    while (length > 0)
    {
        const ssize_t got = read(fd, into, length);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        length -= static_cast<uint32_t>(got);
    }
    return true;
}
} // namespace

uint8_t* LoadSave_ReadFile(const char* resolvedName, uint32_t* size)
{
    if (size != nullptr) *size = 0;
    const SaveAreaFd file(LoadSave_OpenRead(resolvedName));
    struct stat info;
    if (file.Get() < 0 || fstat(file.Get(), &info) != 0 || static_cast<uint64_t>(info.st_size) > kLargestFile)
        return nullptr;
    const uint32_t length = static_cast<uint32_t>(info.st_size);
    uint8_t* block =
        static_cast<uint8_t*>(MemoryManager::Alloc(length > 0 ? length : 1, __FILE__, __LINE__, true));
    // A short read is a failed read: half a file must not pass for the file.
    if (!ReadAll(file.Get(), block, length))
    {
        MemoryManager::Free(block);
        return nullptr;
    }
    if (size != nullptr) *size = length;
    return block;
}

bool LoadSave_FileExists(const char* resolvedName)
{
    return SaveAreaFd(LoadSave_OpenRead(resolvedName)).Get() >= 0;
}

FILE* LoadSave_OpenReadStream(const char* resolvedName)
{
    const int fd = LoadSave_OpenRead(resolvedName);
    if (fd < 0) return nullptr;
    FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) close(fd);
    return stream;
}

uint8_t* LoadSave_ReadBundleFile(const char* name, uint32_t* size)
{
    return LoadSave_ReadFile(BundleFileName(name).c_str(), size);
}

uint8_t* LoadSave_ReadSaveFile(const char* name, uint32_t* size)
{
    return LoadSave_ReadFile(SaveFileName(name).c_str(), size);
}

bool LoadSave_BundleFileExists(const char* name)
{
    return LoadSave_FileExists(BundleFileName(name).c_str());
}

bool LoadSave_SaveFileExists(const char* name)
{
    return LoadSave_FileExists(SaveFileName(name).c_str());
}

namespace
{
// Each rule is asked once, so a refused name is reported once.
std::string ExistingName(const char* name, bool (*exists)(const char* resolvedName))
{
    std::string path = SaveFileName(name);
    if (exists(path.c_str())) return path;
    path = BundleFileName(name);
    if (exists(path.c_str())) return path;
    return "";
}
} // namespace

std::string LoadSave_ExistingFileName(const char* name)
{
    return ExistingName(name, LoadSave_FileExists);
}

std::string LoadSave_ExistingFolderName(const char* name)
{
    return ExistingName(name, DirectoryExists);
}

// ---- whole files replaced ----

namespace
{
// Short enough that the temporary name stays inside the longest file name.
constexpr size_t kTempStemLength = 200;
constexpr int kTempNameTries = 16;

std::string TempLeaf(const std::string& leaf)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    uint8_t noise[6] = {};
    if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise))
    {
        // Only the name's uniqueness depends on it; O_EXCL still guards the open.
        const uint64_t fallback =
            static_cast<uint64_t>(getpid()) * 2654435761u + static_cast<uint64_t>(clock());
        std::memcpy(noise, &fallback, sizeof noise);
    }
    std::string name = "." + leaf.substr(0, kTempStemLength) + ".";
    for (uint8_t n : noise)
        name += kLetters[n % (sizeof kLetters - 1)];
    return name;
}

// The new file keeps the permissions of the one it replaces.
void KeepMode(int folder, const std::string& leaf, int fd)
{
    struct stat info;
    if (fstatat(folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
        fchmod(fd, info.st_mode & 07777);
}
} // namespace

SaveFileReplacement::SaveFileReplacement(const char* name) : name_(name != nullptr ? name : "")
{
    errno = 0;
    if (!SaveArea_HoldFileToReplace(name, &folder_, &leaf_))
    {
        Fail(errno != 0 ? errno : EACCES);
        return;
    }
    for (int i = 0; i < kTempNameTries && file_.Get() < 0; ++i)
    {
        temp_ = TempLeaf(leaf_);
        file_ = SaveAreaFd(
            openat(folder_.Get(), temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file_.Get() < 0 && errno != EEXIST) break;
    }
    if (file_.Get() < 0)
    {
        temp_.clear();
        Fail(errno);
        return;
    }
    KeepMode(folder_.Get(), leaf_, file_.Get());
}

SaveFileReplacement::~SaveFileReplacement()
{
    Discard();
}

bool SaveFileReplacement::Write(const void* bytes, size_t size)
{
    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    while (file_.Get() >= 0 && size > 0)
    {
        const ssize_t written = write(file_.Get(), at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
        {
            // A write that makes no progress without an error is a full disk too.
            Fail(written < 0 ? errno : ENOSPC);
            break;
        }
        at += written;
        size -= static_cast<size_t>(written);
    }
    return file_.Get() >= 0;
}

bool SaveFileReplacement::Commit()
{
    if (file_.Get() < 0) return false;
    // Every byte on the disk before the name moves: after a crash the name
    // holds either the old file or the whole new one.
    if (fsync(file_.Get()) != 0 || close(file_.Release()) != 0 ||
        renameat(folder_.Get(), temp_.c_str(), folder_.Get(), leaf_.c_str()) != 0)
    {
        Fail(errno);
        return false;
    }
    temp_.clear();
    // The rename itself reaches the disk with the folder.
    fsync(folder_.Get());
    return true;
}

void SaveFileReplacement::Fail(int error)
{
    g_RunnerLog->Output("Error! failed to save file '%s': %s\n", name_.c_str(), std::strerror(error));
    Discard();
}

void SaveFileReplacement::Discard()
{
    if (file_.Get() >= 0) close(file_.Release());
    if (!temp_.empty()) unlinkat(folder_.Get(), temp_.c_str(), 0);
    temp_.clear();
}

bool LoadSave_WriteFile(const char* name, const void* bytes, uint32_t size)
{
    SaveFileReplacement file(name);
    return file.Write(bytes, size) && file.Commit();
}

bool LoadSave_CanWriteFile(const char* name)
{
    int fd = SaveArea_OpenFile(name, O_WRONLY | O_CREAT | O_EXCL);
    if (fd >= 0)
    {
        close(fd);
        return LoadSave_DeleteFile(name);
    }
    if (errno != EEXIST) return false;
    fd = SaveArea_OpenFile(name, O_WRONLY);
    return fd >= 0 && close(fd) == 0;
}

FILE* LoadSave_OpenWriteStream(const char* name, const char* mode)
{
    const bool both = std::strchr(mode, '+') != nullptr;
    int flags = (both ? O_RDWR : O_WRONLY) | O_CREAT;
    flags |= mode[0] == 'a' ? O_APPEND : O_TRUNC;
    const int fd = SaveArea_OpenFile(name, flags);
    if (fd < 0) return nullptr;
    FILE* stream = fdopen(fd, mode);
    if (stream == nullptr) close(fd);
    return stream;
}

bool LoadSave_DeleteFile(const char* name)
{
    SaveAreaFd folder;
    std::string leaf;
    // unlinkat without AT_REMOVEDIR, so a folder is never taken away.
    return SaveArea_HoldFolder(name, false, &folder, &leaf) && unlinkat(folder.Get(), leaf.c_str(), 0) == 0;
}

bool LoadSave_RenameFile(const char* from, const char* to)
{
    SaveAreaFd fromFolder, toFolder;
    std::string fromLeaf, toLeaf;
    return SaveArea_HoldFolder(from, false, &fromFolder, &fromLeaf) &&
           SaveArea_HoldFolder(to, false, &toFolder, &toLeaf) &&
           renameat(fromFolder.Get(), fromLeaf.c_str(), toFolder.Get(), toLeaf.c_str()) == 0;
}

bool LoadSave_CreateFolder(const char* name)
{
    SaveAreaFd folder;
    std::string leaf;
    if (!SaveArea_HoldFolder(name, true, &folder, &leaf)) return false;
    struct stat info;
    return mkdirat(folder.Get(), leaf.c_str(), 0777) == 0 ||
           (fstatat(folder.Get(), leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode));
}

bool LoadSave_DeleteFolder(const char* name)
{
    SaveAreaFd folder;
    std::string leaf;
    return SaveArea_HoldFolder(name, false, &folder, &leaf) && DeleteFolderTreeAt(folder.Get(), leaf.c_str());
}
