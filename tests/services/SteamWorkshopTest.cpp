// Workshop items against the stand-in client.
#include "services/SteamWorkshop.h"

#include <filesystem>
#include <fstream>

#include "SteamWorkshopFixture.h"
#include "core/ScriptArray.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "lib/SaveArea.h"
#include "services/SteamLeaderboards.h"
#include "support/BuiltInCall.h"
#include "support/MapValue.h"

// Checks the workshop item built-ins and the start-up handling of subscribed items against a fake
// Steam client. A test scripts the client through Fake(), calls a built-in, and compares the
// answer with the recorded calls, the log lines and the maps or lists that were filled. Requests
// answer an id at once and post their event only when Steam_Update runs. Tests of start-up use
// Start() directly, because StartClient empties the log they need to read. The list of folders
// allowed for reading is shared state that outlives a client shutdown.
TEST_F(SteamWorkshopTest, EachRequestAnswersItsIdAndPostsItsMapWhenTheClientAnswers)
{
    StartClient();
    using BuiltIn = void (*)(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*);
    struct Case
    {
        BuiltIn builtIn;
        std::vector<HeldValue> args;
        const char* call;
        const char* eventType;
        double result;
        int64_t publishedFileId; // -1: no such key
        double legalAgreement;   // -1: no such key
    };
    std::vector<Case> cases;
    cases.push_back(
        {F_SteamUgcCreateItem, {480, 0}, "CreateItem 480 0", "ugc_create_item", 1, 5000000000, 1});
    cases.push_back(
        {F_SteamUgcSubmitItemUpdate, {}, "SubmitItemUpdate 12 notes", "ugc_update_item", 1, -1, 0});
    cases.back().args.push_back(Id64(12));
    cases.back().args.push_back("notes");
    cases.push_back(
        {F_SteamUgcSubscribeItem, {}, "SubscribeItem 6000000000", "ugc_subscribe_item", 1, 6000000000, -1});
    cases.back().args.push_back(Id64(6000000000));
    // An I/O failure gives result 0.
    cases.push_back({F_SteamUgcUnsubscribeItem, {}, "UnsubscribeItem 33", "ugc_unsubscribe_item", 0, 33, -1});
    cases.back().args.push_back(Id64(33));
    // The flag stays set for the whole loop, but only the unsubscribe case expects 0, so the fake
    // applies it to that answer alone.
    Fake().ugcIoFailure = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        Fake().calls.clear();
        Async_ClearRequests();
        // Reading the next id doesn't use it up: the request that follows is expected to answer
        // this same number.
        const double expectedId = Async_NextId();
        EXPECT_EQ(CallBuiltIn(c.builtIn, c.args).Real(), expectedId);
        EXPECT_EQ(Fake().calls, std::vector<std::string>{c.call});
        // The request has only been handed to the client here; an event before Steam_Update would
        // mean that it was posted without an answer.
        EXPECT_TRUE(PostedEvents().empty());
        Steam_Update();
        const int32_t map = OnlyPostedMap();
        ASSERT_GE(map, 0);
        EXPECT_EQ(MapValue(map, "id")->real, expectedId);
        EXPECT_STREQ(MapValue(map, "event_type")->GetText(), c.eventType);
        EXPECT_EQ(MapValue(map, "result")->real, c.result);
        if (c.publishedFileId >= 0)
        {
            EXPECT_EQ(MapValue(map, "published_file_id")->Kind(), VALUE_KIND_INT64);
            // For subscribing and unsubscribing this is the id the script passed in, so 33 is
            // reported even though that request failed.
            EXPECT_EQ(MapValue(map, "published_file_id")->v64, c.publishedFileId);
        }
        if (c.legalAgreement >= 0)
        {
            EXPECT_EQ(MapValue(map, "legal_agreement_required")->real, c.legalAgreement);
        }
    }
}

// The name is checked before the client is asked, so a refused one answers -1, writes one log line
// and makes no call. "mods/../../x.bin" steps into one folder and out of two, ending above the
// save area; the backslash form shows that both separators count.
TEST_F(SteamWorkshopTest, ADownloadLandsInTheSaveAreaAndRefusesClimbingOrAbsoluteNames)
{
    StartClient();
    for (const char* refused : {"../x.bin", "mods/../../x.bin", "/tmp/x.bin", "..\\x.bin"})
    {
        SCOPED_TRACE(refused);
        log_.Clear();
        EXPECT_EQ(CallBuiltIn(F_SteamUgcDownload, {Id64(8), refused}).Real(), -1.0);
        EXPECT_EQ(log_.lines.size(), 1u);
    }
    // One check after the loop is enough, as the call log was emptied by StartClient and nothing
    // has cleared it since.
    EXPECT_TRUE(Fake().calls.empty());

    const double id = CallBuiltIn(F_SteamUgcDownload, {Id64(8000000000), "mods/a.bin"}).Real();
    EXPECT_GE(id, 0.0);
    // The client gets the full path in the save area, while the event's "dest_filename" keeps the
    // short name the script gave.
    EXPECT_EQ(Fake().calls,
              std::vector<std::string>{"UGCDownloadToLocation 8000000000 " + SaveFileName("mods/a.bin")});
    Steam_Update();
    const int32_t map = OnlyPostedMap();
    ASSERT_GE(map, 0);
    EXPECT_EQ(MapValue(map, "id")->real, id);
    EXPECT_STREQ(MapValue(map, "event_type")->GetText(), "ugc_download");
    EXPECT_EQ(MapValue(map, "result")->real, 1.0);
    EXPECT_STREQ(MapValue(map, "original_filename")->GetText(), "remote.bin");
    EXPECT_STREQ(MapValue(map, "dest_filename")->GetText(), "mods/a.bin");
    EXPECT_EQ(MapValue(map, "ugc_handle")->v64, 8000000000);
}

TEST_F(SteamWorkshopTest, TheStartAllowsSubscribedInstallFoldersOnce)
{
    // A legacy item names a file; one inside an allowed folder adds nothing;
    // one without install info is passed over.
    Fake().subscribed = {{1, {0, "/items/one"}},
                         {2, {kItemStateLegacy, "/items/two/item.bin"}},
                         {3, {0, "/items/one/inner"}},
                         {4, {0, ""}}};
    // Keeps only the lines about subscribed items, because other start-up messages also land in
    // the log. A search from position 0 that returns 0 means the line begins with that text.
    const auto addedLines = [this]
    {
        std::vector<std::string> added;
        for (const std::string& line : log_.lines)
            if (line.rfind("Adding Workshop Item", 0) == 0 || line.rfind("Found ", 0) == 0)
                added.push_back(line);
        return added;
    };
    Start();
    // Four items give two folders. Item 2 is cut from "/items/two/item.bin" to "/items/two", and
    // item 3 is already covered by "/items/one".
    EXPECT_EQ(addedLines(), (std::vector<std::string>{"Found 4 subscribed items\n",
                                                      "Adding Workshop Item to whitelist: /items/one\n",
                                                      "Adding Workshop Item to whitelist: /items/two\n"}));
    EXPECT_TRUE(AllowedNames_MatchPrefix(g_ReadAllowedNames, "/items/two/x"));
    EXPECT_FALSE(AllowedNames_MatchPrefix(g_ReadAllowedNames, "/items/three/x"));

    // The second start finds the same four items but adds no folder, since the allowed names were
    // kept through the shutdown. Clearing the log leaves just the lines of this start.
    Steam_Shutdown();
    log_.Clear();
    Start();
    EXPECT_EQ(addedLines(), std::vector<std::string>{"Found 4 subscribed items\n"});
}

// Start-up still counts as successful without this one interface, so the built-ins themselves have
// to cope with its absence: they answer -1 and leave the client alone.
TEST_F(SteamWorkshopTest, AClientWithoutTheUgcInterfaceIsReportedAtStartAndCallsNothing)
{
    // Must be set before Start(), which is when the interfaces are fetched.
    Fake().missingInterface = "STEAMUGC_INTERFACE_VERSION007";
    Start();
    ASSERT_TRUE(Steam_IsInitialised());
    EXPECT_NE(std::find(log_.lines.begin(), log_.lines.end(), "SteamUGC is NULL, stopping init\n"),
              log_.lines.end());
    Fake().calls.clear();
    EXPECT_EQ(CallBuiltIn(F_SteamUgcCreateItem, {480, 0}).Real(), -1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamUgcSubscribeItem, {Id64(3)}).Real(), -1.0);
    EXPECT_TRUE(Fake().calls.empty());
}

TEST_F(SteamWorkshopTest, AnUpdateIsStartedAndItsFieldsSetThroughTheClient)
{
    StartClient();
    const HeldValue started = CallBuiltIn(F_SteamUgcStartItemUpdate, {480, Id64(6000000000)});
    EXPECT_EQ(started.Kind(), VALUE_KIND_INT64);
    // The update handle needs more than 32 bits, so it is returned as a 64-bit integer, and the
    // setters must pass it on uncut.
    EXPECT_EQ(started.v64, 7000000000);
    const HeldValue update = Id64(7000000000);
    EXPECT_EQ(CallBuiltIn(F_SteamUgcSetItemTitle, {update, "Title"}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamUgcSetItemDescription, {update, "About"}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamUgcSetItemVisibility, {update, 2}).Real(), 1.0);
    // From here the client refuses changes. The setter answers 0, but its call is still recorded,
    // which is why the log below ends with the title "Other".
    Fake().changeAnswer = false;
    EXPECT_EQ(CallBuiltIn(F_SteamUgcSetItemTitle, {update, "Other"}).Real(), 0.0);
    EXPECT_EQ(Fake().calls,
              (std::vector<std::string>{"StartItemUpdate 480 6000000000", "SetItemTitle 7000000000 Title",
                                        "SetItemDescription 7000000000 About",
                                        "SetItemVisibility 7000000000 2", "SetItemTitle 7000000000 Other"}));
}

// The array mixes a number, a text, a string value with a null text, another text and an entry in
// the second row. Only "maps" and "co-op" may reach the client, in that order.
TEST_F(SteamWorkshopTest, TagsTakeTheFirstRowsTextsAndSkipEverythingElse)
{
    StartClient();
    const HeldValue update = Id64(7);
    HeldValue numbers;
    numbers.MakeRealArray({1, 2});
    HeldValue mixed;
    mixed.MakeRealArray({3});
    HeldValue noText;
    noText.SetString(nullptr);
    SharedArray_SetElement(mixed, HeldValue("maps"), 1);
    SharedArray_SetElement(mixed, noText, 2);
    SharedArray_SetElement(mixed, HeldValue("co-op"), 3);
    // Indices are flat, so ARRAY_ROW_WIDTH is the first element of the second row, just past the
    // last one that is read for tags.
    SharedArray_SetElement(mixed, HeldValue("second row"), ARRAY_ROW_WIDTH);

    // Without a single usable text there is nothing to set, so the built-in answers 0 without
    // calling the client. A value that isn't an array ends the same way.
    EXPECT_EQ(CallBuiltIn(F_SteamUgcSetItemTags, {update, numbers}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_SteamUgcSetItemTags, {update, "not an array"}).Real(), 0.0);
    EXPECT_TRUE(Fake().calls.empty());
    EXPECT_EQ(CallBuiltIn(F_SteamUgcSetItemTags, {update, mixed}).Real(), 1.0);
    EXPECT_EQ(Fake().calls, std::vector<std::string>{"SetItemTags 7 maps co-op"});
}

// The number passed to Queue decides which notice it is: 1321 and 1322 carry the same record type
// but report a subscription and an unsubscription. Of the four queued notices the one for app 999
// is dropped, which leaves three events in the order they were queued.
TEST_F(SteamWorkshopTest, NoticesAboutThisGamesItemsArePostedAndAnInstalledFolderAllowed)
{
    Fake().subscribed = {{9, {0, ""}}};
    StartClient();
    // The folder is filled in only after start-up, so the "Adding Workshop Item" line below can
    // come only from the install notice.
    Fake().subscribed[9].folder = "/items/nine";
    Fake().Queue(1321, RemoteStoragePublishedFileSubscribed_t{9, 999}); // another game's item
    Fake().Queue(1321, RemoteStoragePublishedFileSubscribed_t{9, 480});
    // This record has the app first and the item second, the reverse of the subscription record.
    Fake().Queue(3405, ItemInstalled_t{480, 9});
    Fake().Queue(1322, RemoteStoragePublishedFileSubscribed_t{9, 480});
    Steam_Update();
    EXPECT_EQ(log_.lines, (std::vector<std::string>{"Steam UGC - an item was subscribed (9)\n",
                                                    "SteamUGC - an item was installed (9)\n",
                                                    "Adding Workshop Item to whitelist: /items/nine\n",
                                                    "Steam UGC - an item was unsubscribed (9)\n"}));
    const std::vector<AsyncPostedEvent> posted = PostedEvents();
    // Has to be an assertion: the loop below uses the event index to read an array of three names.
    ASSERT_EQ(posted.size(), 3u);
    const char* const kinds[] = {"ugc_item_subscribed", "ugc_item_installed", "ugc_item_unsubscribed"};
    for (size_t i = 0; i < posted.size(); ++i)
    {
        EXPECT_STREQ(MapValue(posted[i].map, "event_type")->GetText(), kinds[i]);
        EXPECT_EQ(MapValue(posted[i].map, "published_file_id")->v64, 9);
    }
}

TEST_F(SteamWorkshopTest, SubscribedItemsAndInstallInfoFillTheGivenListAndMap)
{
    Fake().subscribed = {{5000000000, {kItemStateLegacy, "/items/five/item.bin"}}, {6, {0, ""}}};
    StartClient();
    EXPECT_EQ(CallBuiltIn(F_SteamUgcNumSubscribedItems).Real(), 2.0);
    // A handle that names no list answers 0, although two items are subscribed.
    EXPECT_EQ(CallBuiltIn(F_SteamUgcGetSubscribedItems, {-1}).Real(), 0.0);
    const int32_t list = g_Ds.lists.Add(new CDS_List);
    // An old entry in the list shows that it is emptied first: the size afterwards is 2, not 3.
    g_Ds.lists.Get(list)->Add(ScriptValue::Real(1));
    EXPECT_EQ(CallBuiltIn(F_SteamUgcGetSubscribedItems, {list}).Real(), 2.0);
    ASSERT_EQ(g_Ds.lists.Get(list)->Size(), 2);
    const ScriptValue* item = g_Ds.lists.Get(list)->GetAt(1); // the client lists 6 first
    EXPECT_EQ(item->Kind(), VALUE_KIND_INT64);
    EXPECT_EQ(item->v64, 5000000000);

    const int32_t map = g_Ds.maps.Add(new CDS_Map);
    EXPECT_EQ(CallBuiltIn(F_SteamUgcGetItemInstallInfo, {Id64(5000000000), map}).Real(), 1.0);
    EXPECT_EQ(MapValue(map, "size_on_disk")->real, 10.0);
    EXPECT_EQ(MapValue(map, "legacy_item")->real, 1.0);
    // The map reports a legacy item's file as the client gave it, whereas the allowed name checked
    // next is the folder around it.
    EXPECT_STREQ(MapValue(map, "folder")->GetText(), "/items/five/item.bin");
    EXPECT_TRUE(AllowedNames_MatchPrefix(g_ReadAllowedNames, "/items/five/x"));
    // No install info: the map is emptied and 0 answered.
    EXPECT_EQ(CallBuiltIn(F_SteamUgcGetItemInstallInfo, {Id64(6), map}).Real(), 0.0);
    EXPECT_EQ(g_Ds.maps.Get(map)->Size(), 0);
}

TEST_F(SteamWorkshopTest, TheClientsSubscribedCountNeverSizesMoreThanABoundedBuffer)
{
    // The count is the client's word: a huge one, at start-up and in the
    // built-in, asks for no more than the bound and lists what came back.
    const int64_t counts[] = {0xFFFFFFFFll, int64_t(kSteamMaxSubscribedItems) + 1};
    for (const int64_t reported : counts)
    {
        SCOPED_TRACE(reported);
        Fake().subscribed = {{7, {0, "/items/seven"}}, {8, {0, ""}}};
        Fake().reportedSubscribedCount = reported;
        StartClient();
        EXPECT_EQ(Fake().subscribedCapacity, kSteamMaxSubscribedItems);
        EXPECT_TRUE(AllowedNames_MatchPrefix(g_ReadAllowedNames, "/items/seven/x"));

        // Reset so that the next capacity check sees the value asked for by the built-in and not
        // the one left over from start-up.
        Fake().subscribedCapacity = 0;
        const int32_t list = g_Ds.lists.Add(new CDS_List);
        EXPECT_EQ(CallBuiltIn(F_SteamUgcGetSubscribedItems, {list}).Real(), 2.0);
        EXPECT_EQ(Fake().subscribedCapacity, kSteamMaxSubscribedItems);
        // The list is sized by the two items the client actually wrote, not by the count it
        // reported.
        EXPECT_EQ(g_Ds.lists.Get(list)->Size(), 2);
        // Shuts the client down so that the next count goes through a fresh start-up too.
        Steam_Shutdown();
    }
}

TEST_F(SteamWorkshopTest, UpdateProgressAndDownloadInfoFillTheMap)
{
    Fake().subscribed = {{4, {kItemStateNeedsUpdate | kItemStateDownloading, ""}}};
    StartClient();
    const int32_t map = g_Ds.maps.Add(new CDS_Map);
    struct Case
    {
        int64_t update;
        const char* status;
    };
    // The fake returns the update handle as its status code, so the handle picks the status to
    // test. Code 6 is one without a name and must give "unknown".
    const Case cases[] = {{0, "Invalid"}, {3, "UploadingContent"}, {5, "CommittingChanges"}, {6, "unknown"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(CallBuiltIn(F_SteamUgcGetItemUpdateProgress, {Id64(c.update), map}).Real(), 1.0);
        EXPECT_EQ(MapValue(map, "status_code")->real, double(c.update));
        EXPECT_STREQ(MapValue(map, "status_string")->GetText(), c.status);
        // Byte counts beyond 32 bits must come through whole; as reals they are still exact.
        EXPECT_EQ(MapValue(map, "bytes_processed")->real, 3000000000.0);
        EXPECT_EQ(MapValue(map, "bytes_total")->real, 6000000000.0);
    }
    // No map still asks the client.
    Fake().calls.clear();
    EXPECT_EQ(CallBuiltIn(F_SteamUgcGetItemUpdateProgress, {Id64(1), -1}).Real(), 1.0);
    EXPECT_EQ(Fake().calls, std::vector<std::string>{"GetItemUpdateProgress 1"});

    EXPECT_EQ(CallBuiltIn(F_SteamUgcGetItemUpdateInfo, {Id64(4), map}).Real(), 1.0);
    // Item 4 has both state bits set, and each must show under its own key.
    EXPECT_EQ(MapValue(map, "needs_update")->real, 1.0);
    EXPECT_EQ(MapValue(map, "is_downloading")->real, 1.0);
    EXPECT_EQ(MapValue(map, "bytes_downloaded")->real, 25.0);
    EXPECT_EQ(MapValue(map, "bytes_total")->real, 100.0);
    EXPECT_EQ(CallBuiltIn(F_SteamUgcGetItemUpdateInfo, {Id64(99), map}).Real(), 0.0);
    // An item without download info also empties the map, so values from the earlier calls can't
    // be taken for this item's.
    EXPECT_EQ(g_Ds.maps.Get(map)->Size(), 0);
}

// The save area is searched before the game folder, so "shot.png", present in both, resolves to
// the save copy, while "title.png" and "art" fall back to the game files. A content name must be a
// folder and a preview name a file. Names that climb out are refused.
TEST_F(SteamWorkshopTest, ContentFoldersAndPreviewFilesAreFoundInTheSaveAreaFirstThenAmongTheGameFiles)
{
    namespace fs = std::filesystem;
    fs::create_directories(folders_.save + "mods/pack");
    fs::create_directories(folders_.game + "/art");
    // The outside folder and its picture really exist, so refusing them shows that the name was
    // rejected and not merely that nothing was there.
    fs::create_directories(folders_.root + "/outside");
    for (const std::string& file : {folders_.save + "shot.png", folders_.game + "/shot.png",
                                    folders_.game + "/title.png", folders_.root + "/outside/x.png"})
        std::ofstream(file) << "png";
    // Left until later, that line would land in the middle of a case and break the exact log
    // comparison; StartClient clears it away.
    GetSavePrefix(); // its one log line comes now
    StartClient();
    using BuiltIn = void (*)(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*);
    struct Case
    {
        BuiltIn builtIn;
        const char* name;
        std::string path; // "": not found, nothing called
    };
    const Case cases[] = {
        {F_SteamUgcSetItemContent, "mods/pack", folders_.save + "mods/pack"},
        {F_SteamUgcSetItemContent, "art", folders_.game + "/art"},
        {F_SteamUgcSetItemContent, "missing", ""},
        {F_SteamUgcSetItemContent, "shot.png", ""}, // a file is no folder
        {F_SteamUgcSetItemContent, "../outside", ""},
        {F_SteamUgcSetItemContent, "mods/../../../outside", ""},
        {F_SteamUgcSetItemPreview, "shot.png", folders_.save + "shot.png"},
        {F_SteamUgcSetItemPreview, "title.png", folders_.game + "/title.png"},
        {F_SteamUgcSetItemPreview, "art", ""}, // a folder is no file
        {F_SteamUgcSetItemPreview, "../outside/x.png", ""},
    };
    for (const Case& c : cases)
    {
        const bool content = c.builtIn == F_SteamUgcSetItemContent;
        SCOPED_TRACE(c.name);
        Fake().calls.clear();
        log_.Clear();
        const double answer = CallBuiltIn(c.builtIn, {Id64(7), c.name}).Real();
        const std::string operation = content ? "SetItemContent" : "SetItemPreview";
        if (c.path.empty())
        {
            EXPECT_EQ(answer, 0.0);
            EXPECT_TRUE(Fake().calls.empty());
            const std::string refusal = std::string(content ? "ERROR:failed to find content directory "
                                                            : "ERROR:failed to find preview file ") +
                                        c.name + "\n";
            ASSERT_FALSE(log_.lines.empty());
            // Only the last line is compared, so a name may log something of its own before this
            // refusal.
            EXPECT_EQ(log_.lines.back(), refusal);
            continue;
        }
        EXPECT_EQ(answer, 1.0);
        // The client is given the resolved full path, not the name from the script.
        EXPECT_EQ(Fake().calls, std::vector<std::string>{operation + " 7 " + c.path});
        const std::string found = content ? "Found content directory: " : "found preview file: ";
        EXPECT_EQ(log_.lines, (std::vector<std::string>{found + c.path + "\n", operation + " result=1\n"}));
    }
    // The client's refusal is logged and answered.
    Fake().changeAnswer = false;
    log_.Clear();
    EXPECT_EQ(CallBuiltIn(F_SteamUgcSetItemPreview, {Id64(7), "shot.png"}).Real(), 0.0);
    EXPECT_EQ(log_.lines.back(), "SetItemPreview result=0\n");
}
