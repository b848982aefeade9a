// Until the file layer's save-area and bundle rules stand, both places are the
// name as given (relative to the working folder) and whole files are read and
// written with the C library.
#include "data/BufferFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/MemoryManager.h"

namespace {

bool Exists(const char* name)
{
    if (name == nullptr || name[0] == '\0') return false;
    std::error_code error;
    return std::filesystem::is_regular_file(name, error);
}

bool ReadWhole(const char* name, uint8_t** block, int32_t* size)
{
    *block = nullptr;
    *size = 0;
    if (!Exists(name)) return false;
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return false;
    std::fseek(file, 0, SEEK_END);
    long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // A buffer measures itself in 32 bits; a larger file is not one it can hold.
    if (length < 0 || length > 0x7fff0000L) {
        std::fclose(file);
        return false;
    }
    if (length > 0) {
        *block = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<uint32_t>(length), __FILE__, __LINE__, true));
        *size = static_cast<int32_t>(std::fread(*block, 1, static_cast<size_t>(length), file));
    }
    std::fclose(file);
    return true;
}

}  // namespace

bool BufferFile_InSaveArea(const char* name) { return Exists(name); }

bool BufferFile_InBundle(const char* name) { return Exists(name); }

bool BufferFile_ReadFromSaveArea(const char* name, uint8_t** block, int32_t* size)
{
    return ReadWhole(name, block, size);
}

bool BufferFile_ReadFromBundle(const char* name, uint8_t** block, int32_t* size)
{
    return ReadWhole(name, block, size);
}

bool BufferFile_Read(const char* name, uint8_t** block, int32_t* size)
{
    if (BufferFile_InSaveArea(name)) return BufferFile_ReadFromSaveArea(name, block, size);
    if (BufferFile_InBundle(name)) return BufferFile_ReadFromBundle(name, block, size);
    *block = nullptr;
    *size = 0;
    return false;
}

bool BufferFile_Write(const char* name, const void* bytes, int32_t size)
{
    if (name == nullptr || name[0] == '\0' || size < 0) return false;
    std::filesystem::path parent = std::filesystem::path(name).parent_path();
    std::error_code error;
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr) return false;
    bool written = size == 0 || std::fwrite(bytes, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    return std::fclose(file) == 0 && written;
}

void BufferFile_AllowWriteFolder(const char*) {}
