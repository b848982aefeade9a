#include "lib/FileAccess.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/MemoryManager.h"
#include "lib/FileSupport.h"
#include "lib/SaveArea.h"

namespace {
// The largest file a block can hold (the block size is 32-bit, with its header).
constexpr uint64_t kLargestFile = 0xFFFF0000u;

// A plain file only: a folder opens for reading on Linux but holds no bytes.
FILE* OpenForReading(const char* name)
{
    if (!FileExistsA(name)) return nullptr;
    return std::fopen(name, "rb");
}
}  // namespace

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
    if (end < 0 || static_cast<uint64_t>(end) > kLargestFile) {
        std::fclose(file);
        return nullptr;
    }
    const uint32_t length = static_cast<uint32_t>(end);
    uint8_t* block =
        static_cast<uint8_t*>(MemoryManager::Alloc(length > 0 ? length : 1, __FILE__, __LINE__, true));
    // A short read is a failed read: half a file must not pass for the file.
    const bool whole = std::fread(block, 1, length, file) == length;
    std::fclose(file);
    if (!whole) {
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

bool LoadSave_BundleFileExists(const char* name) { return LoadSave_FileExists(BundleFileName(name).c_str()); }

bool LoadSave_SaveFileExists(const char* name) { return LoadSave_FileExists(SaveFileName(name).c_str()); }

bool LoadSave_WriteFile(const char* name, const void* bytes, uint32_t size)
{
    const std::string path = SaveFileName(name);
    if (path.empty()) return false;
    EnsureFileFolder(path.c_str());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = size == 0 || std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

bool LoadSave_DeleteFile(const char* name)
{
    // unlink, not remove: remove would also take away an empty folder.
    const std::string path = SaveFileName(name);
    return !path.empty() && unlink(path.c_str()) == 0;
}
