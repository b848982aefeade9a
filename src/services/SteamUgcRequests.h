// The workshop's requests that the client answers later: each takes the next
// asynchronous request id, waits for its call's result, posts the map its
// routine builds as a Steam event, and is then freed. Shared by the item and
// the query built-ins.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/ScriptValue.h"
#include "data/AsyncEvents.h"
#include "services/SteamBinding.h"
#include "services/SteamCallbacks.h"
#include "services/SteamLeaderboards.h"

class RequestHandler
{
  public:
    virtual ~RequestHandler() = default;
};

// Keeps a handler until its result has come (or the layer shuts down).
void SteamUgc_KeepRequest(std::unique_ptr<RequestHandler> handler);
// Frees a handler after its result; nothing of it may be touched afterwards.
void SteamUgc_FreeRequest(RequestHandler* handler);

// The client's result code, or 0 when the call failed on its way.
inline int32_t SteamUgc_ResultCode(int32_t code, bool ioFailure)
{
    return ioFailure ? 0 : code;
}

// A text field of a result record, up to its first zero byte and never past
// its last byte.
template <size_t N> std::string SteamUgc_FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N - 1));
}

// One request's wait: the map it posts is built by its routine.
template <class Result, int Id> class Request : public RequestHandler
{
  public:
    using Post = int32_t (*)(int32_t id, const Result& result, bool ioFailure);
    Request(int32_t id, Post post, SteamAPICall_t call) : id_(id), post_(post)
    {
        result_.Set(call, this, &Request::OnResult);
    }

  private:
    void OnResult(Result* result, bool ioFailure)
    {
        Async_PostMapEvent(post_(id_, *result, ioFailure), kAsyncSteamEvent);
        SteamUgc_FreeRequest(this);
    }
    int32_t id_;
    Post post_;
    CCallResult<Request, Result, Id> result_;
};

// Takes the request id, asks the client, and keeps the handler for the call;
// answers the id.
template <class Result, int Id>
int32_t SteamUgc_StartRequest(typename Request<Result, Id>::Post post,
                              SteamAPICall_t (*ask)(ISteamUGC*, ScriptValue*), ScriptValue* args)
{
    const int32_t id = Async_TakeId();
    const SteamAPICall_t call = ask(g_Steam.interfaces.ugc, args);
    SteamUgc_KeepRequest(std::make_unique<Request<Result, Id>>(id, post, call));
    return id;
}

// The client's UGC interface, or null with the absent answer (-1) already given.
ISteamUGC* SteamUgc_Interface(ScriptValue& result);
