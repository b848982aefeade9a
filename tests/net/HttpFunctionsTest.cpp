// The http built-ins end to end against a loopback server: the event maps,
// progress events, the thread cap, the body limit and the refusals.

#include <gtest/gtest.h>
#include <strings.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/Console.h"
#include "data/BufferTable.h"
#include "net/HttpFunctions.h"
#include "net/HttpRequests.h"
#include "platform/Sockets.h"
#include "support/AsyncEventTest.h"
#include "support/BuiltInCall.h"
#include "support/CapturingConsole.h"
#include "support/GameFolders.h"
#include "tests/net/LoopbackHttpServer.h"

namespace
{

using Reply = LoopbackHttpServer::Reply;

// The fixture drives the built-ins as a game would: a call starts a request and returns its id, a
// worker does the transfer, and Event_Async, run on the test's own thread by Await, delivers the
// events that gather in `events`. Result and ProgressOf then pick them out by id and status. The
// server is a member, so it is still there while TearDown resets the requests.
class HttpFunctionsTest : public AsyncEventTest
{
  protected:
    void SetUp() override
    {
        AsyncEventTest::SetUp();
        Error_SetExitHook([](int) {});
        // Straight to the loopback server, even where the environment names
        // a proxy: nothing may leave the machine. (No worker runs here.)
        setenv("no_proxy", "*", 1);
    }
    void TearDown() override
    {
        // Requests go before buffers, because a request can still name a buffer as the target of
        // its answer.
        Http_Reset();
        Buffer_ResetAll();
        Error_SetExitHook(nullptr);
        AsyncEventTest::TearDown();
    }

    // Polls `done` every 2 ms, running the asynchronous stage first when
    // `step` is set; false when it is still not done after 10 s.
    template <typename Done> static bool Await(Done done, bool step = true)
    {
        // The steady clock keeps the 10 s true even if the system time is changed during a run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // With `step` off no event is delivered and no waiting request is moved on, so a test
            // can look at a record or at the server in the state the worker left it.
            if (step) Event_Async();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Runs the asynchronous stage until the HTTP result of `id` arrives
    // (status other than 1, the progress events' status).
    bool RunUntilResult(double id)
    {
        return Await([&] { return Result(id) != nullptr; });
    }
    // The result event of a request, null before it came.
    const CapturedEvent* Result(double id) const
    {
        // The pointer leads into `events`, so read it before running the stage again, which may
        // add to that container. Progress events share the sub-type 62 and the id; only their
        // status of 1 tells them from the result.
        for (const CapturedEvent& event : events)
            if (event.subType == 62 && event.Has("id") && event.Real("id") == id && event.Real("status") != 1)
                return &event;
        return nullptr;
    }
    std::vector<CapturedEvent> ProgressOf(double id) const
    {
        // These are copies, unlike the pointer Result gives, and stay good while more events
        // arrive.
        std::vector<CapturedEvent> found;
        for (const CapturedEvent& event : EventsOf(62))
            if (event.Real("id") == id && event.Real("status") == 1) found.push_back(event);
        return found;
    }
    // Waits (running nothing of the game) until the server holds `count` replies.
    bool WaitForHeld(int count)
    {
        return Await([&] { return server.HeldCount() >= count; }, false);
    }
    double Get(const std::string& path) { return CallBuiltIn(F_HttpGet, {server.Url(path).c_str()}).Real(); }

    LoopbackHttpServer server;
    ConsoleCapture runnerLog{g_RunnerLog};
};

TEST_F(HttpFunctionsTest, GetDeliversTheTextTheStatusAndTheFirstOfRepeatedHeaders)
{
    server.Route("/hello",
                 LoopbackHttpServer::Response(200, "hello there", {"X-Twice: first", "X-Twice: second"}));
    std::map<std::string, std::variant<double, std::string>> headers;
    // The entries are copied out while the event runs, because the header map is destroyed with
    // the request's record and its number is useless by the time RunUntilResult returns.
    onEvent = [&](const CapturedEvent& event)
    {
        if (event.Has("response_headers")) headers = MapEntries(int32_t(event.Real("response_headers")));
    };
    // Reading the next id beforehand shows that the request takes exactly that one.
    const int32_t expectedId = Async_NextId();
    const double id = Get("/hello");
    EXPECT_EQ(id, expectedId);
    ASSERT_TRUE(RunUntilResult(id));

    const CapturedEvent& result = *Result(id);
    // The whole key list is compared, so a result that also carried the progress keys
    // contentLength or sizeDownloaded would fail here.
    EXPECT_EQ(result.Keys(),
              (std::vector<std::string>{"http_status", "id", "response_headers", "result", "status", "url"}));
    EXPECT_EQ(result.Text("url"), server.Url("/hello"));
    EXPECT_EQ(result.Text("result"), "hello there");
    EXPECT_EQ(result.Real("http_status"), 200);
    EXPECT_EQ(result.Real("status"), 0);
    EXPECT_EQ(std::get<std::string>(headers["X-Twice"]), "first");
    EXPECT_EQ(std::get<std::string>(headers["Content-Length"]), "11");
    EXPECT_EQ(DsMap_Get(int32_t(result.Real("response_headers"))), nullptr)
        << "the header map goes with the record";
    // The result event also takes the record off the list; a record left behind would keep the
    // list from being empty.
    EXPECT_EQ(g_AsyncRequests, nullptr);

    const std::vector<LoopbackHttpServer::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "GET /hello HTTP/1.1");
    EXPECT_EQ(requests[0].Header("User-Agent"), "Quenbrook HTTP");
    EXPECT_FALSE(requests[0].HasHeader("Accept"));
}

TEST_F(HttpFunctionsTest, ResponsesOfEveryShapeAsTextResults)
{
    server.Route("/missing-body", LoopbackHttpServer::Response(404, "nothing here"));
    server.Route("/moved", LoopbackHttpServer::Response(302, "moved", {"Location: /final"}));
    server.Route("/final", LoopbackHttpServer::Response(200, "arrived"));
    server.Route("/bare", "HTTP/1.0 200 OK\r\n\r\nno headers at all");
    server.Route("/empty", LoopbackHttpServer::Response(204, ""));
    struct Case
    {
        // `status` is the built-in's own verdict and `httpStatus` the server's. They are
        // independent: a 404 with a body counts as 0, a success, and a 204 without one as -1.
        std::string url;
        double httpStatus;
        std::string text;
        double status;
        bool headerMap;
    };
    // "/nowhere" has no route and gets the server's own 404 answer. "/moved" is followed, so the
    // final 200 and its text are reported and not the 302. Nothing is expected to listen on port
    // 1, so that request gets no response, no header map and an HTTP status of 0.
    const Case cases[] = {
        {server.Url("/missing-body"), 404, "nothing here", 0, true},
        {server.Url("/nowhere"), 404, "not found", 0, true},
        {server.Url("/moved"), 200, "arrived", 0, true},
        {server.Url("/bare"), 200, "no headers at all", 0, true},
        {server.Url("/empty"), 204, "", -1, true},
        {"http://127.0.0.1:1/closed-port", 0, "", -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        // The map lives only as long as its record, so whether it exists has to be noted inside
        // the event; asking after RunUntilResult would give null in all cases.
        bool headerMapDuringEvent = false;
        onEvent = [&](const CapturedEvent& event)
        {
            if (event.Has("response_headers"))
                headerMapDuringEvent = DsMap_Get(int32_t(event.Real("response_headers"))) != nullptr;
        };
        const double id = CallBuiltIn(F_HttpGet, {c.url.c_str()}).Real();
        ASSERT_TRUE(RunUntilResult(id));
        const CapturedEvent& result = *Result(id);
        EXPECT_EQ(result.Real("http_status"), c.httpStatus);
        EXPECT_EQ(result.Text("result"), c.text);
        EXPECT_EQ(result.Real("status"), c.status);
        EXPECT_EQ(headerMapDuringEvent, c.headerMap);
        if (!c.headerMap)
        {
            EXPECT_EQ(result.Real("response_headers"), -1);
        }
    }
    EXPECT_NE(runnerLog.text.find("HttpError:InternetConnect: "), std::string::npos) << runnerLog.text;
}

TEST_F(HttpFunctionsTest, ProgressEventsCarryTheAnnouncedLengthOrMinusOne)
{
    // The head stops short of the blank line that ends the headers, so each route can close it at
    // once or add a Content-Length first.
    const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    server.Route("/slow-unannounced", Reply{{head + "\r\n", "part one,", "part two,", "part three"}, 150});
    // The pieces are 9, 9 and 10 bytes long, which makes the announced 28. The pauses between them
    // leave time for progress to be reported before the body is complete.
    server.Route("/slow-announced",
                 Reply{{head + "Content-Length: 28\r\n\r\n", "part one,", "part two,", "part three"}, 150});
    for (const auto& [path, announced] :
         std::vector<std::pair<std::string, double>>{{"/slow-unannounced", -1}, {"/slow-announced", 28}})
    {
        SCOPED_TRACE(path);
        const double id = Get(path);
        ASSERT_TRUE(RunUntilResult(id));
        EXPECT_EQ(Result(id)->Text("result"), "part one,part two,part three");
        const std::vector<CapturedEvent> progress = ProgressOf(id);
        ASSERT_GE(progress.size(), 2u);
        double downloaded = 0;
        for (const CapturedEvent& event : progress)
        {
            EXPECT_EQ(event.Real("contentLength"), announced);
            EXPECT_EQ(event.Text("url"), server.Url(path));
            // The count may repeat from one event to the next but must not fall.
            EXPECT_GE(event.Real("sizeDownloaded"), downloaded);
            downloaded = event.Real("sizeDownloaded");
        }
        // The first event must come while part of the body is still missing; progress reported
        // only at the end would show 28 here.
        EXPECT_LT(progress.front().Real("sizeDownloaded"), 28);
    }
}

TEST_F(HttpFunctionsTest, OnlyExactHttpAndHttpsBeginningsStartARequest)
{
    const std::string port = std::to_string(server.Port());
    // The comparison is exact: upper-case letters in the scheme, a leading space, a missing scheme
    // and an empty string are all refused, although a general URL parser might accept some of
    // them.
    const std::string refused[] = {"ftp://127.0.0.1:" + port + "/",   "HTTP://127.0.0.1:" + port + "/",
                                   "Https://127.0.0.1:" + port + "/", "file:///etc/passwd",
                                   "127.0.0.1:" + port + "/",         "",
                                   " http://127.0.0.1:" + port + "/"};
    GameFolders folders;
    const int32_t map = DsMap_CreateFromPairs(0);
    const int32_t idBefore = Async_NextId();
    for (const std::string& url : refused)
    {
        SCOPED_TRACE(url);
        EXPECT_EQ(CallBuiltIn(F_HttpGet, {url.c_str()}).Real(), -1);
        EXPECT_EQ(CallBuiltIn(F_HttpPostString, {url.c_str(), "a=1"}).Real(), -1);
        EXPECT_EQ(CallBuiltIn(F_HttpGetFile, {url.c_str(), "file.txt"}).Real(), -1);
        EXPECT_EQ(CallBuiltIn(F_HttpRequest, {url.c_str(), "GET", double(map), ""}).Real(), -1);
    }
    // A refusal happens before an id is taken or a record is made, so the caller gets -1 at once
    // and no event follows.
    EXPECT_EQ(Async_NextId(), idBefore);
    EXPECT_EQ(g_AsyncRequests, nullptr);
    // A request started by mistake would need a moment to reach the server; without this pause the
    // empty lists below could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Event_Async();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpFunctionsTest, PostSendsTheTextAsAForm)
{
    server.Route("/form", LoopbackHttpServer::Response(201, "stored"));
    const double id = CallBuiltIn(F_HttpPostString, {server.Url("/form").c_str(), "name=pale&x=1"}).Real();
    ASSERT_TRUE(RunUntilResult(id));
    EXPECT_EQ(Result(id)->Text("result"), "stored");
    EXPECT_EQ(Result(id)->Real("http_status"), 201);
    // at(0) throws when the server saw no request, which fails the test without reading past the
    // end.
    const LoopbackHttpServer::Request request = server.Requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "name=pale&x=1");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.Header("Accept"), "*/*");
}

// A buffer body never sends more than the buffer holds, whatever the
// Content-Length entry says, and the header always tells the length sent.
TEST_F(HttpFunctionsTest, RequestSendsTheMapsHeadersAndABufferBodyWithinTheBuffer)
{
    server.Route("/put", LoopbackHttpServer::Response(200, "ok"));
    struct Case
    {
        const char* lengthName;
        const char* contentLength; // null: no entry
        std::string sent;
    };
    // The buffer holds the 8 bytes "abcd", a zero and "fgh". A length of 3 sends 3 bytes, and 100
    // is cut to the 8 that exist. With no entry, a negative one or a differently spelled name, the
    // body ends at the zero byte, which gives 4.
    const Case cases[] = {{"Content-Length", "3", "abc"},
                          {"Content-Length", "100", std::string("abcd\0fgh", 8)},
                          {"Content-Length", nullptr, "abcd"},
                          {"Content-Length", "-5", "abcd"},
                          // Only the exact name sets the length; any spelling is told the truth.
                          {"content-length", "3", "abcd"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.lengthName) + ": " +
                     (c.contentLength != nullptr ? c.contentLength : "none"));
        const int32_t buffer = CreateBuffer(8, eBuffer_Fixed, 1);
        // The count of 8 is given outright because the literal has a zero byte in its middle,
        // where a search for its end would stop after 4.
        GetIBuffer(buffer)->WriteBytes("abcd\0fgh", 1, 8);
        const int32_t map =
            c.contentLength != nullptr
                ? DsMap_CreateFromPairs(2, "X-Game", 0.0, "lantern", c.lengthName, 0.0, c.contentLength)
                : DsMap_CreateFromPairs(1, "X-Game", 0.0, "lantern");
        // The server keeps the requests of earlier rounds, so their number before the call is the
        // index of the new one.
        const size_t before = server.Requests().size();
        const double id =
            CallBuiltIn(F_HttpRequest, {server.Url("/put").c_str(), "PUT", double(map), double(buffer)})
                .Real();
        ASSERT_TRUE(RunUntilResult(id));
        EXPECT_EQ(Result(id)->Text("result"), "ok");
        const LoopbackHttpServer::Request request = server.Requests().at(before);
        EXPECT_EQ(request.method, "PUT");
        EXPECT_EQ(request.Header("X-Game"), "lantern");
        EXPECT_EQ(request.body, c.sent);
        // The header must match the body and not the map: the entry "100" goes out as 8, and "-5"
        // as 4.
        EXPECT_EQ(request.Header("Content-Length"), std::to_string(c.sent.size()));
        EXPECT_FALSE(request.HasHeader("Content-Type")) << "the map names none";
    }
}

// A text body goes out with the content type the map names, or none, and
// every Content-Length line tells its true length.
TEST_F(HttpFunctionsTest, RequestSendsATextBodyWithOnlyTheContentTypeTheMapNames)
{
    server.Route("/text", LoopbackHttpServer::Response(200, "ok"));
    const std::string body = "{\"lantern\":1}";
    struct Case
    {
        const char* method;
        const char* name; // null: an empty map
        const char* value;
        std::vector<std::string> contentTypes;
    };
    // The two wrong lengths, 2 and 999, lie on either side of the body's true 13 bytes, so neither
    // cutting the body nor announcing too much would pass.
    const Case cases[] = {
        {"PUT", nullptr, nullptr, {}},
        {"POST", "Content-Type", "application/json", {"application/json"}},
        {"POST", "content-length", "2", {}},
        {"PATCH", "CONTENT-LENGTH", "999", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.method) + " " + (c.name != nullptr ? c.name : "no entry"));
        const int32_t map =
            c.name != nullptr ? DsMap_CreateFromPairs(1, c.name, 0.0, c.value) : DsMap_CreateFromPairs(0);
        const size_t before = server.Requests().size();
        const double id =
            CallBuiltIn(F_HttpRequest, {server.Url("/text").c_str(), c.method, double(map), body.c_str()})
                .Real();
        ASSERT_TRUE(RunUntilResult(id));
        const LoopbackHttpServer::Request request = server.Requests().at(before);
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.body, body);
        // All matching lines are collected, whatever their spelling, instead of the first one
        // found. A map entry sent along beside the true Content-Length would make two lines and
        // fail the comparison.
        std::vector<std::string> contentTypes;
        std::vector<std::string> lengths;
        for (const auto& [name, value] : request.headers)
        {
            if (strcasecmp(name.c_str(), "Content-Type") == 0) contentTypes.push_back(value);
            if (strcasecmp(name.c_str(), "Content-Length") == 0) lengths.push_back(value);
        }
        EXPECT_EQ(contentTypes, c.contentTypes);
        EXPECT_EQ(lengths, std::vector<std::string>{std::to_string(body.size())});
    }
}

TEST_F(HttpFunctionsTest, RequestIntoABufferAtPositionZeroFillsItFromItsPosition)
{
    // The length 10 is passed because the second byte is zero; without it the string would end
    // after one byte. Three control bytes and the 7 of "payload" make the 10.
    server.Route("/data", LoopbackHttpServer::Response(200, std::string("\x01\x00\x02payload", 10)));
    // Nothing has been written to this buffer, so it stands at position zero and receives the
    // answer. It starts with 4 bytes, and even as a fixed buffer it has to end up with room for
    // 10.
    const int32_t buffer = CreateBuffer(4, eBuffer_Fixed, 1);
    const int32_t map = DsMap_CreateFromPairs(0);
    const double id =
        CallBuiltIn(F_HttpRequest, {server.Url("/data").c_str(), "GET", double(map), double(buffer)}).Real();
    ASSERT_TRUE(RunUntilResult(id));
    const CapturedEvent& result = *Result(id);
    // For a buffer target `result` is the number of bytes received, not text.
    EXPECT_EQ(result.Real("result"), 10);
    EXPECT_EQ(result.Real("contentLength"), 10);
    EXPECT_EQ(result.Real("sizeDownloaded"), 10);
    EXPECT_EQ(result.Real("status"), 0);
    IBuffer* target = GetIBuffer(buffer);
    ASSERT_GE(target->GetSize(), 10);
    // The position moves past the data, so a reader has to go back to the start to see it.
    EXPECT_EQ(target->GetPosition(), 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target->GetData()), 10),
              std::string("\x01\x00\x02payload", 10));
    EXPECT_EQ(server.Requests().at(0).body, "");

    // A buffer deleted while its request ran receives nothing.
    const int32_t gone = CreateBuffer(4, eBuffer_Grow, 1);
    const double second =
        CallBuiltIn(F_HttpRequest, {server.Url("/data").c_str(), "GET", double(map), double(gone)}).Real();
    // The stage has not run since the request started, so by the time the result is delivered this
    // number no longer names a buffer, and the request ends with -1.
    DeleteBuffer(gone);
    ASSERT_TRUE(RunUntilResult(second));
    EXPECT_EQ(Result(second)->Real("status"), -1);
}

TEST_F(HttpFunctionsTest, RequestRefusesWhatItCannotSendAndUnknownBuffers)
{
    const std::string url = server.Url("/never");
    // A map with nothing wrong in it, so that the cases using it can only be refused for their
    // buffer or method.
    const int32_t sound = DsMap_CreateFromPairs(1, "X-Fine", 0.0, "yes");
    const int32_t buffer = CreateBuffer(4, eBuffer_Fixed, 1);
    struct Case
    {
        const char* why;
        const char* method;
        int32_t map;
        HeldValue body;
    };
    // Each case has one defect and is otherwise sendable. Line breaks are tried in a header value,
    // a header name and the method, since each is written into the request head, where a break
    // would begin a new line.
    const Case cases[] = {
        {"line feed in a value", "POST", DsMap_CreateFromPairs(1, "X-A", 0.0, "one\nX-Injected: two"), ""},
        {"carriage return in a name", "POST", DsMap_CreateFromPairs(1, "X-A\r", 0.0, "one"), ""},
        {"number value", "POST", DsMap_CreateFromPairs(1, "X-A", 5.0, nullptr), ""},
        {"no such map", "POST", 9999, ""},
        {"no such buffer", "POST", sound, double(buffer + 7)},
        {"negative buffer", "POST", sound, -1.0},
        {"line break in the method", "GET / HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET", sound, ""},
    };
    // As with a bad URL, a refusal must use up no id and leave no record behind.
    const int32_t idBefore = Async_NextId();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CallBuiltIn(F_HttpRequest, {url.c_str(), c.method, double(c.map), c.body}).Real(), -1);
    }
    EXPECT_EQ(Async_NextId(), idBefore);
    EXPECT_EQ(g_AsyncRequests, nullptr);
}

// Only the beginning of a URL is the built-ins' to check; the transfer
// refuses one that would carry a header line of its own.
TEST_F(HttpFunctionsTest, AUrlWithALineBreakFailsWithoutReachingTheServer)
{
    // The beginning is valid, so the call returns an id, and the failure arrives as an event. The
    // HTTP status is 0 because no response was ever received.
    const double id = Get("/a\r\nX-Injected: 1");
    ASSERT_TRUE(RunUntilResult(id));
    EXPECT_EQ(Result(id)->Real("status"), -1);
    EXPECT_EQ(Result(id)->Real("http_status"), 0);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpFunctionsTest, RequestsPastTheRunningOnesWaitAndTheOldestWaitingStartsFirst)
{
    // The last field makes the server hold the reply until it is released, which keeps a transfer
    // running for as long as the test needs.
    server.Route("/hold", Reply{{LoopbackHttpServer::Response(200, "held")}, 0, true});
    const std::string hold = server.Url("/hold");
    std::vector<double> running;
    for (int i = 0; i < kHttpMaxTransfers; ++i)
        running.push_back(Get("/hold"));
    const int32_t map = DsMap_CreateFromPairs(0);
    const double waitingGet = Get("/hold");
    const double waitingPost = CallBuiltIn(F_HttpPostString, {hold.c_str(), "x"}).Real();
    const double waitingRequest = CallBuiltIn(F_HttpRequest, {hold.c_str(), "GET", double(map), ""}).Real();
    // Walks the list of records on the test's thread; the status is read with load() because it is
    // atomic. The answer is -1 once a record is gone, so "no longer waiting" below also covers a
    // request that has already finished.
    auto statusOf = [](double id)
    {
        for (HTTP_REQ_CONTEXT* record = g_AsyncRequests; record != nullptr; record = record->next)
            if (record->id == id) return record->status.load();
        return -1;
    };
    // The three kinds of request wait under different statuses, which is how the test can tell
    // that each is still in line.
    EXPECT_EQ(statusOf(waitingGet), ASYNC_STATUS_WAITING_GET);
    EXPECT_EQ(statusOf(waitingPost), ASYNC_STATUS_WAITING_POST);
    EXPECT_EQ(statusOf(waitingRequest), ASYNC_STATUS_WAITING_REQUEST);
    ASSERT_TRUE(WaitForHeld(kHttpMaxTransfers));
    // Gives a request that wrongly started beyond the cap time to connect, so that the count below
    // would show it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Event_Async();
    EXPECT_EQ(server.Requests().size(), size_t(kHttpMaxTransfers)) << "the waiting ones have not connected";

    // Each freed thread goes to the oldest request still waiting.
    auto releaseOneAndRunUntilStarted = [&](double id, int32_t waitingStatus)
    { return server.ReleaseOne() && Await([&] { return statusOf(id) != waitingStatus; }); };
    // Await runs the stage here, which lets the freed place be taken. The later two must still be
    // waiting after each step, which proves the order and not merely that all get served.
    ASSERT_TRUE(releaseOneAndRunUntilStarted(waitingGet, ASYNC_STATUS_WAITING_GET));
    EXPECT_EQ(statusOf(waitingPost), ASYNC_STATUS_WAITING_POST);
    EXPECT_EQ(statusOf(waitingRequest), ASYNC_STATUS_WAITING_REQUEST);
    ASSERT_TRUE(releaseOneAndRunUntilStarted(waitingPost, ASYNC_STATUS_WAITING_POST));
    EXPECT_EQ(statusOf(waitingRequest), ASYNC_STATUS_WAITING_REQUEST);

    // waitingRequest was still in line a moment ago, so this release has to let through replies to
    // requests that connect later as well.
    server.ReleaseAll();
    for (double id : {waitingGet, waitingPost, waitingRequest})
    {
        ASSERT_TRUE(RunUntilResult(id)) << id;
        EXPECT_EQ(Result(id)->Text("result"), "held");
    }
    for (double id : running)
        ASSERT_TRUE(RunUntilResult(id)) << id;
}

// The announced length is only a hint: nothing is set aside for it, and a
// body that grows past the limit is dropped, not cut short.
TEST_F(HttpFunctionsTest, TheBodyGrowsAsItArrivesUpToTheLimit)
{
    server.Route("/boast", "HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\nConnection: close\r\n\r\nsmall");
    const double boast = Get("/boast");
    // This is the only request running, so the head of the list is its record. The pointer is good
    // until the stage delivers the result, which is why the wait below runs without it and the
    // fields are read first.
    auto* record = static_cast<HTTP_REQ_CONTEXT_WIN32*>(g_AsyncRequests);
    ASSERT_TRUE(Await([&] { return record->workerEnded.load(); }, false));
    EXPECT_EQ(record->contentLength, 2000000000);
    // The buffer still has its starting size after 5 bytes arrived, so the announced 2000000000
    // was not used to size it.
    EXPECT_EQ(record->bufferSize, kHttpBufferSize);
    ASSERT_TRUE(RunUntilResult(boast));
    // The bytes that came are handed over as text although the body fell short; the status of such
    // a request is the subject of ABodyCutShortIsAFailure.
    EXPECT_EQ(Result(boast)->Text("result"), "small");

    server.Route("/large", LoopbackHttpServer::Response(200, std::string(5000, 'x')));
    g_Http.bodyLimit = 1000;
    const double large = Get("/large");
    ASSERT_TRUE(RunUntilResult(large));
    // The 5000 bytes exceed the limit of 1000, so the text is empty and not the first 1000 bytes.
    // The headers had already arrived, so the HTTP status is still 200.
    EXPECT_EQ(Result(large)->Real("status"), -1);
    EXPECT_EQ(Result(large)->Text("result"), "");
    EXPECT_EQ(Result(large)->Real("http_status"), 200);
    EXPECT_NE(runnerLog.text.find("HttpError:InternetReadFile: the response body is larger than 1000 bytes"),
              std::string::npos)
        << runnerLog.text;

    // 300000 bytes fit under the raised limit, and comparing the full text shows that nothing is
    // lost or moved as the buffer grows.
    g_Http.bodyLimit = 400000;
    server.Route("/grows", LoopbackHttpServer::Response(200, std::string(300000, 'y')));
    const double grows = Get("/grows");
    ASSERT_TRUE(RunUntilResult(grows));
    EXPECT_EQ(Result(grows)->Text("result"), std::string(300000, 'y'));
}

TEST_F(HttpFunctionsTest, GetFileWritesIntoTheSaveArea)
{
    GameFolders folders;
    server.Route("/file", LoopbackHttpServer::Response(200, "file body"));
    server.Route("/cut", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly ten b");
    struct Case
    {
        std::string url;
        const char* name;
        std::string resolved; // "" when refused
        double status;
    };
    // A refused name still gets an id and a result event, unlike a refused URL, but its path is
    // empty. A failed transfer does report the path it was meant for, so a caller has to check the
    // status before opening the file.
    const Case cases[] = {
        {server.Url("/file"), "downloads/got.txt", folders.save + "downloads/got.txt", 0},
        {server.Url("/file"), "../escape.txt", "", -1},
        {"http://127.0.0.1:1/closed", "failed.txt", folders.save + "failed.txt", -1},
        {server.Url("/cut"), "cut.txt", folders.save + "cut.txt", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double id = CallBuiltIn(F_HttpGetFile, {c.url.c_str(), c.name}).Real();
        ASSERT_TRUE(RunUntilResult(id));
        EXPECT_EQ(Result(id)->Text("result"), c.resolved);
        EXPECT_EQ(Result(id)->Real("status"), c.status);
    }
    // The stream is opened only after the result event, when the download is complete.
    std::ifstream written(folders.save + "downloads/got.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "file body");
    EXPECT_FALSE(std::filesystem::exists(folders.save + "failed.txt"));
    EXPECT_FALSE(std::filesystem::exists(folders.save + "cut.txt")) << "a cut-off body is no download";
    EXPECT_FALSE(std::filesystem::exists(folders.root + "/data/escape.txt"));
}

// A body that ends before its announced length is a failed request, not a
// short answer, whichever result receives it.
TEST_F(HttpFunctionsTest, ABodyCutShortIsAFailure)
{
    server.Route("/cut", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly ten b");
    const std::string cut = server.Url("/cut");
    const int32_t map = DsMap_CreateFromPairs(0);
    const int32_t buffer = CreateBuffer(4, eBuffer_Grow, 1);
    struct Case
    {
        const char* name;
        double id;
    };
    // All four are started while the list is built, before the first wait, so they may overlap;
    // each is then matched to its result by id.
    const Case cases[] = {
        {"get", Get("/cut")},
        {"post", CallBuiltIn(F_HttpPostString, {cut.c_str(), "x"}).Real()},
        {"request as text", CallBuiltIn(F_HttpRequest, {cut.c_str(), "GET", double(map), ""}).Real()},
        {"request into a buffer",
         CallBuiltIn(F_HttpRequest, {cut.c_str(), "GET", double(map), double(buffer)}).Real()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunUntilResult(c.id));
        EXPECT_EQ(Result(c.id)->Real("status"), -1);
        // The status line came through before the connection closed, so 200 stands beside the
        // failure and is no sign of a complete body.
        EXPECT_EQ(Result(c.id)->Real("http_status"), 200);
    }
    EXPECT_NE(runnerLog.text.find("HttpError:InternetReadFile: "), std::string::npos) << runnerLog.text;
}

// Servers that take the request and then answer nothing, or drip a byte at
// a time, end their requests within the limits, so they cannot hold all
// eight threads and starve every later request.
TEST_F(HttpFunctionsTest, StalledServersFailWithinTheLimits)
{
    // A transfer slower than 1000 bytes a second for 1 second is ended. The silent servers send
    // nothing, and the drip sends one byte each 200 ms, about 5 a second, so both fall below it.
    g_Http.lowSpeedSeconds = 1;
    g_Http.lowSpeedBytesPerSecond = 1000;
    server.Route("/silent", Reply{{LoopbackHttpServer::Response(200, "too late")}, 0, true});
    Reply drip{{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n"}, 200};
    // The head is the first piece and 100 single bytes follow, matching the Content-Length. Sent
    // in full they would take about 20 s, longer than Await allows, so the request can finish in
    // time only through the limit.
    drip.pieces.resize(101, "d");
    server.Route("/drip", drip);
    server.Route("/hello", LoopbackHttpServer::Response(200, "hello"));

    std::vector<double> silent;
    // These take up all the places, so the two requests after them can start only once silent ones
    // have failed.
    for (int i = 0; i < kHttpMaxTransfers; ++i)
        silent.push_back(Get("/silent"));
    const double dripping = Get("/drip");
    const double afterwards = Get("/hello");
    for (double id : silent)
    {
        ASSERT_TRUE(RunUntilResult(id)) << id;
        EXPECT_EQ(Result(id)->Real("status"), -1);
        // No header arrived from the silent servers, hence 0; the drip below sent its head first
        // and reports 200. The same difference decides which of the two log lines each failure
        // writes.
        EXPECT_EQ(Result(id)->Real("http_status"), 0);
    }
    ASSERT_TRUE(RunUntilResult(dripping));
    EXPECT_EQ(Result(dripping)->Real("status"), -1);
    EXPECT_EQ(Result(dripping)->Real("http_status"), 200);
    ASSERT_TRUE(RunUntilResult(afterwards));
    EXPECT_EQ(Result(afterwards)->Text("result"), "hello");
    EXPECT_EQ(Result(afterwards)->Real("status"), 0);
    EXPECT_NE(runnerLog.text.find("HttpError:HttpSendRequest: "), std::string::npos) << runnerLog.text;
    EXPECT_NE(runnerLog.text.find("HttpError:InternetReadFile: "), std::string::npos) << runnerLog.text;
}

// Requests whose servers answer nothing do not hold a healthy one back: it
// is served while they still wait.
TEST_F(HttpFunctionsTest, StalledRequestsDoNotHoldAHealthyOneBack)
{
    // The cap kHttpMaxTransfers has to be above this number. If it were 8, the healthy request
    // would wait in line until ReleaseAll, which comes after its result is required, and the test
    // would fail after 10 s.
    constexpr int kStalled = 8;
    server.Route("/silent", Reply{{LoopbackHttpServer::Response(200, "late")}, 0, true});
    server.Route("/hello", LoopbackHttpServer::Response(200, "hello"));
    std::vector<double> stalled;
    for (int i = 0; i < kStalled; ++i)
        stalled.push_back(Get("/silent"));
    // All the stalled requests must have reached the server before the healthy one starts, or it
    // might simply have got there first.
    ASSERT_TRUE(WaitForHeld(kStalled));
    const double healthy = Get("/hello");
    ASSERT_TRUE(RunUntilResult(healthy));
    EXPECT_EQ(Result(healthy)->Text("result"), "hello");
    // Nothing was released or timed out in the meantime, so the healthy request was served beside
    // them and not in a place one of them gave up.
    EXPECT_EQ(server.HeldCount(), kStalled) << "the stalled ones still wait";
    server.ReleaseAll();
    for (double id : stalled)
    {
        ASSERT_TRUE(RunUntilResult(id)) << id;
        EXPECT_EQ(Result(id)->Text("result"), "late");
    }
}

// A server that drips fast enough to pass the speed limit still ends its
// request at the total limit, as a failure.
TEST_F(HttpFunctionsTest, ADripAboveTheSpeedLimitEndsAtTheTotalLimit)
{
    // One byte each 20 ms is about 50 a second, well above the limit of 1, so the speed check lets
    // it through. The 100 bytes would need about 2 s, and the total limit of 400 ms ends the
    // transfer after roughly 20 of them.
    g_Http.lowSpeedSeconds = 1;
    g_Http.lowSpeedBytesPerSecond = 1;
    g_Http.totalTimeoutMs = 400;
    Reply drip{{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n"}, 20};
    drip.pieces.resize(101, "d");
    server.Route("/drip", drip);
    const double id = Get("/drip");
    ASSERT_TRUE(RunUntilResult(id));
    EXPECT_EQ(Result(id)->Real("status"), -1);
    EXPECT_EQ(Result(id)->Real("http_status"), 200);
    EXPECT_NE(runnerLog.text.find("HttpError:InternetReadFile: "), std::string::npos) << runnerLog.text;
}

// A listener whose queue is full never takes another connection: the
// request fails at the connect time-out.
TEST_F(HttpFunctionsTest, AServerThatNeverTakesTheConnectionFailsAtTheConnectTimeout)
{
    SocketLayer& sockets = Platform_Sockets();
    const int listener = sockets.Open(SocketKind::Stream);
    // Port 0 lets the system choose a free port, which LocalPort then reports for the URL.
    ASSERT_TRUE(sockets.BindLoopback(listener, 0));
    // The smallest queue is asked for and no connection is ever accepted, so the filler's
    // connection stays in it and keeps it full.
    ASSERT_TRUE(sockets.Listen(listener, 0));
    const uint16_t port = sockets.LocalPort(listener);
    const int filler = sockets.Open(SocketKind::Stream);
    sockets.SetNonBlocking(filler);
    sockets.Connect(filler, {0x7F000001, port});
    // The connect does not block, so this wait makes sure the filler has its place before the
    // request tries; otherwise the request could take that place itself.
    ASSERT_TRUE(sockets.WaitWritable(filler, 1000000));

    g_Http.connectTimeoutMs = 300;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/queued";
    const double id = CallBuiltIn(F_HttpGet, {url.c_str()}).Real();
    // The outcome is kept and checked only after both sockets are closed, because a failed ASSERT
    // returns from the test at once and would leave them open.
    const bool finished = RunUntilResult(id);
    sockets.Close(filler);
    sockets.Close(listener);
    ASSERT_TRUE(finished);
    EXPECT_EQ(Result(id)->Real("status"), -1);
    EXPECT_EQ(Result(id)->Real("http_status"), 0);
    // A connection that timed out is logged with the same beginning as one that was refused at a
    // closed port.
    EXPECT_NE(runnerLog.text.find("HttpError:InternetConnect: "), std::string::npos) << runnerLog.text;
}

} // namespace
