// Asynchronous buffer groups. Saves copy their bytes when they are asked for;
// loads name their target buffer by index and look it up when the request
// runs, so a buffer deleted in between is a failed entry, not a dangling one.
#include "data/BufferAsync.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/MemoryManager.h"
#include "data/AsyncEvents.h"
#include "data/BufferFile.h"
#include "data/BufferTable.h"
#include "data/DsMap.h"

namespace
{

struct AsyncBufferEntry
{
    AsyncBufferEntry* next;
    int32_t buffer; // loads: the target buffer's index
    std::string name;
    uint8_t* data; // saves: the bytes copied when the save was asked for
    int32_t size;  // loads: a negative size means the whole file
    int32_t offset;
};

void FreeEntries(AsyncBufferEntry* entry)
{
    while (entry != nullptr)
    {
        AsyncBufferEntry* next = entry->next;
        MemoryManager::Free(entry->data);
        delete entry;
        entry = next;
    }
}

} // namespace

// One request of the asynchronous list: it owns its entries and group name.
struct ASYNC_SAVE_LOAD_REQ_CONTEXT
{
    int32_t id = 0;
    AsyncBufferEntry* entries = nullptr;
    std::string groupName;
    bool save = false;
    bool success = true;
    int32_t error = 0;
    bool group = false;

    ~ASYNC_SAVE_LOAD_REQ_CONTEXT() { FreeEntries(entries); }
};

namespace
{

struct BufferAsyncState
{
    bool groupOpen = false;
    std::string groupName;
    AsyncBufferEntry* pendingSaves = nullptr;
    AsyncBufferEntry* pendingLoads = nullptr;
    std::vector<ASYNC_SAVE_LOAD_REQ_CONTEXT*> requests;
    int32_t nextId = 0;
    // Kept for a platform save dialog, which this system does not have.
    std::string subtitle;
    std::string slotTitle;
    bool showDialog = false;
    int32_t padIndex = 0;
    int32_t slotSize = 0;
};
BufferAsyncState g_BufferAsync;

// Takes both pending lists into a new waiting request; answers its id.
int32_t MakeRequest(const std::string& groupName, bool save, bool group)
{
    auto* request = new ASYNC_SAVE_LOAD_REQ_CONTEXT;
    request->id = g_BufferAsync.nextId++;
    request->groupName = groupName;
    request->save = save;
    request->group = group;
    request->entries = save ? g_BufferAsync.pendingSaves : g_BufferAsync.pendingLoads;
    FreeEntries(save ? g_BufferAsync.pendingLoads : g_BufferAsync.pendingSaves);
    g_BufferAsync.pendingSaves = nullptr;
    g_BufferAsync.pendingLoads = nullptr;
    g_BufferAsync.requests.push_back(request);
    return request->id;
}

void RunSave(ASYNC_SAVE_LOAD_REQ_CONTEXT* request)
{
    for (AsyncBufferEntry* entry = request->entries; entry != nullptr; entry = entry->next)
    {
        std::string path = request->groupName + "/" + entry->name;
        if (!BufferFile_Write(path.c_str(), entry->data, entry->size)) request->success = false;
    }
}

void RunLoad(ASYNC_SAVE_LOAD_REQ_CONTEXT* request)
{
    for (AsyncBufferEntry* entry = request->entries; entry != nullptr; entry = entry->next)
    {
        uint8_t* block = nullptr;
        int32_t size = 0;
        bool found = BufferFile_Read((request->groupName + "/" + entry->name).c_str(), &block, &size) ||
                     BufferFile_Read(entry->name.c_str(), &block, &size);
        IBuffer* target = GetIBuffer(entry->buffer);
        if (!found || target == nullptr)
        {
            request->success = false;
        }
        else if (block != nullptr)
        {
            CopyMemoryToBuffer(target, block, size, 0, entry->size, entry->offset, true,
                               target->GetKind() == eBuffer_Wrap, false);
        }
        MemoryManager::Free(block);
    }
}

bool HasGroupBreakingCharacter(const char* name)
{
    return name != nullptr && std::strpbrk(name, " \t\r\n\\/") != nullptr;
}

// The arguments of a save or load request (buffer, file name, offset, size),
// converted in order.
struct AsyncRequest
{
    IBuffer* buffer;
    const char* name;
    int32_t offset;
    int32_t size;
};

// Whether a save or load request goes on: an index that names no buffer is
// refused, and a group takes saves or loads, never both (`otherKind` holds
// the group's requests of the other kind).
bool ReadRequest(ScriptValue* args, const AsyncBufferEntry* otherKind, AsyncRequest* out)
{
    out->buffer = GetIBuffer(ZXGI32(args, 0));
    if (out->buffer == nullptr) Error_Report("Illegal Buffer Index", false);
    out->name = ZXGS(args, 1);
    if (out->name == nullptr) out->name = "";
    out->offset = ZXGI32(args, 2);
    out->size = ZXGI32(args, 3);
    if (otherKind != nullptr)
    {
        Error_Raise("%s", "mixing async save and loads in the same group");
        return false;
    }
    return out->buffer != nullptr;
}

} // namespace

void F_BufferSaveAsync(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(-1.0);
    AsyncRequest request;
    if (!ReadRequest(args, g_BufferAsync.pendingLoads, &request)) return;
    auto* entry =
        new AsyncBufferEntry{g_BufferAsync.pendingSaves, -1, request.name, nullptr, 0, request.offset};
    // The saved range is clamped to the buffer, as a plain save is.
    request.buffer->CopyRangeToBlock(request.offset, request.size, &entry->data, &entry->size);
    g_BufferAsync.pendingSaves = entry;
    if (!g_BufferAsync.groupOpen) result.SetReal(MakeRequest("default", true, false));
}

void F_BufferLoadAsync(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(-1.0);
    AsyncRequest request;
    if (!ReadRequest(args, g_BufferAsync.pendingSaves, &request)) return;
    g_BufferAsync.pendingLoads = new AsyncBufferEntry{
        g_BufferAsync.pendingLoads, ZXGI32(args, 0), request.name, nullptr, request.size, request.offset};
    if (!g_BufferAsync.groupOpen) result.SetReal(MakeRequest("default", false, false));
}

void F_BufferAsyncGroupBegin(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    if (g_BufferAsync.groupOpen)
    {
        Error_Raise("%s", "only one buffer group at a time");
        return;
    }
    if (HasGroupBreakingCharacter(name))
    {
        Error_Raise("%s", "Group name should not contain whitespace or slash characters.");
        return;
    }
    g_BufferAsync.groupOpen = true;
    g_BufferAsync.groupName = name ? name : "";
}

void F_BufferAsyncGroupEnd(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1.0);
    if (!g_BufferAsync.groupOpen)
    {
        Error_Raise("%s", "no matching buffer_group_begin");
        return;
    }
    g_BufferAsync.groupOpen = false;
    if (g_BufferAsync.pendingLoads != nullptr)
    {
        result.SetReal(MakeRequest(g_BufferAsync.groupName, false, true));
    }
    else if (g_BufferAsync.pendingSaves != nullptr)
    {
        result.SetReal(MakeRequest(g_BufferAsync.groupName, true, true));
    }
    else
    {
        Error_Raise("%s", "no content in group to save");
    }
}

void F_BufferAsyncGroupOption(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0.0);
    if (argc < 2 || args[0].kind != VALUE_KIND_STRING || args[0].GetText() == nullptr) return;
    const char* option = args[0].GetText();
    const char* text = args[1].GetText();
    double number = args[1].kind == VALUE_KIND_REAL || args[1].kind == VALUE_KIND_BOOL ? args[1].real : 0.0;
    int32_t whole =
        number > -2147483649.0 && number < 2147483648.0 ? static_cast<int32_t>(number) : INT32_MIN;
    if (std::strcmp(option, "subtitle") == 0)
    {
        g_BufferAsync.subtitle = text ? text : "";
        result.SetReal(1.0);
    }
    else if (std::strcmp(option, "slottitle") == 0)
    {
        g_BufferAsync.slotTitle = text ? text : "";
        result.SetReal(1.0);
    }
    else if (std::strcmp(option, "showdialog") == 0)
    {
        g_BufferAsync.showDialog = number > 0.0;
        result.SetReal(1.0);
    }
    else if (std::strcmp(option, "savepadindex") == 0)
    {
        g_BufferAsync.padIndex = whole;
    }
    else if (std::strcmp(option, "saveslotsize") == 0)
    {
        g_BufferAsync.slotSize = whole;
    }
    else if (std::strcmp(option, "temprloc") == 0)
    {
        if (text != nullptr && !BufferFile_AllowWriteFolder(text))
        {
            g_RunnerLog->Output(
                "Error! not allowing temprloc folder '%s' - only the save area and the temporary folder\n",
                text);
        }
    }
    else
    {
        g_RunnerLog->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
    }
}

void BufferAsync_ProcessRequests()
{
    std::vector<ASYNC_SAVE_LOAD_REQ_CONTEXT*> requests;
    requests.swap(g_BufferAsync.requests);
    for (ASYNC_SAVE_LOAD_REQ_CONTEXT* request : requests)
    {
        if (request->save)
            RunSave(request);
        else
            RunLoad(request);
        int32_t map = DsMap_CreateFromPairs(3, "id", static_cast<double>(request->id), nullptr, "status",
                                            request->success ? 1.0 : 0.0, nullptr, "error",
                                            static_cast<double>(request->error), nullptr);
        Async_PostMapEvent(map, kAsyncSaveLoadEvent);
        delete request;
    }
}

int32_t BufferAsync_PendingCount()
{
    return static_cast<int32_t>(g_BufferAsync.requests.size());
}

void BufferAsync_Reset()
{
    FreeEntries(g_BufferAsync.pendingSaves);
    FreeEntries(g_BufferAsync.pendingLoads);
    for (ASYNC_SAVE_LOAD_REQ_CONTEXT* request : g_BufferAsync.requests)
        delete request;
    g_BufferAsync = BufferAsyncState{};
}

namespace
{

// This file's rows of the "Buffers.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kBufferAsyncBuiltIns[] = {
    {"buffer_save_async", F_BufferSaveAsync, 4, 0},
    {"buffer_load_async", F_BufferLoadAsync, 4, 0},
    {"buffer_async_group_begin", F_BufferAsyncGroupBegin, 1, 0},
    {"buffer_async_group_end", F_BufferAsyncGroupEnd, 0, 0},
    {"buffer_async_group_option", F_BufferAsyncGroupOption, 2, 0},
};

} // namespace

void InitFunctions_BufferAsync()
{
    Function_AddTable(kBufferAsyncBuiltIns);
}
