/*
 * Drives the buffer built-ins by name through CallBuiltIn and checks their return values, the
 * reports they raise, the files they leave and the async results they post. Buffers are passed
 * around as numeric table indexes, which the tests rely on starting at 0 because the teardown
 * resets the global table. Async saves and loads are queued first, run when
 * BufferAsync_ProcessRequests is called, and then answer through posted events whose maps carry an
 * id and a status. A test that reads those events a second time clears them in between, so that
 * its counts cover only the newest requests.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/AsyncEvents.h"
#include "data/BufferAsync.h"
#include "data/BufferTable.h"
#include "data/DsMap.h"
#include "data/DsTestSupport.h"
#include "graphics/BufferSurface.h"
#include "lib/TempFolder.h"
#include "runner/MainLoop.h"
#include "support/CapturingConsole.h"
#include "support/FileText.h"
#include "support/FullDisk.h"
#include "support/GameFolders.h"
#include "support/MapValue.h"
#include "support/PostedEvents.h"

namespace
{

// The buffer family (buffer and surface rows) on top of the data-structure
// fixture (async results are maps); fatal errors return instead of ending the
// process, and files live in a scratch working folder.
class BufferFunctionsTest : public DsTest
{
  protected:
    // The base fixture comes up first, then the buffer built-ins are registered so that
    // CallBuiltIn can find them by name. The scratch folders are made anew for each test, so files
    // saved by one test can't satisfy another.
    void SetUp() override
    {
        DsTest::SetUp();
        InitFunctions_Buffer();
        InitFunctions_BufferSurface();
        folders_ = std::make_unique<GameFolders>();
    }
    // Undoes the setup with the base fixture last: async results are maps, so they are cleared
    // while the data-structure layer is still up. Resetting the buffer table is what lets a test
    // write R(0) for the first buffer it made.
    void TearDown() override
    {
        folders_.reset();
        Buffer_ResetAll();
        Async_ClearRequests();
        DsTest::TearDown();
    }
    // Returns the new buffer's index as the double that scripts would hold, ready to be passed
    // back through R(). Calls that need a C++ index, such as GetIBuffer, must cast it to int32_t.
    double Create(double size, double kind = eBuffer_Grow, double alignment = 1)
    {
        return CallBuiltIn("buffer_create", {R(size), R(kind), R(alignment)}).Real();
    }
    // The "status" of each posted Save-Load result, in order.
    std::vector<double> Statuses()
    {
        std::vector<double> out;
        for (const AsyncPostedEvent& e : PostedEvents())
        {
            // A wrong event type fails the test but doesn't stop the loop, so the returned list
            // still has one entry per posted event and its length can be compared.
            EXPECT_EQ(72, e.subType);
            out.push_back(MapValue(e.map, "status")->real);
        }
        return out;
    }

    // The name is appended directly, so the save folder must already end in a separator; a name
    // may include a group folder, as in "slot/a.bin".
    bool Saved(const char* name) { return std::filesystem::exists(folders_->save + name); }

    // Held by pointer so that TearDown can destroy it at a chosen moment, before the base fixture
    // goes down.
    std::unique_ptr<GameFolders> folders_;
};

TEST_F(BufferFunctionsTest, TableReusesSlotsAndDoubles)
{
    // Five creations take indexes 0 to 4. Freeing 3 makes it the lowest gap, so the next creation
    // gets 3 rather than 5.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(i, Create(4));
    CallBuiltIn("buffer_delete", {R(3)});
    EXPECT_EQ(3, Create(4));
    for (int i = 5; i < 32; ++i)
        Create(4);
    // Indexes 5 to 31 have now filled the table exactly. The 33rd live buffer gets index 32, and
    // the table doubles from 32 to 64 to hold it.
    EXPECT_EQ(32, g_BufferTable.length);
    EXPECT_EQ(32, Create(4));
    EXPECT_EQ(64, g_BufferTable.length);
}

TEST_F(BufferFunctionsTest, ArgumentChecksReport)
{
    struct Case
    {
        const char* name;
        std::vector<HeldValue> args;
        const char* report;
    };
    // This buffer gets index 0, the valid one in the rows below; indexes 5, 7 and 9 have no buffer
    // behind them.
    Create(8);
    Case cases[] = {
        {"buffer_create", {R(0), R(1), R(1)}, "buffer_create: Illegal size"},
        {"buffer_create", {R(8), R(1), R(2000)}, "buffer_create: Illegal alignment size"},
        {"buffer_create", {R(8), R(1)}, "buffer_create: Illegal argument count"},
        {"buffer_create", {S("8"), R(1), R(1)}, "buffer_create: Illegal argument type"},
        {"buffer_tell", {R(5)}, "Illegal Buffer Index"},
        {"buffer_write", {R(0), R(11), R(5)}, "Wrong qbl type for buffer type"},
        {"buffer_write", {R(0), R(1), S("5")}, "Wrong qbl type for buffer type"},
        {"buffer_copy", {R(0), R(0), R(1), R(9), R(0)}, "Illegal Source Buffer Index"},
        {"buffer_copy", {R(0), R(0), R(1), R(0), R(0)}, "Source and Destination buffers can't be the same"},
        {"buffer_load", {S("nowhere.bin")}, "Cannot load buffer file"},
        {"buffer_get_address", {R(7)}, "buffer_get_address: Illegal Buffer Index"},
        {"buffer_get_surface",
         {R(0), R(0), R(0), R(0), R(0)},
         "Error in buffer_get_surface(): surface does not exist"},
        {"buffer_set_surface", {R(0)}, "Error in buffer_set_surface(): Illegal argument count"},
    };
    for (const Case& c : cases)
    {
        CallBuiltIn(c.name, c.args);
        EXPECT_TRUE(Reported(c.report)) << c.name << ": " << c.report;
    }
    // Type 13 with a number fails without a report.
    EXPECT_EQ(-1, CallBuiltIn("buffer_write", {R(0), R(13), R(5)}).Real());
    // Rows in the table above did raise a report starting with "Wrong", so this holds only because
    // reports from earlier calls no longer count.
    EXPECT_FALSE(Reported("Wrong"));
}

TEST_F(BufferFunctionsTest, CreatingAnUnknownKindIsFatal)
{
    // Kind 7 is outside the accepted kinds. The call still returns to the test because the fixture
    // turns fatal errors into returns.
    Create(8, 7);
    EXPECT_TRUE(
        Reported("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
                 "buffer_vbuffer"));
}

TEST_F(BufferFunctionsTest, WriteReadSeekAndTell)
{
    double b = Create(1);
    // Starting from one byte makes both writes outgrow the buffer. The number takes 2 bytes and
    // the string 7 characters plus a terminator, so the position ends at 10, while the size
    // reaches 16, in line with doubling 1, 2, 4, 8, 16.
    EXPECT_EQ(0, CallBuiltIn("buffer_write", {R(b), R(eBuffer_S16), R(-300)}).Real());
    EXPECT_EQ(0, CallBuiltIn("buffer_write", {R(b), R(eBuffer_String), S("lantern")}).Real());
    EXPECT_EQ(10, CallBuiltIn("buffer_tell", {R(b)}).Real());
    EXPECT_EQ(16, CallBuiltIn("buffer_get_size", {R(b)}).Real());
    EXPECT_EQ(0, CallBuiltIn("buffer_seek", {R(b), R(0), R(0)}).Real());
    EXPECT_EQ(-300, CallBuiltIn("buffer_read", {R(b), R(eBuffer_S16)}).Real());
    EXPECT_EQ("lantern", CallBuiltIn("buffer_read", {R(b), R(eBuffer_String)}).Text());
    // Offset 2 is just past the 16-bit number, so the byte there is the "l" of "lantern", 0x6c.
    EXPECT_EQ(0x6c, CallBuiltIn("buffer_peek", {R(b), R(2), R(eBuffer_U8)}).Real());
    CallBuiltIn("buffer_poke", {R(b), R(0), R(eBuffer_U8), R(9)});
    EXPECT_EQ(9, CallBuiltIn("buffer_peek", {R(b), R(0), R(eBuffer_U8)}).Real());
    EXPECT_EQ(2, CallBuiltIn("buffer_sizeof", {R(eBuffer_U16)}).Real());
    // A string has no fixed width, so its size is answered as 0.
    EXPECT_EQ(0, CallBuiltIn("buffer_sizeof", {R(eBuffer_String)}).Real());

    // Seeking to offset 2 of a two-byte buffer puts the position at its end, so the next read has
    // nothing left. A fixed buffer reports that and gives 0; the fast buffer below gives the same
    // 0 with no report.
    double fixed = Create(2, eBuffer_Fixed);
    CallBuiltIn("buffer_seek", {R(fixed), R(0), R(2)});
    EXPECT_EQ(0, CallBuiltIn("buffer_read", {R(fixed), R(eBuffer_U8)}).Real());
    EXPECT_TRUE(Reported("Attempting to read from outside the buffer, returning 0"));
    double fast = Create(1, eBuffer_Fast);
    CallBuiltIn("buffer_seek", {R(fast), R(0), R(1)});
    EXPECT_EQ(0, CallBuiltIn("buffer_read", {R(fast), R(eBuffer_U8)}).Real());
    EXPECT_FALSE(Reported("Attempting"));
}

TEST_F(BufferFunctionsTest, DeleteRefusesABufferInUse)
{
    double b = Create(4);
    // The use count is raised directly on the buffer to stand for an operation still holding it.
    // Deletion is refused while the count is up and works once RemoveUse has balanced it; the null
    // lookup afterwards shows the slot was emptied.
    GetIBuffer(static_cast<int32_t>(b))->AddUse();
    CallBuiltIn("buffer_delete", {R(b)});
    EXPECT_TRUE(Reported("Cannot delete buffer, it's in use"));
    EXPECT_NE(nullptr, GetIBuffer(static_cast<int32_t>(b)));
    GetIBuffer(static_cast<int32_t>(b))->RemoveUse();
    CallBuiltIn("buffer_delete", {R(b)});
    EXPECT_EQ(nullptr, GetIBuffer(static_cast<int32_t>(b)));
    CallBuiltIn("buffer_delete", {R(b)}); // an invalid index is ignored silently
    EXPECT_FALSE(Reported("Illegal"));
}

TEST_F(BufferFunctionsTest, SaveLoadAndBase64ThroughTheBuiltIns)
{
    double b = Create(4, eBuffer_Fixed);
    // A length of -1 means up to the end, so all four bytes become 0x41, the letter A. That gives
    // "AAAA", whose base64 form is "QUFBQQ=="; the MD5 below covers only the first three letters.
    CallBuiltIn("buffer_fill", {R(b), R(0), R(eBuffer_U8), R(0x41), R(-1)});
    CallBuiltIn("buffer_save", {R(b), S("four.bin")});
    double loaded = CallBuiltIn("buffer_load", {S("four.bin")}).Real();
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(4, CallBuiltIn("buffer_get_size", {R(loaded)}).Real());
    EXPECT_EQ("QUFBQQ==", CallBuiltIn("buffer_base64_encode", {R(loaded), R(0), R(-1)}).Text());
    EXPECT_EQ("e1faffb3e614e6c2fba74296962386b7", CallBuiltIn("buffer_md5", {R(loaded), R(0), R(3)}).Text());
    // "YWJj" decodes to "abc", and the digest expected below is the SHA-1 of those three bytes.
    const double decoded = CallBuiltIn("buffer_base64_decode", {S("YWJj")}).Real();
    EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d",
              CallBuiltIn("buffer_sha1", {R(decoded), R(0), R(3)}).Text());
    CallBuiltIn("buffer_load_partial", {R(b), S("four.bin"), R(1), R(1), R(0)});
    // "Qg==" decodes to the single byte 0x42, placed at offset 3, the last byte of this fixed
    // four-byte buffer.
    CallBuiltIn("buffer_base64_decode_ext", {R(b), S("Qg=="), R(3)});
    EXPECT_EQ(0x42, CallBuiltIn("buffer_peek", {R(b), R(3), R(eBuffer_U8)}).Real());
}

TEST_F(BufferFunctionsTest, AsyncGroupsAnswerOneEventPerRequest)
{
    double b = Create(4, eBuffer_Fixed);
    CallBuiltIn("buffer_async_group_begin", {S("slot")});
    for (const char* name : {"a.bin", "b.bin", "c.bin"})
    {
        // Inside a group a save answers -1 instead of an id. The one id for the whole group comes
        // from buffer_async_group_end, which is why three saves count as one pending request and
        // post one event.
        EXPECT_EQ(-1, CallBuiltIn("buffer_save_async", {R(b), S(name), R(0), R(4)}).Real());
    }
    double id = CallBuiltIn("buffer_async_group_end").Real();
    EXPECT_EQ(1, BufferAsync_PendingCount());
    EXPECT_FALSE(Saved("slot/a.bin")); // the work waits for the stage
    BufferAsync_ProcessRequests();
    EXPECT_TRUE(Saved("slot/c.bin"));
    ASSERT_EQ(1u, PostedEvents().size());
    EXPECT_EQ(id, MapValue(PostedEvents()[0].map, "id")->real);
    Async_ClearRequests();

    // Outside a group every call is its own request.
    double first = CallBuiltIn("buffer_save_async", {R(b), S("x.bin"), R(0), R(4)}).Real();
    double second = CallBuiltIn("buffer_save_async", {R(b), S("y.bin"), R(0), R(4)}).Real();
    EXPECT_NE(first, second);
    BufferAsync_ProcessRequests();
    EXPECT_EQ((std::vector<double>{1, 1}), Statuses());
    Async_ClearRequests();

    // Loads find the group's folder or the bare name; a missing file fails.
    CallBuiltIn("buffer_save", {R(b), S("x.bin")});
    double target = Create(1);
    CallBuiltIn("buffer_async_group_begin", {S("slot")});
    CallBuiltIn("buffer_load_async", {R(target), S("a.bin"), R(0), R(-1)}).Real();
    // This file goes in at offset 4, behind the four bytes of a.bin, so the one-byte growing
    // target ends at 4 + 4 = 8 bytes.
    CallBuiltIn("buffer_load_async", {R(target), S("x.bin"), R(4), R(-1)}).Real();
    CallBuiltIn("buffer_async_group_end").Real();
    CallBuiltIn("buffer_load_async", {R(target), S("gone.bin"), R(0), R(-1)}).Real();
    BufferAsync_ProcessRequests();
    // The two grouped loads share the first status, 1 for success; the missing file was requested
    // outside the group and gets its own status, 0.
    EXPECT_EQ((std::vector<double>{1, 0}), Statuses());
    EXPECT_EQ(8, CallBuiltIn("buffer_get_size", {R(target)}).Real());
}

TEST_F(BufferFunctionsTest, AsyncMisuseIsFatal)
{
    double b = Create(4);
    CallBuiltIn("buffer_async_group_end");
    EXPECT_TRUE(Reported("no matching buffer_group_begin"));
    CallBuiltIn("buffer_async_group_begin", {S("bad name")});
    EXPECT_TRUE(Reported("Group name should not contain whitespace or slash characters."));
    // The steps from here build on each other. This begin opens the group that the second begin
    // collides with, and the group stays open after that error, so the load below makes it a
    // loading group and the save that follows is the mix that gets reported.
    CallBuiltIn("buffer_async_group_begin", {S("g")});
    CallBuiltIn("buffer_async_group_begin", {S("g")});
    EXPECT_TRUE(Reported("only one buffer group at a time"));
    CallBuiltIn("buffer_load_async", {R(b), S("f"), R(0), R(-1)});
    CallBuiltIn("buffer_save_async", {R(b), S("f"), R(0), R(4)});
    EXPECT_TRUE(Reported("mixing async save and loads in the same group"));
    CallBuiltIn("buffer_async_group_end");
    // A fresh group closed straight away has no requests in it, which is an error of its own.
    CallBuiltIn("buffer_async_group_begin", {S("g")});
    CallBuiltIn("buffer_async_group_end");
    EXPECT_TRUE(Reported("no content in group to save"));
    CallBuiltIn("buffer_save_async", {R(99), S("f"), R(0), R(4)});
    EXPECT_TRUE(Reported("Illegal Buffer Index"));

    EXPECT_EQ(1, CallBuiltIn("buffer_async_group_option", {S("showdialog"), R(1)}).Real());
    EXPECT_EQ(0, CallBuiltIn("buffer_async_group_option", {S("saveslotsize"), R(8)}).Real());
    EXPECT_EQ(0, CallBuiltIn("buffer_async_group_option", {S("nonsense"), R(8)}).Real());
}

TEST_F(BufferFunctionsTest, TemprlocAddsOnlyFoldersInTheSaveAreaOrTheTemporaryFolder)
{
    ConsoleCapture log(g_RunnerLog);
    ASSERT_TRUE(CreateTempFolder((folders_->root + "/tmp").c_str()));
    const std::string temp = GetTempFolder();
    // One folder offered through the "temprloc" option, and whether it should be accepted. The
    // rows include paths that begin with the temporary folder's text but lie outside it, so
    // comparing prefixes alone would not pass.
    struct Case
    {
        std::string folder;
        bool allowed;
    };
    const Case cases[] = {
        {temp, true},
        {temp + "/sub", true},
        {folders_->save + "slots", true},
        {folders_->root + "/elsewhere", false},
        {temp + "/../elsewhere2", false},
        {temp + "2", false}, // a sibling whose name starts with the folder's
        {"/", false},
    };
    double b = Create(4);
    for (const Case& c : cases)
    {
        const std::string file = c.folder + "/f.bin";
        // The check below compares the whole log with one refusal line, so output from the
        // previous row has to be dropped first.
        log.Clear();
        CallBuiltIn("buffer_async_group_option", {S("temprloc"), S(c.folder.c_str())});
        const std::string refusal = "Error! not allowing temprloc folder '" + c.folder +
                                    "' - only the save area and the temporary folder\n";
        // Both sides are booleans: a refused folder must log exactly the refusal, and an accepted
        // one must not.
        EXPECT_EQ(log.text == refusal, !c.allowed) << c.folder << ": " << log.text;
        if (c.folder == "/") continue; // nothing to write there either way
        // The option's effect is tested by writing: the file must appear for an accepted folder
        // and must be absent for a refused one.
        CallBuiltIn("buffer_save", {R(b), S(file.c_str())});
        EXPECT_EQ(std::filesystem::exists(file), c.allowed) << c.folder;
    }
    // The temporary folder was created by this test and not by the fixture, so it is removed here.
    DeleteTempFolder();
}

} // namespace

namespace
{

// Files may grow to this in the child; every new save below is larger.
constexpr rlim_t kDiskRoom = 1024;

TEST_F(BufferFunctionsTest, SavesThatFillTheDiskLeaveTheOldFileByteForByte)
{
    const std::string old = "old save";
    // 8 * 1024 gives 8192 bytes. Even the save that starts at offset 16 still has 8176 to write,
    // well over the limit of 1024.
    const double b = Create(8 * kDiskRoom, eBuffer_Fixed);
    CallBuiltIn("buffer_fill", {R(b), R(0), R(eBuffer_U8), R(0x6e), R(-1)});
    struct Saver
    {
        const char* name;
        const char* folder; // where the file lands, below the save area
        // True when the failure was answered where the built-in has an answer.
        std::function<bool()> save;
    } savers[] = {
        {"buffer_save", "",
         [&] {
             return CallBuiltIn("buffer_save", {R(b), S("slot.bin")}).real == 0.0;
         }},
        {"buffer_save_ext", "",
         [&] {
             return CallBuiltIn("buffer_save_ext", {R(b), S("slot.bin"), R(16), R(-1)}).real == 0.0;
         }},
        {"buffer_save_async", "default/",
         [&]
         {
             // The built-in only queues the save, so the failure can't show in its return value.
             // The queue is run here, and the single posted status of 0 is the answer.
             CallBuiltIn("buffer_save_async", {R(b), S("slot.bin"), R(0), R(-1)});
             BufferAsync_ProcessRequests();
             return Statuses() == std::vector<double>{0};
         }},
    };
    // The order of the rows matters. The async row creates "default" inside the save area, and if
    // it ran before the other two, that folder would be counted as a second entry there.
    for (const Saver& saver : savers)
    {
        SCOPED_TRACE(saver.name);
        const std::string folder = folders_->save + saver.folder;
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "slot.bin", std::ios::binary) << old;
        const FullDiskOutcome outcome = RunOnFullDisk(
            kDiskRoom,
            [&]
            {
                // The capture lives inside the act so that it sees what is logged under the size
                // limit. The save is on the left of && because the log has to be filled before it
                // is searched.
                ConsoleCapture log(g_RunnerLog);
                return saver.save() && log.text.find("Error! failed to save file '") != std::string::npos;
            });
        EXPECT_EQ(outcome, FullDiskOutcome::ActAnsweredTrue);
        EXPECT_EQ(FileText(folder + "slot.bin"), old);
        // The old file must be the only entry, so a failed save may not leave a partly written
        // file beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
        std::filesystem::remove(folder + "slot.bin");
    }
}

TEST_F(BufferFunctionsTest, ResizeToAnImpossibleSizeIsReportedAndChangesNothing)
{
    const double b = Create(4);
    // A negative size, one beyond the 32-bit signed range, and the largest 32-bit signed value,
    // which fits the type but is refused as well.
    for (double size : {-1.0, 3e9, double(0x7fffffff)})
    {
        SCOPED_TRACE(size);
        CallBuiltIn("buffer_resize", {R(b), R(size)});
        EXPECT_TRUE(Reported("buffer_resize: Illegal size"));
        EXPECT_EQ(4, CallBuiltIn("buffer_get_size", {R(b)}).Real());
    }
    // A legal resize still works after the refusals and gives exactly 10 bytes, not a doubled
    // capacity as growth by writing does.
    CallBuiltIn("buffer_resize", {R(b), R(10)});
    EXPECT_FALSE(Reported("Illegal"));
    EXPECT_EQ(10, CallBuiltIn("buffer_get_size", {R(b)}).Real());
}

TEST_F(BufferFunctionsTest, LoadsDoNotFollowALinkOutOfTheSaveArea)
{
    const std::string outside = folders_->root + "/outside.bin";
    std::ofstream(outside, std::ios::binary) << "secret";
    std::filesystem::create_directories(folders_->save);
    // The link itself sits in the save area while the file it points to is outside, so only
    // following the link would reach the six bytes there.
    std::filesystem::create_symlink(outside, folders_->save + "planted.bin");
    EXPECT_EQ(-1, CallBuiltIn("buffer_load", {S("planted.bin")}).Real());
    EXPECT_TRUE(Reported("Cannot load buffer file"));
    const double b = Create(1);
    CallBuiltIn("buffer_load_ext", {R(b), S("planted.bin"), R(0)});
    // A growing buffer would have become larger had the six bytes been read, so a size still at 1
    // shows that nothing was loaded.
    EXPECT_EQ(1, CallBuiltIn("buffer_get_size", {R(b)}).Real());
}

} // namespace
