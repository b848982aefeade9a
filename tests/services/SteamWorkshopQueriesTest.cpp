// Workshop queries and item details against the stand-in client.
#include "services/SteamWorkshopQueries.h"

#include <cstdio>
#include <cstring>

#include "SteamWorkshopFixture.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "support/MapValue.h"

namespace
{

using SteamWorkshopQueriesTest = SteamWorkshopTest;
using BuiltIn = void (*)(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*);

// Runs the workshop query built-ins against a fake Steam client and checks both the calls it
// records and the event maps that come back. A test scripts the client through Fake(), starts it
// and calls a built-in through CallBuiltIn; for the asynchronous ones Steam_Update must run before
// OnlyPostedMap can find an event. Item and FullItem build the records the client hands over,
// while ExpectFullItem, ResultsList and ItemMap read the maps and lists made from them. The fake
// keeps its state through a test, so loops clear the call log before a case.
SteamUGCDetails_t Item(PublishedFileId_t id, const char* title)
{
    // Value-initialised, so the fields a test leaves alone are zero instead of whatever was on the
    // stack.
    SteamUGCDetails_t item{};
    item.m_nPublishedFileId = id;
    item.m_eResult = 1;
    std::snprintf(item.m_rgchTitle, sizeof item.m_rgchTitle, "%s", title);
    return item;
}

// Every field set, so each key shows it reads its own field.
SteamUGCDetails_t FullItem()
{
    SteamUGCDetails_t item = Item(5000000001, "Castle");
    item.m_eFileType = 2;
    // Above 2147483647 on purpose: read through a signed 32-bit integer, 3000000000 would reach
    // the map as -1294967296. The creation time and the up votes are large for the same reason.
    item.m_nCreatorAppID = 3000000000u;
    item.m_nConsumerAppID = 480;
    std::snprintf(item.m_rgchDescription, sizeof item.m_rgchDescription, "%s", "A keep");
    // The low 32 bits of this id are the account number: 76561197960287930 - 76561197960265728 =
    // 22202, which ExpectFullItem looks for under "account_id_owner".
    item.m_ulSteamIDOwner = 76561197960287930ull;
    item.m_rtimeCreated = 4000000000u;
    item.m_rtimeUpdated = 11;
    item.m_rtimeAddedToUserList = 12;
    item.m_eVisibility = 1;
    item.m_bBanned = 0;
    item.m_bAcceptedForUse = 1;
    item.m_bTagsTruncated = 1;
    std::snprintf(item.m_rgchTags, sizeof item.m_rgchTags, "%s", "maps,co-op");
    // Both handles need more than 32 bits, and they differ by one, so a cut-off value or a swap of
    // the two keys shows up.
    item.m_hFile = 6000000001;
    item.m_hPreviewFile = 6000000002;
    std::snprintf(item.m_pchFileName, sizeof item.m_pchFileName, "%s", "castle.zip");
    item.m_nFileSize = 2048;
    item.m_nPreviewFileSize = 512;
    std::snprintf(item.m_rgchURL, sizeof item.m_rgchURL, "%s", "https://example.org/castle");
    item.m_unVotesUp = 3000000001u;
    item.m_unVotesDown = 4;
    // 0.75 has an exact binary form, so widening the float to a double keeps it and the check can
    // use plain equality.
    item.m_flScore = 0.75f;
    item.m_unNumChildren = 5;
    return item;
}

// The details fields of FullItem as a map holds them.
void ExpectFullItem(int32_t map)
{
    struct Number
    {
        const char* key;
        double value;
    };
    // Numbers that a script sees as reals. A double holds 32-bit values exactly, so 4000000000
    // survives the conversion unchanged.
    const Number numbers[] = {
        {"result", 1},
        {"file_type", 2},
        {"creator_app_id", 3000000000.0},
        {"consumer_app_id", 480},
        {"time_created", 4000000000.0},
        {"time_updated", 11},
        {"time_added_to_user_list", 12},
        {"visibility", 1},
        {"banned", 0},
        {"accepted_for_use", 1},
        {"tags_truncated", 1},
        {"file_size", 2048},
        {"preview_file_size", 512},
        {"votes_up", 3000000001.0},
        {"votes_down", 4},
        {"score", 0.75},
        {"num_children", 5},
        {"account_id_owner", 22202},
    };
    for (const Number& n : numbers)
    {
        const ScriptValue* value = MapValue(map, n.key);
        // The assertion guards the reads below from a null value. It returns from this helper
        // only; the calling test carries on.
        ASSERT_NE(value, nullptr) << n.key;
        EXPECT_EQ(value->Kind(), VALUE_KIND_REAL) << n.key;
        EXPECT_EQ(value->real, n.value) << n.key;
    }
    struct Id
    {
        const char* key;
        int64_t value;
    };
    // Ids and handles must be 64-bit integers, not reals: the owner id lies above 2^53
    // (9007199254740992), where a double can no longer tell neighbouring integers apart.
    for (const Id& id : {Id{"published_file_id", 5000000001}, Id{"steam_id_owner", 76561197960287930},
                         Id{"handle_file", 6000000001}, Id{"handle_preview_file", 6000000002}})
    {
        EXPECT_EQ(MapValue(map, id.key)->Kind(), VALUE_KIND_INT64) << id.key;
        EXPECT_EQ(MapValue(map, id.key)->v64, id.value) << id.key;
    }
    struct Text
    {
        const char* key;
        const char* value;
    };
    for (const Text& text :
         {Text{"title", "Castle"}, Text{"description", "A keep"}, Text{"tags", "maps,co-op"},
          Text{"filename", "castle.zip"}, Text{"url", "https://example.org/castle"}})
        EXPECT_STREQ(MapValue(map, text.key)->GetText(), text.value) << text.key;
}

// The list of item maps under "results_list", or null when there is none.
CDS_List* ResultsList(int32_t map)
{
    const ScriptValue* value = MapValue(map, "results_list");
    if (value == nullptr) return nullptr;
    // The list handle is stored as a real, and a flag beside the kind marks it as a nested list.
    // The raw kind field is tested here because the flag is a bit within it.
    EXPECT_NE(value->kind & KIND_FLAG_DS_LIST, 0u);
    return g_Ds.lists.Get(static_cast<int32_t>(value->real));
}

// Gives the handle of the map at an index of the results list. The index must be within the list,
// as the element is used without a null check.
int32_t ItemMap(CDS_List* list, int index)
{
    const ScriptValue* element = list->GetAt(index);
    EXPECT_NE(element->kind & KIND_FLAG_DS_MAP, 0u);
    return static_cast<int32_t>(element->real);
}

} // namespace

// The built-ins take the page number right after the query's own settings, but the client wants it
// last. For {6, 2, 3, 1} the 1 is the page: the call starts with the account 22202, passes 6 2 3,
// fills in the apps as 0 and 480, and ends with 1. The Ex forms take the account and the apps from
// the script instead.
TEST_F(SteamWorkshopQueriesTest, QueriesAreCreatedWithTheirArgumentsInTheClientsOrder)
{
    StartClient();
    struct Case
    {
        BuiltIn builtIn;
        std::vector<HeldValue> args;
        const char* call;
        int64_t handle;
    };
    // The user's account id is the low 32 bits of the stand-in's user id (22202).
    const Case cases[] = {
        {F_SteamUgcCreateQueryUser,
         {6, 2, 3, 1},
         "CreateQueryUserUGCRequest 22202 6 2 3 0 480 1",
         kFakeUserQuery},
        {F_SteamUgcCreateQueryUserEx,
         {6, 2, 3, 1, 555, 10, 20},
         "CreateQueryUserUGCRequest 555 6 2 3 10 20 1",
         kFakeUserQuery},
        {F_SteamUgcCreateQueryAll, {11, 0, 2}, "CreateQueryAllUGCRequest 11 0 0 480 2", kFakeAllQuery},
        {F_SteamUgcCreateQueryAllEx,
         {11, 0, 2, 10, 20},
         "CreateQueryAllUGCRequest 11 0 10 20 2",
         kFakeAllQuery},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Emptied for each case, so the comparison below also proves that the built-in made
        // exactly one client call.
        Fake().calls.clear();
        const HeldValue handle = CallBuiltIn(c.builtIn, c.args);
        EXPECT_EQ(handle.Kind(), VALUE_KIND_INT64);
        EXPECT_EQ(handle.v64, c.handle);
        EXPECT_EQ(Fake().calls, std::vector<std::string>{c.call});
    }
}

// Switches reach the client as 0 or 1 whatever number the script gave: 2 and -1 both arrive as 1.
// Counts such as 7 days or 3600 seconds pass through unchanged.
TEST_F(SteamWorkshopQueriesTest, FiltersPassTheirValueAndAnswerWhatTheClientAnswers)
{
    StartClient();
    const HeldValue query = Id64(kFakeAllQuery);
    const std::string h = std::to_string(kFakeAllQuery) + " ";
    struct Case
    {
        BuiltIn builtIn;
        HeldValue value;
        std::string call;
    };
    const Case cases[] = {
        {F_SteamUgcQuerySetCloudFilenameFilter, "save.dat", "SetCloudFileNameFilter " + h + "save.dat"},
        {F_SteamUgcQuerySetMatchAnyTag, 2, "SetMatchAnyTag " + h + "1"},
        {F_SteamUgcQuerySetMatchAnyTag, 0, "SetMatchAnyTag " + h + "0"},
        {F_SteamUgcQuerySetSearchText, "castle", "SetSearchText " + h + "castle"},
        {F_SteamUgcQuerySetRankedByTrendDays, 7, "SetRankedByTrendDays " + h + "7"},
        {F_SteamUgcQueryAddRequiredTag, "maps", "AddRequiredTag " + h + "maps"},
        {F_SteamUgcQueryAddExcludedTag, "nsfw", "AddExcludedTag " + h + "nsfw"},
        {F_SteamUgcQuerySetReturnLongDescription, -1, "SetReturnLongDescription " + h + "1"},
        {F_SteamUgcQuerySetReturnTotalOnly, 1, "SetReturnTotalOnly " + h + "1"},
        {F_SteamUgcQuerySetAllowCachedResponse, 3600, "SetAllowCachedResponse " + h + "3600"},
    };
    // Goes through the table twice, with the client accepting and then refusing. A refusal changes
    // only the answer from 1 to 0; the call is still made with the same arguments.
    for (bool taken : {true, false})
    {
        Fake().changeAnswer = taken;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.call);
            Fake().calls.clear();
            EXPECT_EQ(CallBuiltIn(c.builtIn, {query, c.value}).Real(), taken ? 1.0 : 0.0);
            EXPECT_EQ(Fake().calls, std::vector<std::string>{c.call});
        }
    }
}

TEST_F(SteamWorkshopQueriesTest, ASentQueryPostsItsItemsAsDetailsMapsAndIsReleased)
{
    // The second item is refused by the client and passed over.
    Fake().queryItems = {FullItem(), Item(0, "refused"), Item(5000000003, "Tower")};
    Fake().cachedData = true;
    StartClient();
    const double id = CallBuiltIn(F_SteamUgcSendQuery, {Id64(kFakeAllQuery)}).Real();
    // Sending used up one request id, so the next free id is one past the answer. Nothing may be
    // posted until Steam_Update delivers the client's reply.
    EXPECT_EQ(id, Async_NextId() - 1);
    EXPECT_TRUE(PostedEvents().empty());
    Steam_Update();
    const int32_t map = OnlyPostedMap();
    ASSERT_GE(map, 0);
    EXPECT_EQ(MapValue(map, "id")->real, id);
    EXPECT_STREQ(MapValue(map, "event_type")->GetText(), "ugc_query");
    EXPECT_EQ(MapValue(map, "result")->real, 1.0);
    // Three is the client's own count, including the refused item, so it can be larger than the
    // size of the list, which is 2 here.
    EXPECT_EQ(MapValue(map, "num_results")->real, 3.0);
    EXPECT_EQ(MapValue(map, "total_matching")->real, 1234.0);
    EXPECT_EQ(MapValue(map, "ugc_query_handle")->v64, static_cast<int64_t>(kFakeAllQuery));
    EXPECT_EQ(MapValue(map, "cached_data")->real, 1.0);
    CDS_List* list = ResultsList(map);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Size(), 2);
    ExpectFullItem(ItemMap(list, 0));
    EXPECT_STREQ(MapValue(ItemMap(list, 1), "title")->GetText(), "Tower");
    const std::string handle = std::to_string(kFakeAllQuery);
    // The order matters: the results are read out of the query, so its release has to be the last
    // call.
    EXPECT_EQ(Fake().calls, (std::vector<std::string>{"SendQueryUGCRequest " + handle,
                                                      "ReleaseQueryUGCRequest " + handle}));
}

// Items are read only after a successful answer with a count above zero, and at most 50 of them. A
// reported 4000000000 gives 50 reads; a reported 10 with 4 items gives 10 reads and a list of 4,
// since a failed read is skipped and does not end the loop. An I/O failure gives result 0 even
// though the client's code is 1.
TEST_F(SteamWorkshopQueriesTest, AQueryOutcomeWithoutItemsOrBeyondAPageIsReportedAndReleased)
{
    struct Case
    {
        const char* what;
        int32_t code;
        bool ioFailure;
        int64_t reportedCount; // -1: the items scripted
        int items;
        double result;
        int listSize; // -1: no list
        int reads;
    };
    const Case cases[] = {
        {"no results", 1, false, -1, 0, 1, -1, 0},
        {"refused", 2, false, -1, 3, 2, -1, 0},
        {"I/O failure", 1, true, -1, 3, 0, -1, 0},
        {"a count beyond the page", 1, false, 4000000000, 60, 1, 50, 50},
        {"a count beyond the items", 1, false, 10, 4, 1, 4, 10},
    };
    StartClient();
    const std::string handle = std::to_string(kFakeUserQuery);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fake().queryResult = c.code;
        Fake().queryIoFailure = c.ioFailure;
        Fake().reportedResultCount = c.reportedCount;
        Fake().queryItems.assign(static_cast<size_t>(c.items), Item(5, "item"));
        // The read counter adds up across cases unless it is reset, and the check below expects
        // the reads of this case alone.
        Fake().queryResultReads = 0;
        Fake().calls.clear();
        Async_ClearRequests();
        CallBuiltIn(F_SteamUgcSendQuery, {Id64(kFakeUserQuery)});
        Steam_Update();
        const int32_t map = OnlyPostedMap();
        ASSERT_GE(map, 0);
        EXPECT_EQ(MapValue(map, "result")->real, c.result);
        EXPECT_EQ(MapValue(map, "ugc_query_handle")->v64, static_cast<int64_t>(kFakeUserQuery));
        CDS_List* list = ResultsList(map);
        if (c.listSize < 0)
            EXPECT_EQ(list, nullptr);
        else
            EXPECT_EQ(list != nullptr ? list->Size() : -1, c.listSize);
        EXPECT_EQ(Fake().queryResultReads, c.reads);
        // Released with the handle it was sent with, even when the record lacks it.
        EXPECT_EQ(Fake().calls.back(), "ReleaseQueryUGCRequest " + handle);
    }
}

// Unlike a query, a details request puts the item's fields straight into the event map, next to
// "id" and "event_type". That lets ExpectFullItem check the event map itself. When the item isn't
// found or the I/O fails, the map still arrives with its result but without the item's keys.
TEST_F(SteamWorkshopQueriesTest, ItemDetailsArePostedWithTheirFieldsOnlyWhenFound)
{
    Fake().queryItems = {FullItem()};
    StartClient();
    struct Case
    {
        const char* what;
        int64_t item;
        bool ioFailure;
        double result;
    };
    const Case cases[] = {
        {"found", 5000000001, false, 1},
        {"no such item", 77, false, 9},
        {"I/O failure", 5000000001, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fake().queryIoFailure = c.ioFailure;
        Fake().calls.clear();
        Async_ClearRequests();
        const double id = CallBuiltIn(F_SteamUgcRequestItemDetails, {Id64(c.item), 60}).Real();
        // The second argument, 60, is handed on to the client after the item id.
        EXPECT_EQ(Fake().calls,
                  std::vector<std::string>{"RequestUGCDetails " + std::to_string(c.item) + " 60"});
        Steam_Update();
        const int32_t map = OnlyPostedMap();
        ASSERT_GE(map, 0);
        EXPECT_EQ(MapValue(map, "id")->real, id);
        EXPECT_STREQ(MapValue(map, "event_type")->GetText(), "ugc_item_details");
        EXPECT_EQ(MapValue(map, "result")->real, c.result);
        EXPECT_EQ(MapValue(map, "cached_data")->real, 0.0);
        if (c.result == 1)
            ExpectFullItem(map);
        else
            EXPECT_EQ(MapValue(map, "title"), nullptr);
    }
}

// The texts come in fixed-size arrays, and the memset calls leave no terminator in them. The
// reader has to stop one byte short of the array's size, so a title of 129 bytes gives 128
// characters; without that limit it would run on into the following fields.
TEST_F(SteamWorkshopQueriesTest, DetailTextsThatFillTheirFieldStopAtItsEnd)
{
    SteamUGCDetails_t item = Item(5, "");
    std::memset(item.m_rgchTitle, 't', sizeof item.m_rgchTitle);
    std::memset(item.m_rgchDescription, 'd', sizeof item.m_rgchDescription);
    std::memset(item.m_rgchTags, 'g', sizeof item.m_rgchTags);
    std::memset(item.m_pchFileName, 'f', sizeof item.m_pchFileName);
    std::memset(item.m_rgchURL, 'u', sizeof item.m_rgchURL);
    Fake().queryItems = {item};
    StartClient();
    CallBuiltIn(F_SteamUgcRequestItemDetails, {Id64(5), 0});
    Steam_Update();
    const int32_t map = OnlyPostedMap();
    ASSERT_GE(map, 0);
    struct Case
    {
        const char* key;
        size_t length;
    };
    for (const Case& c : {Case{"title", 128}, Case{"description", 7999}, Case{"tags", 1024},
                          Case{"filename", 259}, Case{"url", 255}})
        EXPECT_EQ(std::strlen(MapValue(map, c.key)->GetText()), c.length) << c.key;
}
