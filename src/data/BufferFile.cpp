// Buffers and memory streams reach files through the file layer: reads look
// in the save area, then the bundle folder; writes go to the save area; names
// outside both are refused as missing files.
#include "data/BufferFile.h"

#include <string>

#include "core/MemoryManager.h"
#include "lib/FileAccess.h"
#include "lib/SaveArea.h"
#include "lib/TempFolder.h"

namespace
{

// A buffer measures itself in 32 bits; a larger file is not one it can hold.
constexpr uint32_t kMaxFileSize = 0x7fff0000u;

bool Take(uint8_t* read, uint32_t length, uint8_t** block, int32_t* size)
{
    if (read != nullptr && length > kMaxFileSize)
    {
        MemoryManager::Free(read);
        read = nullptr;
    }
    *block = read;
    *size = read != nullptr ? static_cast<int32_t>(length) : 0;
    return read != nullptr;
}

} // namespace

bool BufferFile_Read(const char* name, uint8_t** block, int32_t* size)
{
    uint32_t length = 0;
    uint8_t* read = nullptr;
    if (name != nullptr && LoadSave_SaveFileExists(name))
        read = LoadSave_ReadSaveFile(name, &length);
    else if (name != nullptr && LoadSave_BundleFileExists(name))
        read = LoadSave_ReadBundleFile(name, &length);
    return Take(read, length, block, size);
}

bool BufferFile_Write(const char* name, const void* bytes, int32_t size)
{
    if (name == nullptr || size < 0) return false;
    static const uint8_t kNothing = 0;
    return LoadSave_WriteFile(name, size > 0 ? bytes : &kNothing, static_cast<uint32_t>(size));
}

bool BufferFile_AllowWriteFolder(const char* folder)
{
    if (folder == nullptr) return false;
    // Game data and scripts must not choose where files land: only folders
    // the runner writes to anyway may join the write list.
    const std::string full = FileName_Full(folder);
    const bool inSaveArea = FileName_IsInside(full, GetSavePrefix(), nullptr);
    const bool inTempFolder = FileName_IsInside(full, FileName_Full(GetTempFolder()), nullptr);
    if (!inSaveArea && !inTempFolder) return false;
    AllowedNames_Add(&g_WriteAllowedNames, full.c_str(), true);
    return true;
}
