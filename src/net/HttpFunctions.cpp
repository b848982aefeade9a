// The http built-ins and the result callbacks that turn a finished request
// into its event map.
#include "net/HttpFunctions.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/ScriptValue.h"
#include "data/BufferTable.h"
#include "data/DsMap.h"
#include "lib/FileAccess.h"
#include "lib/SaveArea.h"
#include "net/HttpRequests.h"

namespace
{

// Only these two beginnings, written exactly so, start a request.
bool SchemeAllowed(const char* url)
{
    return url != nullptr && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

// The entries every result map has: "id", "url", "result" (a text when one
// is given, else the number), "http_status", "response_headers" and "status".
int32_t ResultMap(HTTP_REQ_CONTEXT* record, double number, const char* text, bool delivered)
{
    return DsMap_CreateFromPairs(6, "id", double(record->id), nullptr, "url", 0.0, record->UrlText(),
                                 "result", number, text, "http_status", double(record->httpStatus.load()),
                                 nullptr, "response_headers", double(record->responseHeaders), nullptr,
                                 "status", delivered ? 0.0 : -1.0, nullptr);
}

// A request that broke off (a body cut short, a server that stalled) has
// failed, however much of the answer came: that part is no answer.
bool RequestBrokeOff(const HTTP_REQ_CONTEXT* record)
{
    return !static_cast<const HTTP_REQ_CONTEXT_WIN32*>(record)->errorText.empty();
}

int32_t TextResult(HTTP_REQ_CONTEXT* record, void*, int32_t* map)
{
    const int32_t received = record->bytesRead;
    const std::string text(reinterpret_cast<const char*>(record->data), static_cast<size_t>(received));
    *map = ResultMap(record, 0.0, text.c_str(), received > 0 && !RequestBrokeOff(record));
    return kAsyncHttpEvent;
}

// Writes the bytes at the buffer's position, growing it as needed, and
// leaves the position behind them.
bool StoreInBuffer(IBuffer* buffer, const uint8_t* bytes, int32_t count)
{
    const int64_t at = buffer->GetPosition();
    const int64_t end = at + count;
    if (end > buffer->GetSize()) buffer->Resize(end <= INT32_MAX ? static_cast<int32_t>(end) : -1);
    if (end > buffer->GetSize()) return false;
    if (count > 0) std::memcpy(buffer->GetData() + at, bytes, static_cast<size_t>(count));
    buffer->Seek(0, static_cast<int32_t>(end));
    buffer->MarkUsed(end);
    return true;
}

// The buffer is named by its index, looked up now: it may have been deleted
// while the request ran.
int32_t BufferResult(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map)
{
    const int32_t received = record->bytesRead;
    IBuffer* buffer = GetIBuffer(static_cast<int32_t>(reinterpret_cast<intptr_t>(userData)));
    const bool stored = buffer != nullptr && StoreInBuffer(buffer, record->data, received);
    const double position = buffer != nullptr ? buffer->GetPosition() : 0.0;
    *map = ResultMap(record, position, nullptr, received > 0 && stored && !RequestBrokeOff(record));
    CDS_Map* entries = DsMap_Get(*map);
    entries->AddEntry("contentLength", received, nullptr);
    entries->AddEntry("sizeDownloaded", received, nullptr);
    return kAsyncHttpEvent;
}

// A request that failed writes no file: an empty or cut-off file would pass
// for a finished download.
int32_t FileResult(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map)
{
    const std::string& name = *static_cast<std::string*>(userData);
    const int32_t received = record->bytesRead;
    const bool written = !RequestBrokeOff(record) &&
                         LoadSave_WriteFile(name.c_str(), record->data, static_cast<uint32_t>(received));
    *map = ResultMap(record, 0.0, name.c_str(), written);
    return kAsyncHttpEvent;
}

void FreeFileName(HTTP_REQ_CONTEXT* record)
{
    delete static_cast<std::string*>(record->userData);
    record->userData = nullptr;
}

// ---- http_request's header map and body ----

struct HeaderEntry
{
    std::string name;
    std::string value;
};

void Refuse(const char* why)
{
    g_RunnerLog->Output("http_request: %s\n", why);
}

bool HoldsLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// The map's entries in its order; false when an entry is not a pair of
// texts or holds a line break (it would add header lines of its own).
bool ReadHeaderMap(int32_t handle, std::vector<HeaderEntry>* entries)
{
    const CDS_Map* map = DsMap_Get(handle);
    if (map == nullptr)
    {
        Refuse("the header map does not exist");
        return false;
    }
    bool sound = true;
    map->ForEach(
        [&](const CDS_MapPair& pair)
        {
            if (!sound) return;
            const bool texts = pair.key.Kind() == VALUE_KIND_STRING &&
                               pair.value.Kind() == VALUE_KIND_STRING && pair.key.GetText() != nullptr &&
                               pair.value.GetText() != nullptr;
            if (!texts)
            {
                Refuse("a header name or value is not a text");
                sound = false;
                return;
            }
            HeaderEntry entry{pair.key.GetText(), pair.value.GetText()};
            if (HoldsLineBreak(entry.name) || HoldsLineBreak(entry.value))
            {
                Refuse("a header name or value holds a line break");
                sound = false;
                return;
            }
            entries->push_back(std::move(entry));
        });
    return sound;
}

const HeaderEntry* FindContentLength(const std::vector<HeaderEntry>& entries)
{
    for (const HeaderEntry& entry : entries)
        if (entry.name == "Content-Length") return &entry;
    return nullptr;
}

// The header lines. A Content-Length line, however its name is written,
// carries the length actually sent: any other figure would let the server
// read the end of the body as a request of its own, or wait for bytes that
// never come.
std::string HeaderText(const std::vector<HeaderEntry>& entries, size_t bodyLength)
{
    std::string text;
    for (const HeaderEntry& entry : entries)
    {
        const bool length = strcasecmp(entry.name.c_str(), "Content-Length") == 0;
        const std::string& value = length ? std::to_string(bodyLength) : entry.value;
        text += entry.name + ": " + value + "\r\n";
    }
    return text;
}

struct RequestBody
{
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    int32_t receivingBuffer = -1; // a buffer at position 0 receives the answer
};

// A text (never null) is sent whole. A buffer written to is sent from its start, never
// past its end: as many bytes as the Content-Length entry says, else up to
// its first NUL. A buffer at position 0 sends nothing and receives.
bool ReadBody(const char* text, int32_t index, const HeaderEntry* contentLength, RequestBody* body)
{
    if (text != nullptr)
    {
        body->bytes = reinterpret_cast<const uint8_t*>(text);
        body->length = std::strlen(text);
        return true;
    }
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr)
    {
        Refuse("the body names no buffer");
        return false;
    }
    if (buffer->GetPosition() <= 0)
    {
        body->receivingBuffer = index;
        return true;
    }
    const size_t size = static_cast<size_t>(buffer->GetSize());
    const long long asked =
        contentLength != nullptr ? std::strtoll(contentLength->value.c_str(), nullptr, 10) : -1;
    body->bytes = buffer->GetData();
    body->length = asked >= 0 ? std::min(static_cast<size_t>(asked), size)
                              : strnlen(reinterpret_cast<const char*>(buffer->GetData()), size);
    return true;
}

} // namespace

void F_HttpGet(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(-1);
    const char* url = ZXGS(args, 0);
    if (!SchemeAllowed(url)) return;
    const int32_t id = Async_NextId();
    if (Http_Get(url, TextResult, nullptr, nullptr)) result.SetReal(id);
}

void F_HttpPostString(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(-1);
    const char* url = ZXGS(args, 0);
    const char* text = ZXGS(args, 1);
    if (!SchemeAllowed(url)) return;
    const int32_t id = Async_NextId();
    if (Http_Post(url, text, TextResult, nullptr, nullptr)) result.SetReal(id);
}

void F_HttpGetFile(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(-1);
    const char* url = ZXGS(args, 0);
    const char* name = ZXGS(args, 1);
    if (!SchemeAllowed(url)) return;
    auto* resolved = new std::string(SaveFileName(name));
    const int32_t id = Async_NextId();
    if (Http_Get(url, FileResult, FreeFileName, resolved))
        result.SetReal(id);
    else
        delete resolved;
}

void F_HttpRequest(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(-1);
    const char* url = ZXGS(args, 0);
    const char* method = ZXGS(args, 1);
    const int32_t headerMap = ZXGI32(args, 2);
    if (!SchemeAllowed(url)) return;
    // The method is sent as the request line's first word.
    if (HoldsLineBreak(method != nullptr ? method : ""))
    {
        Refuse("the method holds a line break");
        return;
    }
    std::vector<HeaderEntry> entries;
    RequestBody body;
    const char* text = nullptr;
    int32_t bufferIndex = -1;
    if (args[3].Kind() == VALUE_KIND_STRING)
    {
        const char* given = ZXGS(args, 3);
        text = given != nullptr ? given : "";
    }
    else
    {
        bufferIndex = ZXGI32(args, 3);
    }
    if (!ReadHeaderMap(headerMap, &entries) ||
        !ReadBody(text, bufferIndex, FindContentLength(entries), &body))
        return;
    const std::string headerText = HeaderText(entries, body.length);
    const bool receiving = body.receivingBuffer >= 0;
    const int32_t id = Async_NextId();
    void* userData = reinterpret_cast<void*>(static_cast<intptr_t>(body.receivingBuffer));
    if (Http_Request(url, method, headerText.c_str(), body.bytes, static_cast<int64_t>(body.length),
                     receiving ? BufferResult : TextResult, nullptr, receiving ? userData : nullptr))
        result.SetReal(id);
}

// The http rows of the "File.." family, in the family's fixed order: compiled
// game code calls built-ins by index.
const FunctionTableEntry kHttpFunctions[] = {
    {"http_post_string", F_HttpPostString, 2, 0},
    {"http_get", F_HttpGet, 1, 0},
    {"http_get_file", F_HttpGetFile, 2, 0},
    {"http_request", F_HttpRequest, 4, 0},
};

void InitFunctions_Http()
{
    Function_AddTable(kHttpFunctions);
}
