#include "services/SteamCloudFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/ScriptValue.h"
#include "lib/FileAccess.h"
#include "services/SteamBinding.h"
#include "services/SteamCallbacks.h"

namespace
{

constexpr uint32_t kAllPlatforms = 0xFFFFFFFFu;
constexpr int32_t kResultOk = 1;

// One public share of a cloud file, alone or as a step of a publish; freed
// once its result has been logged.
class CFileShareResultHandler
{
  public:
    CFileShareResultHandler(SteamAPICall_t call, bool forPublish) : forPublish_(forPublish)
    {
        result_.Set(call, this, &CFileShareResultHandler::OnShared);
    }

  private:
    void OnShared(RemoteStorageFileShareResult_t* shared, bool ioFailure);
    bool forPublish_;
    CCallResult<CFileShareResultHandler, RemoteStorageFileShareResult_t, 1307> result_;
};

// The one workshop publish: its shares first, then the publish call.
class RemoteStorageCallbacks
{
  public:
    bool publishing = false;
    bool shareFailed = false;
    int32_t sharesOutstanding = 0;
    std::string file, preview, title, description;
    std::vector<std::unique_ptr<CFileShareResultHandler>> shares;

    void Share(ISteamRemoteStorage* storage, const char* name, bool forPublish)
    {
        shares.push_back(std::make_unique<CFileShareResultHandler>(storage->FileShare(name), forPublish));
    }
    void Publish(ISteamRemoteStorage* storage)
    {
        const uint32_t appId =
            g_Steam.interfaces.utilities != nullptr ? g_Steam.interfaces.utilities->GetAppID() : 0;
        const SteamAPICall_t call = storage->PublishWorkshopFile(
            file.c_str(), preview.c_str(), appId, title.c_str(), description.c_str(), 0, nullptr, 0);
        publish_.Set(call, this, &RemoteStorageCallbacks::OnPublished);
    }
    void Release(CFileShareResultHandler* handler)
    {
        std::erase_if(shares, [handler](const auto& held) { return held.get() == handler; });
    }

  private:
    void OnPublished(RemoteStoragePublishFileResult_t* published, bool ioFailure)
    {
        if (published->m_eResult == kResultOk && !ioFailure)
        {
            g_RunnerLog->Output("workshop publish success\n");
        }
        else
        {
            g_RunnerLog->Output("Error publishing to workshop - error code %d\n", published->m_eResult);
        }
        publishing = false;
    }
    CCallResult<RemoteStorageCallbacks, RemoteStoragePublishFileResult_t, 1309> publish_;
};

std::unique_ptr<RemoteStorageCallbacks> g_RemoteStorage;

void LogShareResult(const RemoteStorageFileShareResult_t* shared)
{
    if (shared->m_eResult != kResultOk)
    {
        g_RunnerLog->Output("File share failed with error: %d\n", shared->m_eResult);
    }
    else
    {
        g_RunnerLog->Output("File share success\n");
    }
}

void CFileShareResultHandler::OnShared(RemoteStorageFileShareResult_t* shared, bool ioFailure)
{
    RemoteStorageCallbacks& state = *g_RemoteStorage;
    if (!forPublish_)
    {
        if (ioFailure)
            g_RunnerLog->Output("File share failed : IO Failure\n");
        else
            LogShareResult(shared);
    }
    else
    {
        if (ioFailure)
            g_RunnerLog->Output("File share failed: IO Failure\n");
        else
            LogShareResult(shared);
        if (ioFailure || shared->m_eResult != kResultOk) state.shareFailed = true;
        if (--state.sharesOutstanding == 0)
        {
            if (state.shareFailed)
                state.publishing = false;
            else if (g_Steam.interfaces.remoteStorage != nullptr)
                state.Publish(g_Steam.interfaces.remoteStorage);
        }
    }
    // Frees this handler; nothing of it is touched afterwards.
    state.Release(this);
}

bool LoggedOn()
{
    return g_Steam.interfaces.user != nullptr && g_Steam.interfaces.user->BLoggedOn();
}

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

bool ReadLocalFile(const std::string& path, std::vector<char>* bytes)
{
    FILE* file = LoadSave_OpenReadStream(path.c_str());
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
    const std::string path = LoadSave_ExistingFileName(localName);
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

void Steam_RemoteStorage_Init()
{
    g_RemoteStorage = std::make_unique<RemoteStorageCallbacks>();
}

void Steam_RemoteStorage_Shutdown()
{
    g_RemoteStorage.reset();
}

void F_SteamFileShare(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ISteamRemoteStorage* storage = Storage(result);
    if (storage == nullptr) return;
    const char* name = ZXGS(args, 0);
    result.SetReal(0.0);
    if (!LoggedOn())
    {
        g_RunnerLog->Output("File share failed: must be logged on\n");
    }
    else if (!storage->FileExists(name))
    {
        g_RunnerLog->Output("File share failed: \"%s\" does not exist, must write first\n", name);
    }
    else
    {
        g_RunnerLog->Output("Uploading %s to cloud...\n", name);
        g_RemoteStorage->Share(storage, name, false);
        result.SetReal(1.0);
    }
}

void F_SteamPublishWorkshopFile(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ISteamRemoteStorage* storage = Storage(result);
    if (storage == nullptr) return;
    RemoteStorageCallbacks& state = *g_RemoteStorage;
    const char* file = ZXGS(args, 0);
    const char* preview = ZXGS(args, 1);
    std::vector<const char*> shared{file};
    if (preview[0] != '\0') shared.push_back(preview);
    result.SetReal(0.0);
    if (state.publishing)
    {
        g_RunnerLog->Output("Workshop publish already in progress...\n");
        return;
    }
    for (const char* name : shared)
    {
        if (!storage->FileExists(name))
        {
            g_RunnerLog->Output("Write file \"%s\" to remote storage first\n", name);
            return;
        }
    }
    if (!LoggedOn())
    {
        g_RunnerLog->Output("Workshop publish error - user must be logged on\n");
        return;
    }
    g_RunnerLog->Output("workshop publish - uploading to cloud...\n");
    for (const char* name : shared)
        state.Share(storage, name, true);
    state.sharesOutstanding = static_cast<int32_t>(shared.size());
    state.publishing = true;
    state.shareFailed = false;
    state.file = file;
    state.preview = preview;
    state.title = ZXGS(args, 2);
    state.description = ZXGS(args, 3);
    result.SetReal(1.0);
}

namespace
{

// This file's rows of the "Shaders.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kSteamCloudFilesBuiltIns[] = {
    {"steam_is_cloud_enabled_for_app", F_SteamIsCloudEnabledForApp, 0, 0},
    {"steam_is_cloud_enabled_for_account", F_SteamIsCloudEnabledForAccount, 0, 0},
    {"steam_file_persisted", F_SteamFilePersisted, 1, 0},
    {"steam_get_quota_total", F_SteamGetQuotaTotal, 0, 0},
    {"steam_get_quota_free", F_SteamGetQuotaFree, 0, 0},
    {"steam_file_write", F_SteamFileWrite, 3, 0},
    {"steam_file_write_file", F_SteamFileWriteFile, 2, 0},
    {"steam_file_read", F_SteamFileRead, 1, 0},
    {"steam_file_delete", F_SteamFileDelete, 1, 0},
    {"steam_file_exists", F_SteamFileExists, 1, 0},
    {"steam_file_size", F_SteamFileSize, 1, 0},
    {"steam_file_share", F_SteamFileShare, 1, 0},
    {"steam_publish_workshop_file", F_SteamPublishWorkshopFile, 4, 0},
};

} // namespace

void InitFunctions_SteamCloudFiles()
{
    Function_AddTable(kSteamCloudFilesBuiltIns);
}
