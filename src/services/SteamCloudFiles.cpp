#include "services/SteamCloudFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/BuiltInArguments.h"
#include "core/Console.h"
#include "core/ScriptValue.h"
#include "lib/FileSupport.h"
#include "lib/SaveArea.h"
#include "services/SteamBinding.h"

namespace
{

constexpr uint32_t kAllPlatforms = 0xFFFFFFFFu;

// The client's storage, or null with the absent answer already given.
ISteamRemoteStorage* Storage(ScriptValue& result)
{
    if (!Steam_IsInitialised())
    {
        result.SetReal(-1.0);
        return nullptr;
    }
    ISteamRemoteStorage* storage = g_Steam.interfaces.remoteStorage;
    if (storage == nullptr) result.SetReal(0.0);
    return storage;
}

bool WriteCloudFile(ISteamRemoteStorage* storage, const char* name, const void* data, int32_t size)
{
    storage->FileForget(name);
    if (!storage->FileWrite(name, data, size)) return false;
    storage->SetSyncPlatforms(name, kAllPlatforms);
    return true;
}

// The save area first, then the game's own files.
std::string LocalPath(const char* name)
{
    std::string path = SaveFileName(name);
    if (!path.empty() && FileExistsA(path.c_str())) return path;
    path = BundleFileName(name);
    if (!path.empty() && FileExistsA(path.c_str())) return path;
    return std::string();
}

bool ReadLocalFile(const std::string& path, std::vector<char>* bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    bytes->assign(static_cast<size_t>(size > 0 ? size : 0) + 1, '\0');
    const size_t read = size > 0 ? std::fread(bytes->data(), 1, static_cast<size_t>(size), file) : 0;
    std::fclose(file);
    bytes->resize(read);
    return true;
}

template <class Ask> void AnswerNumber(ScriptValue& result, Ask ask)
{
    if (ISteamRemoteStorage* storage = Storage(result)) result.SetReal(ask(storage));
}

} // namespace

// The size is clamped to the text's length, so a size beyond it cannot read
// past the text.
void F_SteamFileWrite(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ISteamRemoteStorage* storage = Storage(result);
    if (storage == nullptr) return;
    const char* name = ZXGS(args, 0);
    const char* text = ZXGS(args, 1);
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    const int32_t size = std::clamp(ZXGI32(args, 2), 0, length);
    result.SetReal(WriteCloudFile(storage, name, text, size) ? 1.0 : 0.0);
}

void F_SteamFileWriteFile(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ISteamRemoteStorage* storage = Storage(result);
    if (storage == nullptr) return;
    const char* cloudName = ZXGS(args, 0);
    const char* localName = ZXGS(args, 1);
    const std::string path = LocalPath(localName);
    std::vector<char> bytes;
    if (path.empty())
    {
        g_RunnerLog->Output("Failed to find local file %s\n", localName);
        result.SetReal(0.0);
    }
    else if (!ReadLocalFile(path, &bytes))
    {
        g_RunnerLog->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        result.SetReal(0.0);
    }
    else
    {
        const bool written =
            WriteCloudFile(storage, cloudName, bytes.data(), static_cast<int32_t>(bytes.size()));
        result.SetReal(written ? 1.0 : 0.0);
    }
}

void F_SteamFileRead(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (!Steam_IsInitialised() || g_Steam.interfaces.remoteStorage == nullptr)
    {
        result.SetString("");
        return;
    }
    ISteamRemoteStorage* storage = g_Steam.interfaces.remoteStorage;
    const char* name = ZXGS(args, 0);
    if (!storage->FileExists(name))
    {
        g_RunnerLog->Output("File read failed: file does not exist\n");
        result.SetString("");
        return;
    }
    const int32_t size = storage->GetFileSize(name);
    std::vector<char> block(static_cast<size_t>(size > 0 ? size : 0) + 1, '\0');
    const bool whole = size > 0 && storage->FileRead(name, block.data(), size) == size;
    result.SetString(whole ? block.data() : "");
}

void F_SteamFileExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerNumber(result, [args](ISteamRemoteStorage* storage)
                 { return storage->FileExists(ZXGS(args, 0)) ? 1.0 : 0.0; });
}

void F_SteamFileDelete(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerNumber(result, [args](ISteamRemoteStorage* storage)
                 { return storage->FileDelete(ZXGS(args, 0)) ? 1.0 : 0.0; });
}

void F_SteamFileSize(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerNumber(result, [args](ISteamRemoteStorage* storage)
                 { return double(storage->GetFileSize(ZXGS(args, 0))); });
}

void F_SteamFilePersisted(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerNumber(result, [args](ISteamRemoteStorage* storage)
                 { return storage->FilePersisted(ZXGS(args, 0)) ? 1.0 : 0.0; });
}

void F_SteamGetQuotaTotal(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    AnswerNumber(result,
                 [](ISteamRemoteStorage* storage)
                 {
                     int32_t total = 0, available = 0;
                     storage->GetQuota(&total, &available);
                     return double(total);
                 });
}

void F_SteamGetQuotaFree(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    AnswerNumber(result,
                 [](ISteamRemoteStorage* storage)
                 {
                     int32_t total = 0, available = 0;
                     storage->GetQuota(&total, &available);
                     return double(available);
                 });
}

void F_SteamIsCloudEnabledForApp(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    AnswerNumber(result,
                 [](ISteamRemoteStorage* storage) { return storage->IsCloudEnabledForApp() ? 1.0 : 0.0; });
}

void F_SteamIsCloudEnabledForAccount(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    AnswerNumber(result, [](ISteamRemoteStorage* storage)
                 { return storage->IsCloudEnabledForAccount() ? 1.0 : 0.0; });
}
