#include "lib/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/MemoryManager.h"
#include "lib/FileSupport.h"
#include "lib/SaveArea.h"

namespace
{
// The largest file a block can hold (the block size is 32-bit, with its header).
constexpr uint64_t kLargestFile = 0xFFFF0000u;

// A plain file only: a folder opens for reading on Linux but holds no bytes.
FILE* OpenForReading(const char* name)
{
    if (!FileExistsA(name)) return nullptr;
    return std::fopen(name, "rb");
}
} // namespace

uint8_t* LoadSave_ReadFile(const char* resolvedName, uint32_t* size)
{
    if (size != nullptr) *size = 0;
    FILE* file = OpenForReading(resolvedName);
    if (file == nullptr) return nullptr;
    static char streamBuffer[32768];
    std::setvbuf(file, streamBuffer, _IOFBF, sizeof streamBuffer);
    std::fseek(file, 0, SEEK_END);
    const long end = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    if (end < 0 || static_cast<uint64_t>(end) > kLargestFile)
    {
        std::fclose(file);
        return nullptr;
    }
    const uint32_t length = static_cast<uint32_t>(end);
    uint8_t* block =
        static_cast<uint8_t*>(MemoryManager::Alloc(length > 0 ? length : 1, __FILE__, __LINE__, true));
    // A short read is a failed read: half a file must not pass for the file.
    const bool whole = std::fread(block, 1, length, file) == length;
    std::fclose(file);
    if (!whole)
    {
        MemoryManager::Free(block);
        return nullptr;
    }
    if (size != nullptr) *size = length;
    return block;
}

bool LoadSave_FileExists(const char* resolvedName)
{
    FILE* file = OpenForReading(resolvedName);
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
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

bool LoadSave_WriteFile(const char* name, const void* bytes, uint32_t size)
{
    const int fd = SaveArea_OpenFile(name, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return false;
    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    uint32_t left = size;
    while (left > 0)
    {
        const ssize_t written = write(fd, at, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        at += written;
        left -= static_cast<uint32_t>(written);
    }
    return close(fd) == 0 && left == 0;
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
