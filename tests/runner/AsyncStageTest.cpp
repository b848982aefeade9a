// The walk of the asynchronous request list: delivery order, which sub-types
// perform an event, the result map's lifetime, progress events and posts from
// other threads.

#include <gtest/gtest.h>

#include <thread>

#include "data/BufferTable.h"
#include "support/AsyncEventTest.h"
#include "support/PostedEvents.h"

namespace
{

// Makes a map whose single entry "n" tells one posted result from another. With a null text
// argument the entry holds the number.
int32_t NumberedMap(double n)
{
    return DsMap_CreateFromPairs(1, "n", n, nullptr);
}

// Reads "n" from each event in the order performed, which turns delivery order into a list that is
// easy to compare.
std::vector<double> Numbers(const std::vector<CapturedEvent>& events)
{
    std::vector<double> numbers;
    for (const CapturedEvent& event : events)
        numbers.push_back(event.Real("n"));
    return numbers;
}

// The simplest result function for a request record: it hands a new empty map back through
// asyncLoad and returns the sub-type of the event to perform.
int32_t EmptyResult(HTTP_REQ_CONTEXT*, void*, int32_t* asyncLoad)
{
    *asyncLoad = DsMap_CreateFromPairs(0);
    return kAsyncHttpEvent;
}

class AsyncStageTest : public AsyncEventTest
{
};

TEST_F(AsyncStageTest, PostedResultsArriveInPostingOrderWithIdsFromTheSharedCounter)
{
    const int32_t firstId = Async_NextId();
    Async_PostMapEvent(NumberedMap(1), 75);
    Async_PostMapEvent(NumberedMap(2), 72);
    Async_PostMapEvent(NumberedMap(3), 75);
    EXPECT_EQ(Async_NextId(), firstId + 3);
    ASSERT_EQ(PostedEvents().size(), 3u);
    // Posts join the end of the list, so the oldest is at its head and is delivered first.
    EXPECT_EQ(g_AsyncRequests->id, firstId);

    Event_Async();
    EXPECT_EQ(Numbers(events), (std::vector<double>{1, 2, 3}));
    // The middle post has another sub-type, which shows that events are not grouped by sub-type.
    EXPECT_EQ(events[1].subType, 72);
    EXPECT_EQ(g_AsyncRequests, nullptr);
    // Outside an event there is no current map, and the global goes back to -1.
    EXPECT_EQ(g_AsyncLoad, -1);
    for (const CapturedEvent& event : events)
        EXPECT_EQ(DsMap_Get(event.map), nullptr) << "the map goes with its event";
}

TEST_F(AsyncStageTest, OnlyTheAsynchronousSubTypesPerformAndEveryMapIsDestroyed)
{
    struct Case
    {
        int32_t subType;
        bool performed;
    };
    // The numbers sit on both sides of the gaps: 64 performs while 65 and 66 do not, 67 does
    // again, and 59 and 76 lie just outside the range.
    const Case cases[] = {{59, false}, {60, true},  {64, true}, {65, false}, {66, false},
                          {67, true},  {68, false}, {69, true}, {75, true},  {76, false}};
    for (const Case& c : cases)
    {
        events.clear();
        // The handle is kept here because a sub-type that performs nothing leaves no captured
        // event to read it from.
        const int32_t map = NumberedMap(c.subType);
        Async_PostMapEvent(map, c.subType);
        Event_Async();
        EXPECT_EQ(events.size(), c.performed ? 1u : 0u) << c.subType;
        EXPECT_EQ(DsMap_Get(map), nullptr) << c.subType;
    }
}

// A handler that destroys async_load and makes a map gets the same slot; the
// walk (and a posted result's own clean-up) must leave that new map alone.
TEST_F(AsyncStageTest, AMapTheHandlerMadeInTheReusedSlotOutlivesTheEvent)
{
    std::vector<int32_t> made;
    onEvent = [&](const CapturedEvent& event)
    {
        // Destroying the map frees its slot, and the map made next gets the same number. A
        // clean-up going by number alone would then destroy the handler's map.
        DsMap_Destroy(event.map);
        made.push_back(DsMap_CreateFromPairs(1, "mine", 1.0, nullptr));
    };
    Async_PostMapEvent(NumberedMap(1), 75);
    // The second request is a finished record instead of a post, so both ways of delivering a
    // result are put through the same handler. Constructing a record links it into the request
    // list.
    auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, EmptyResult, nullptr, nullptr, true);
    record->status = ASYNC_STATUS_FINISHED;

    Event_Async();
    ASSERT_EQ(events.size(), 2u);
    ASSERT_EQ(made.size(), 2u);
    for (size_t i = 0; i < made.size(); ++i)
    {
        EXPECT_EQ(made[i], events[i].map) << "the handler reused the slot it freed";
        EXPECT_EQ(MapEntries(made[i]).count("mine"), 1u) << i;
    }
}

TEST_F(AsyncStageTest, AResponseHeaderMapDestroyedByTheHandlerTakesNoLaterMapWithIt)
{
    const int32_t headers = DsMap_CreateFromPairs(1, "Server", 0.0, "loopback");
    int32_t made = -1;
    onEvent = [&](const CapturedEvent&)
    {
        DsMap_Destroy(headers);
        made = DsMap_CreateFromPairs(1, "mine", 1.0, nullptr);
    };
    auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, EmptyResult, nullptr, nullptr, false);
    // From here the record is in charge of the header map and cleans it up when it goes. That
    // clean-up must notice that the handler has already destroyed the map and that the slot now
    // holds another.
    record->TakeResponseHeaders(headers);
    record->status = ASYNC_STATUS_FINISHED;

    Event_Async();
    ASSERT_EQ(made, headers) << "the handler's map took the header map's slot";
    EXPECT_EQ(MapEntries(made).count("mine"), 1u);
}

TEST_F(AsyncStageTest, ProgressMapHasExactlyItsFiveEntriesAndTheRecordStays)
{
    // The record is left in progress with 7 bytes read and no length set. The event therefore
    // reports sizeDownloaded 7 and contentLength -1.
    auto* record = new HTTP_REQ_CONTEXT("http://host/file", 0, EmptyResult, nullptr, nullptr, false);
    record->status = ASYNC_STATUS_IN_PROGRESS;
    record->bytesRead = 7;

    Event_Async();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].subType, 62);
    EXPECT_EQ(events[0].Keys(),
              (std::vector<std::string>{"contentLength", "id", "sizeDownloaded", "status", "url"}));
    EXPECT_EQ(events[0].Real("id"), record->id);
    EXPECT_EQ(events[0].Real("status"), 1);
    EXPECT_EQ(events[0].Text("url"), "http://host/file");
    EXPECT_EQ(events[0].Real("contentLength"), -1);
    EXPECT_EQ(events[0].Real("sizeDownloaded"), 7);
    EXPECT_EQ(DsMap_Get(events[0].map), nullptr);
    // A request in progress stays on the list for later steps, although the map of its progress
    // event is already gone.
    EXPECT_EQ(g_AsyncRequests, record);
}

TEST_F(AsyncStageTest, EachRecordIsVisitedOncePerStep)
{
    // The callback is a plain function pointer, so its lambda cannot capture and the counter has
    // to be static. It is set to zero by hand because a static keeps its value when the test is
    // repeated.
    static int perStepCalls;
    perStepCalls = 0;
    // Records made this way go to the front of the list, so the walk meets progress, then
    // finished, then idle. Removing the middle one must join its neighbours, which the checks on
    // next confirm.
    auto* idle = new HTTP_REQ_CONTEXT(nullptr, 0, EmptyResult, nullptr, nullptr, false);
    auto* finished = new HTTP_REQ_CONTEXT(nullptr, 0, EmptyResult, nullptr, nullptr, false);
    auto* progress = new HTTP_REQ_CONTEXT(nullptr, 0, EmptyResult, nullptr, nullptr, false);
    finished->status = ASYNC_STATUS_FINISHED;
    progress->status = ASYNC_STATUS_IN_PROGRESS;
    progress->perStep = [](HTTP_REQ_CONTEXT*) { ++perStepCalls; };

    Event_Async();
    EXPECT_EQ(perStepCalls, 1);
    EXPECT_EQ(events.size(), 2u); // one progress event, one result
    ASSERT_EQ(g_AsyncRequests, progress);
    EXPECT_EQ(progress->next, idle);
    EXPECT_EQ(idle->next, nullptr);
}

TEST_F(AsyncStageTest, InactiveAndSilentRecords)
{
    static int cleanups;
    cleanups = 0;
    // An inactive record is passed over even though it is finished, and it stays on the list.
    auto* inactive = new HTTP_REQ_CONTEXT(nullptr, 0, EmptyResult, nullptr, nullptr, false);
    inactive->status = ASYNC_STATUS_FINISHED;
    inactive->active = false;
    // A record without a result function performs no event, but its clean-up callback still runs,
    // once, and it leaves the list.
    auto* silent = new HTTP_REQ_CONTEXT(
        nullptr, 0, nullptr, [](HTTP_REQ_CONTEXT*) { ++cleanups; }, nullptr, true);
    silent->status = ASYNC_STATUS_FINISHED;

    Event_Async();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(cleanups, 1);
    EXPECT_EQ(g_AsyncRequests, inactive);
    EXPECT_EQ(inactive->next, nullptr);
}

TEST_F(AsyncStageTest, AResultPostedDuringTheWalkIsDeliveredByIt)
{
    // The handler for 1 posts 2 and the handler for 2 posts 3, where the chain ends. One
    // Event_Async has to deliver all three, so the walk must pick up entries added behind it while
    // it runs.
    onEvent = [](const CapturedEvent& event)
    {
        if (event.Real("n") < 3) Async_PostMapEvent(NumberedMap(event.Real("n") + 1), 75);
    };
    Async_PostMapEvent(NumberedMap(1), 75);
    Event_Async();
    EXPECT_EQ(Numbers(events), (std::vector<double>{1, 2, 3}));
}

TEST_F(AsyncStageTest, ResultsPostedByAnotherThreadWaitForTheStageAndKeepTheirOrder)
{
    // The maps are made on the main thread, and the other thread does nothing but post them.
    std::vector<int32_t> maps;
    for (int n = 1; n <= 4; ++n)
        maps.push_back(NumberedMap(n));
    std::thread poster(
        [&]
        {
            for (int32_t map : maps)
                Async_PostMapEvent(map, 75);
        });
    // After the join all four posts have been made, so an empty list means they are waiting
    // elsewhere and not that they are late.
    poster.join();
    EXPECT_EQ(g_AsyncRequests, nullptr) << "nothing is linked off the main thread";

    Event_Async();
    EXPECT_EQ(Numbers(events), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(AsyncStageTest, APostedBufferIsDeletedAfterItsEvent)
{
    const int32_t buffer = CreateBuffer(16, eBuffer_Fixed, 1);
    // The buffer is gone once Event_Async returns, so whether it existed during the event has to
    // be noted inside the handler.
    bool bufferDuringEvent = false;
    onEvent = [&](const CapturedEvent&) { bufferDuringEvent = GetIBuffer(buffer) != nullptr; };
    Async_PostMapEventWithBuffer(NumberedMap(1), buffer, 73);
    Event_Async();
    ASSERT_EQ(EventsOf(73).size(), 1u);
    EXPECT_TRUE(bufferDuringEvent);
    EXPECT_EQ(GetIBuffer(buffer), nullptr);
    Buffer_ResetAll();
}

} // namespace
