// The debugger link driven by a small client of our own over 127.0.0.1:
// the token, pause and resume, breakpoints on hand-assembled bytecode, a
// watch, the state and buffer replies, and malformed packets. Every wait is
// bounded.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "assets/Sprite.h"
#include "core/ScriptArray.h"
#include "core/UserVariable.h"
#include "core/ZxObjectBase.h"
#include "data/BufferTable.h"
#include "data/DsGrid.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "data/DsPriority.h"
#include "data/DsQueue.h"
#include "data/DsStack.h"
#include "graphics/PixelTransfer.h"
#include "net/Network.h"
#include "net/PacketFraming.h"
#include "net/zxServer.h"
#include "platform/Clock.h"
#include "tests/assets/SpriteFixtures.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/vm/VMTestSupport.h"
#include "vm/DebugLink.h"
#include "vm/DebugLinkState.h"
#include "vm/Profiler.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RoomList.h"

namespace
{

using Bytes = std::vector<uint8_t>;
using Pump = std::function<void()>;

// The near misses in TheTokenComesFirstOrTheConnectionCloses are built around this text, so the
// two must change together.
constexpr const char* kToken = "correct horse";

// The pump for tests in which the client and the link share one thread: the client's read loop
// calls it before each try, so the server gets its turn to answer.
void PollLink()
{
    Debug_Poll();
}

// The pump for a debugger thread. The main thread is then inside the VM or an error hold and
// serves the link itself, so the second thread must not poll it as well.
void JustWait()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Builds a request for the link. Four words come first: the mark, the header length, the whole
// length (zero until Done fills it in at byte 8) and the command at byte 12. The payload starts at
// byte 16, and the calls chain in wire order, so Packet(1).U32(77) puts 77 at byte 16.
struct Packet
{
    explicit Packet(uint32_t command)
    {
        for (uint32_t word : {kDebuggerMark, kDebuggerHeaderLength, 0u, command})
            Debug_PutU32(bytes, word);
    }
    Packet& U32(uint32_t word)
    {
        Debug_PutU32(bytes, word);
        return *this;
    }
    Packet& U64(uint64_t word)
    {
        Debug_PutU64(bytes, word);
        return *this;
    }
    Packet& Block(const std::string& text)
    {
        // The length counts the closing NUL, so "2+3" goes as the word 4 and four bytes, and an
        // empty text as the word 1 and a single NUL.
        Debug_PutU32(bytes, static_cast<uint32_t>(text.size() + 1));
        Debug_PutBytes(bytes, text.c_str(), text.size() + 1);
        return *this;
    }
    // The length word counts the whole packet, which is never shorter than
    // the header length the second word gives.
    Bytes Done() const
    {
        // Works on a copy, so the packet itself keeps its unpadded bytes. The padding must come
        // before the length is patched, since the length counts it: a bare Packet(3) holds 16
        // bytes and goes out filled with zeros up to the header length. Payload words left off a
        // short packet therefore arrive as zeros.
        Bytes whole = bytes;
        if (whole.size() < kDebuggerHeaderLength) whole.resize(kDebuggerHeaderLength);
        Debug_PatchU32(whole, 8, static_cast<uint32_t>(whole.size()));
        return whole;
    }
    // Open to the tests, which append raw bytecode here; Block would add a NUL to it.
    Bytes bytes;
};

// A value of the wire's bytes at `at`, in the machine's order.
template <typename T> T ValueAt(const Bytes& bytes, size_t at)
{
    T value;
    // Copied, not read through a cast pointer, because 64-bit values stand at offsets such as 28
    // that are not multiples of eight. The range is not checked: a test first makes sure that the
    // reply exists and is long enough.
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}

uint32_t WordAt(const Bytes& bytes, size_t at)
{
    return ValueAt<uint32_t>(bytes, at);
}

// Reads a reply's fields in order; a read past the end answers zero and
// marks the reader overrun.
struct ReplyReader
{
    // A reference, so the reply must outlive its reader.
    const Bytes& bytes;
    // A reply's header is three words (mark, length, command), one fewer than a request's, so the
    // fields start at byte 12.
    size_t at = 12;
    bool overrun = false;

    uint32_t U32()
    {
        // The comma sets the flag and then yields the zero. The position stays where it was, so
        // every later read of four bytes fails too; loops over a count test the flag as well, or a
        // damaged count could keep them going for a very long time.
        if (at + 4 > bytes.size()) return overrun = true, 0;
        at += 4;
        return WordAt(bytes, at - 4);
    }
    uint64_t U64()
    {
        // The low half comes first on the wire. It is read in a statement of its own because C++
        // does not fix the order in which the two operands of | are evaluated.
        const uint64_t low = U32();
        return low | uint64_t{U32()} << 32;
    }
    std::string String()
    {
        const uint32_t length = U32();
        // The length includes the NUL, so a proper empty text has length 1 and gives "" without
        // marking an overrun. Zero is refused here because length - 1 below would wrap round.
        if (length == 0 || at + length > bytes.size()) return overrun = true, "";
        std::string text(reinterpret_cast<const char*>(bytes.data() + at), length - 1);
        at += length;
        return text;
    }
    // Moves on without a check; going too far shows at the next read, or in a test's final
    // comparison of the position with the reply's size.
    void Skip(size_t count) { at += count; }
    // Four tag bytes as they stand on the wire.
    std::string Tag()
    {
        if (at + 4 > bytes.size()) return overrun = true, "";
        at += 4;
        return std::string(reinterpret_cast<const char*>(bytes.data() + at - 4), 4);
    }
};

// The debugger's end of the link: a plain blocking socket with a short
// receive timeout, the server pumped between tries.
class DebugClient
{
  public:
    explicit DebugClient(int port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // Zero seconds and 10000 microseconds: a receive gives up after 10 ms so the pump can run
        // again. The 400 tries of ReadExactly thus take about four seconds at most, and the 200
        // tries of the two closing checks about two, apart from the time spent in the pump.
        const timeval wait{0, 10000};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        // Each packet goes at once, not held back for the last one's acknowledgement.
        const int on = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The system completes a loopback connection as soon as the listening socket has room in
        // its backlog, before the server accepts it. That lets one thread connect first and poll
        // the link afterwards. A failure is kept in the flag and shows as a failed Handshake.
        connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    }
    // Closing the socket is also how a test makes the debugger leave: it resets the pointer to its
    // client.
    ~DebugClient() { close(fd_); }
    // Two copies would close the same descriptor twice.
    DebugClient(const DebugClient&) = delete;
    DebugClient& operator=(const DebugClient&) = delete;

    bool Handshake(const Pump& pump)
    {
        Bytes greeting(kHandshakeGreeting.size());
        // Only the amount is checked, not the text: the greeting must arrive in full before the
        // answer is sent, and the acceptance must be read in full afterwards, or its bytes would
        // be taken for the start of the first reply.
        if (!connected_ || !ReadExactly(greeting, pump)) return false;
        uint8_t answer[kHandshakeAnswerLength];
        Handshake_Answer(answer);
        Send(Bytes(answer, answer + sizeof answer));
        Bytes acceptance(kHandshakeAcceptLength);
        return ReadExactly(acceptance, pump);
    }
    // Some tests write to a connection the server may have closed already. MSG_NOSIGNAL turns that
    // into an error return where a SIGPIPE would end the whole test program, and the result is
    // dropped because the tests judge by what comes back.
    void Send(const Bytes& bytes) { (void)send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // One reply: its header, then as many bytes as its length word says.
    std::optional<Bytes> Reply(const Pump& pump)
    {
        Bytes header(12);
        if (!ReadExactly(header, pump)) return std::nullopt;
        // The length word counts the twelve header bytes as well: a reply of 50 bytes leaves 38 to
        // read.
        Bytes rest(WordAt(header, 4) - 12);
        if (!ReadExactly(rest, pump)) return std::nullopt;
        // The header stays in front, so the offsets in the tests count from the first byte of the
        // reply.
        header.insert(header.end(), rest.begin(), rest.end());
        return header;
    }
    // Everything the server sends until it closes the connection.
    std::string TextUntilClosed(const Pump& pump)
    {
        std::string text;
        for (int i = 0; i < 200; ++i)
        {
            pump();
            char bytes[64];
            const ssize_t got = recv(fd_, bytes, sizeof bytes, 0);
            // Zero means an orderly close. A negative result, such as the receive timeout, just
            // uses up one try.
            if (got == 0) return text;
            if (got > 0) text.append(bytes, static_cast<size_t>(got));
        }
        // The added mark makes a comparison with the expected text fail when the connection never
        // closed, even if the text itself was right.
        return text + "<still open>";
    }
    // True when the server closed the connection within the wait.
    bool ClosedByServer(const Pump& pump)
    {
        for (int i = 0; i < 200; ++i)
        {
            pump();
            uint8_t byte;
            const ssize_t got = recv(fd_, &byte, 1, 0);
            if (got == 0) return true;
            // A byte of data is an answer, which a connection that should have been dropped must
            // not give.
            if (got > 0) return false;
        }
        return false;
    }

  private:
    bool ReadExactly(Bytes& into, const Pump& pump)
    {
        // Bytes may arrive in pieces, so they are gathered behind one another until the buffer is
        // full, the connection closes or the tries run out. An empty buffer succeeds at once
        // without pumping, as for a reply that is all header. The loop's condition also keeps recv
        // from being asked for zero bytes, whose result of 0 would look like a close.
        size_t have = 0;
        for (int i = 0; i < 400 && have < into.size(); ++i)
        {
            pump();
            const ssize_t got = recv(fd_, into.data() + have, into.size() - have, 0);
            if (got == 0) return false;
            if (got > 0) have += static_cast<size_t>(got);
        }
        return have == into.size();
    }

    int fd_ = -1;
    bool connected_ = false;
};

// Opens the link with a known token for each test and takes it down again. Connect gives a client
// that has presented the token; PollAWhile gives commands without a reply time to take effect.
// Where the VM itself is held, the debugger runs on a second thread and the code on the test's
// own.
class DebugLinkTest : public vmtest::VMTest
{
  protected:
    void SetUp() override
    {
        VMTest::SetUp();
        // Whatever network state an earlier test left is cleared before the link opens its server.
        Network_Shutdown();
        DebugLinkSettings settings;
        settings.token = kToken;
        settings.ping = false;
        ASSERT_TRUE(Debug_OpenLink(settings));
    }
    void TearDown() override
    {
        // The tests' code is gone by now: its breakpoints are forgotten
        // without being written back.
        VM_ClearBreakpoints();
        Debug_CloseLink();
        Network_Shutdown();
        // Tests leave their buffers, lists and maps in the global tables; these two resets empty
        // them, so a test may add a structure without removing it.
        Buffer_ResetAll();
        Ds_ResetAll();
        VMTest::TearDown();
    }

    // A client through the handshake and the token.
    std::unique_ptr<DebugClient> Connect(const char* token = kToken)
    {
        auto client = std::make_unique<DebugClient>(Debug_LinkPort());
        EXPECT_TRUE(client->Handshake(PollLink));
        // Command 0 presents the token. It is the first packet after the handshake, as the server
        // demands.
        client->Send(Packet(0).Block(token).Done());
        // Waits for at most 50 polls, about a millisecond apart, and returns the client either
        // way. Tests that depend on the token having been accepted check Debug_IsConnected
        // themselves.
        for (int i = 0; i < 50 && !Debug_IsConnected(); ++i)
            PollLink(), JustWait();
        return client;
    }
    // For commands that send nothing back, such as pause, resume and breakpoints: 30 polls with a
    // millisecond between them let the packet arrive and be carried out before the test looks at
    // the effect.
    static void PollAWhile()
    {
        for (int i = 0; i < 30; ++i)
            PollLink(), JustWait();
    }
    // Runs `code` with a breakpoint at the start of code 0 and answers the
    // state the debugger is sent there, the game resumed after it.
    std::optional<Bytes> StateAtTheFirstScriptsStart(vmtest::BytecodeCode& code, UnitValue& result)
    {
        auto client = Connect();
        // Command 9 takes a count and then, for each breakpoint, a 64-bit code position and a word
        // that is 1 to set it and 0 to clear it. The polls after it put the breakpoint in place
        // before the code starts.
        client->Send(Packet(9).U32(1).U64(Debug_CodeHandle(0)).U32(1).Done());
        PollAWhile();
        std::optional<Bytes> state;
        std::thread debugger(
            [&]
            {
                // This may be sent before the VM reaches the breakpoint. It then waits in the
                // socket until the held game reads it, so no signal between the threads is needed.
                client->Send(Packet(11).U32(64).Done());
                state = client->Reply(JustWait);
                // Without the resume, VM_ExecCode below would stay held at the breakpoint and the
                // join would never be reached.
                client->Send(Packet(4).Done());
            });
        VM_ExecCode(&code.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        // The thread writes `state`, so it may be read only after the join.
        debugger.join();
        return state;
    }
};

// A plain test without the fixture, so no link has been opened: the port reads 0 and a poll has
// nothing to do. Default settings carry no token, and an attempt to open with them must leave
// everything as it was.
TEST(DebugLinkClosedTest, NothingListensWithoutTheOption)
{
    EXPECT_EQ(Debug_LinkPort(), 0);
    Debug_Poll();
    EXPECT_FALSE(Debug_IsConnected());
    DebugLinkSettings noToken;
    EXPECT_FALSE(Debug_OpenLink(noToken)) << "a link without a token must not open";
    EXPECT_EQ(Debug_LinkPort(), 0);
}

TEST_F(DebugLinkTest, TheTokenComesFirstOrTheConnectionCloses)
{
    struct Case
    {
        const char* name;
        Bytes first;
    };
    // The wrong token has the right length and differs in its last letter, and the longer one
    // begins with the whole right token, so comparing just a length or a prefix would let one of
    // them in. The raw bytes are twelve in number and do not start with the mark.
    const Case cases[] = {
        {"wrong token", Packet(0).Block("correct horsf").Done()},
        {"longer token", Packet(0).Block("correct horse battery").Done()},
        {"empty token", Packet(0).Block("").Done()},
        {"a command instead", Packet(3).Done()},
        {"raw bytes", Bytes{'h', 'e', 'l', 'l', 'o', 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DebugClient client(Debug_LinkPort());
        ASSERT_TRUE(client.Handshake(PollLink));
        client.Send(c.first);
        // A pause sent right behind the refused packet may already be waiting when the server
        // reads that packet. It must not be carried out, which the check for Debug_IsPaused below
        // confirms.
        client.Send(Packet(3).Done());
        EXPECT_TRUE(client.ClosedByServer(PollLink));
        EXPECT_FALSE(Debug_IsConnected());
        EXPECT_FALSE(Debug_IsPaused());
    }
    // After five refusals the right token still gets in, so a refused client does not use up the
    // link.
    auto client = Connect();
    EXPECT_TRUE(Debug_IsConnected());
}

// Command 3 pauses and 4 resumes, neither with a reply. Command 1 asks for the status and carries
// a word that comes back in the reply, which lets a client match answers to questions. Console
// text is handed over once: the first status takes it and the next has an empty one.
TEST_F(DebugLinkTest, PauseResumeAndStatus)
{
    auto client = Connect();
    ASSERT_TRUE(Debug_IsConnected());
    client->Send(Packet(3).Done());
    PollAWhile();
    EXPECT_TRUE(Debug_IsPaused());

    Debug_AppendOutput("hello\n");
    client->Send(Packet(1).U32(77).U32(0).Done());
    const std::optional<Bytes> status = client->Reply(PollLink);
    ASSERT_TRUE(status);
    EXPECT_EQ(WordAt(*status, 0), kDebuggerMark);
    // The length word covers the whole reply, its own header included, as Reply relies on.
    EXPECT_EQ(WordAt(*status, 4), status->size());
    EXPECT_EQ(WordAt(*status, 8), 1u);
    EXPECT_EQ(WordAt(*status, 12), 1u) << "paused";
    EXPECT_EQ(WordAt(*status, 16), 77u) << "echo";
#ifndef QB_SANITIZE
    // The address checker replaces the allocator, whose figures then read 0.
    EXPECT_GT(WordAt(*status, 24), 0u) << "memory in use";
#endif
    // The text follows its length word at byte 36 and ends with a NUL, so it can be read as a C
    // string.
    const std::string output(reinterpret_cast<const char*>(status->data() + 40));
    EXPECT_EQ(WordAt(*status, 36), output.size() + 1) << "console text with its NUL";
    // Tests only the end of the text, which allows for output collected before this test's line.
    EXPECT_TRUE(output.ends_with("hello\n")) << output;
    client->Send(Packet(1).U32(78).U32(0).Done());
    const std::optional<Bytes> again = client->Reply(PollLink);
    ASSERT_TRUE(again);
    // An empty text still has its NUL, so its length reads 1 and not 0.
    EXPECT_EQ(WordAt(*again, 36), 1u) << "the text went with the first reply";

    // The hook takes no capture, so its count is static: start it afresh
    // for each run of the test.
    static int raised;
    raised = 0;
    DebugLinkHooks hooks;
    hooks.bringToFront = [] { ++raised; };
    Debug_SetHooks(hooks);
    client->Send(Packet(4).Done());
    PollAWhile();
    // Hooks are taken out before the checks, so that nothing later calls this test's counter.
    Debug_SetHooks({});
    EXPECT_FALSE(Debug_IsPaused());
    EXPECT_EQ(raised, 1) << "the window came to the front on resume";
}

// Pages hold 1024 bytes. A buffer of 2500 bytes has two full pages and a last one from 2048 with
// 2500 - 2048 = 452 bytes. Asking for page 5 answers with that last page and not with an error.
TEST_F(DebugLinkTest, BufferPagesStopAtTheLastPage)
{
    const int32_t index = CreateBuffer(2500, 0, 1);
    // Marks the first byte of the last page, which shows that the bytes sent really start at the
    // offset the reply names.
    GetIBuffer(index)->GetData()[2048] = 0x5A;
    auto client = Connect();
    struct Case
    {
        uint32_t page;
        uint32_t offset;
        uint32_t count;
    };
    for (const Case c : {Case{0, 0, 1024}, Case{1, 1024, 1024}, Case{2, 2048, 452}, Case{5, 2048, 452}})
    {
        SCOPED_TRACE(c.page);
        // Command 16 takes a count, then a buffer index and a page number for each read.
        client->Send(Packet(16).U32(1).U32(static_cast<uint32_t>(index)).U32(c.page).Done());
        const std::optional<Bytes> reply = client->Reply(PollLink);
        ASSERT_TRUE(reply);
        EXPECT_EQ(WordAt(*reply, 12), 1u);
        EXPECT_EQ(WordAt(*reply, 20), 2500u);
        EXPECT_EQ(WordAt(*reply, 36), c.offset);
        EXPECT_EQ(WordAt(*reply, 40), c.count);
        // The page's bytes begin at 44, right after the count at 40.
        EXPECT_EQ(reply->size(), 44 + c.count);
        if (c.offset == 2048)
        {
            EXPECT_EQ((*reply)[44], 0x5A);
        }
    }
    client->Send(Packet(16).U32(1).U32(999).U32(0).Done());
    const std::optional<Bytes> missing = client->Reply(PollLink);
    ASSERT_TRUE(missing);
    // A buffer that does not exist reads as size -1, which tells it from an empty one.
    EXPECT_EQ(WordAt(*missing, 20), 0xFFFFFFFFu);
}

// A page holds at most 50 elements. Of 120, a start at 100 leaves 20, a start at 130 leaves none,
// and a start of -1 asks for the total alone.
TEST_F(DebugLinkTest, ListPagesFollowTheirStart)
{
    auto* list = new CDS_List;
    for (int i = 0; i < 120; ++i)
        list->Add(ScriptValue::Real(i));
    const int32_t handle = g_Ds.lists.Add(list);
    auto client = Connect();
    struct Case
    {
        int32_t start;
        uint32_t count;
    };
    for (const Case c : {Case{-1, 0}, Case{100, 20}, Case{130, 0}, Case{0, 50}})
    {
        SCOPED_TRACE(c.start);
        // Command 13 takes a count, then for each page the kind of structure (0 is a list), its
        // handle and the position to start from.
        client->Send(
            Packet(13).U32(1).U32(0).U32(static_cast<uint32_t>(handle)).U32(uint32_t(c.start)).Done());
        const std::optional<Bytes> reply = client->Reply(PollLink);
        ASSERT_TRUE(reply);
        EXPECT_EQ(WordAt(*reply, 28), 120u) << "total";
        EXPECT_EQ(WordAt(*reply, 32), c.count);
        // Each real takes twelve bytes, a kind word and an eight-byte number, after 36 bytes of
        // reply header and page header: the page of 20 makes 36 + 240 = 276 bytes.
        EXPECT_EQ(reply->size(), 36 + 12 * c.count);
    }
}

// An instance without a sprite or a body: 79 fields, then its variables.
TEST_F(DebugLinkTest, InstancesAreDumpedByIdAndMissingOnesSaySo)
{
    const int32_t savedSlots = g_UserVariables.instanceSlotCount;
    // The count is a global that has to be set before the instance is built, for the three slots
    // used below; it is put back at once so that other instances are not affected.
    g_UserVariables.instanceSlotCount = 3;
    auto* instance = new CInstance(12.5f, -3, 100007, 0, false);
    g_UserVariables.instanceSlotCount = savedSlots;
    instance->alarm[11] = 9;
    // Just one of the three slots gets a value. The dump lists set variables only, so it is to
    // give a count of 1.
    instance->slots[1] = ScriptValue::Real(4);
    // The debugger finds instances by id through this table; creating one with `new` does not put
    // it there for the test.
    InstanceHash_Insert(instance->id, instance);
    auto client = Connect();
    client->Send(Packet(7).U32(2).U32(100007).U32(100008).Done());
    const std::optional<Bytes> reply = client->Reply(PollLink);
    // Removed from the table before it is deleted, and both before the first ASSERT, which would
    // leave the function early on a failure.
    InstanceHash_Remove(100007);
    delete instance;
    ASSERT_TRUE(reply);
    EXPECT_EQ(WordAt(*reply, 12), 2u);
    EXPECT_EQ(WordAt(*reply, 16), 100007u);
    EXPECT_EQ(WordAt(*reply, 20), 1u) << "found";
    const size_t fields = 24;
    EXPECT_EQ(WordAt(*reply, fields), 100007u);
    float x;
    // x is the third field of the dump, eight bytes in.
    std::memcpy(&x, reply->data() + fields + 8, 4);
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(WordAt(*reply, fields + 4 * 33), 9u) << "alarm[11]";
    // 79 fields of four bytes from byte 24 on end at byte 340.
    const size_t variables = fields + 4 * 79;
    EXPECT_EQ(WordAt(*reply, variables), 1u) << "one set variable";
    // The variable in slot 1 goes by the number 100001, its slot added to 100000.
    EXPECT_EQ(WordAt(*reply, variables + 4), 100001u);
    // Past the count and the variable's number (8 bytes) and its value (a kind word and 8 bytes of
    // number): 340 + 20 = 360. An id that is not found takes just two words, itself and 0, so the
    // reply ends at 368.
    const size_t missing = variables + 8 + 12;
    EXPECT_EQ(WordAt(*reply, missing), 100008u);
    EXPECT_EQ(WordAt(*reply, missing + 4), 0u) << "not found";
    EXPECT_EQ(reply->size(), missing + 8);
}

// A page of each kind holding 0, 1, 2 in insertion order, read from
// position 1: the order each kind counts its elements in.
TEST_F(DebugLinkTest, EachKindPagesInItsOwnOrder)
{
    auto* list = new CDS_List;
    auto* stack = new CDS_Stack;
    auto* queue = new CDS_Queue;
    auto* priority = new CDS_Priority;
    auto* map = new CDS_Map;
    for (int i = 0; i < 3; ++i)
    {
        list->Add(ScriptValue::Real(i));
        stack->Push(ScriptValue::Real(i));
        queue->Enqueue(ScriptValue::Real(i));
        priority->Add(ScriptValue::Real(i), ScriptValue::Real(10 + i));
    }
    map->Add(ScriptValue::Real(7), ScriptValue::Real(70));
    struct Case
    {
        uint32_t kind;
        int32_t handle;
        std::vector<double> page; // the values after the header, reals only
    };
    // A stack counts from its top, so 0, 1, 2 pushed in turn stand as 2, 1, 0, and from position 1
    // on they read 1, 0. A queue counts from its head. A priority queue gives each value with its
    // priority: 1 with 11, then 2 with 12.
    const Case cases[] = {
        {0, g_Ds.lists.Add(list), {1, 2}},
        {2, g_Ds.stacks.Add(stack), {1, 0}},
        {3, g_Ds.queues.Add(queue), {1, 2}},
        {4, g_Ds.priorities.Add(priority), {1, 11, 2, 12}},
    };
    auto client = Connect();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        client->Send(Packet(13).U32(1).U32(c.kind).U32(uint32_t(c.handle)).U32(1).Done());
        const std::optional<Bytes> reply = client->Reply(PollLink);
        ASSERT_TRUE(reply);
        EXPECT_EQ(WordAt(*reply, 28), 3u) << "total";
        EXPECT_EQ(WordAt(*reply, 32), 2u) << "page size";
        std::vector<double> page;
        // The elements differ in length, so the loop walks by what it reads. Two elements of a
        // priority queue take 20 bytes each (kind, value, priority) and end at 36 + 40 = 76.
        for (size_t at = 36; at + 4 <= reply->size();)
        {
            // A priority's own number has no kind word before it.
            const bool bare = c.kind == 4 && page.size() % 2 == 1;
            if (!bare) at += 4;
            double value;
            std::memcpy(&value, reply->data() + at, 8);
            page.push_back(value);
            at += 8;
        }
        EXPECT_EQ(page, c.page);
    }
    const int32_t mapHandle = g_Ds.maps.Add(map);
    // Two pages in one request: the map just added, and a map handle that does not exist. The
    // second must not spoil the first.
    client->Send(Packet(13).U32(2).U32(1).U32(uint32_t(mapHandle)).U32(0).U32(1).U32(99).U32(0).Done());
    const std::optional<Bytes> reply = client->Reply(PollLink);
    ASSERT_TRUE(reply);
    EXPECT_EQ(WordAt(*reply, 28), 1u);
    EXPECT_EQ(WordAt(*reply, 32), 1u);
    // The map's one entry is a key and a value of 12 bytes each. The missing map takes its echoed
    // kind, handle and start (12 bytes) and a total of -1, with no element count after it.
    EXPECT_EQ(reply->size(), 36 + 24 + 12 + 4) << "one key and value, then a missing map";
    EXPECT_EQ(WordAt(*reply, reply->size() - 4), 0xFFFFFFFFu);
}

// Packets that promise more than they hold are dropped without a reply. They are sent one after
// another without a wait, followed by a valid status request: since replies come in order, an
// answer to one of the bad packets would arrive in place of the status with its echo of 42.
TEST_F(DebugLinkTest, MalformedPacketsAnswerNothingAndChangeNothing)
{
    auto client = Connect();
    // Packets are at least 44 bytes long; each of these asks for more than
    // the bytes it has.
    const Bytes malformed[] = {
        Packet(7).U32(1000000).U32(1).Done(),                               // more ids than bytes
        Packet(16).U32(4).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).Done(), // the last buffer read missing
        Packet(19).U32(9).U32(1).U32(0).U32(0).U32(1).U32(0).U32(0).Done(), // a batch cut short
        Packet(10).U32(1).U32(1).Block("x").U32(4096).U32(0).Done(),        // watch code past the end
        Packet(9).U32(3).U64(Debug_CodeHandle(0)).U32(1).U64(0).Done(),     // breakpoints cut short
        Packet(13).U32(3).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).Done(), // the last page missing
    };
    for (const Bytes& packet : malformed)
        client->Send(packet);
    client->Send(Packet(1).U32(42).U32(0).Done());
    const std::optional<Bytes> reply = client->Reply(PollLink);
    ASSERT_TRUE(reply);
    EXPECT_EQ(WordAt(*reply, 8), 1u) << "the first answer is the good status";
    EXPECT_EQ(WordAt(*reply, 16), 42u);
    EXPECT_FALSE(Debug_IsPaused());
}

// Stops at the multiplication, reads the state and has 2+3 evaluated while the run is held, then
// resumes and expects 6 * 7 = 42. The debugger runs on its own thread because the main thread sits
// inside the VM until command 4 arrives.
TEST_F(DebugLinkTest, BreakpointHoldsTheRunWhileTheDebuggerLooks)
{
    using vmtest::Assembler;
    Assembler program;
    program.PushD(6).PushD(7).Op(OP_MUL, VM_TYPE_DOUBLE, VM_TYPE_DOUBLE).Ret(VM_TYPE_DOUBLE);
    const Bytes bytes = program.Bytes();
    vmtest::BytecodeCode code(bytes, 0, "test_code", 0);
    // Each push of a double takes 12 bytes, 4 for the instruction and 8 for the number, so the
    // multiplication stands at 24.
    const uint64_t mulPosition = Debug_CodeHandle(0) + 24;

    auto client = Connect();
    // Of the three positions just the first starts an instruction. The second lies inside the
    // first push, on its number 6, where a breakpoint word would spoil the product; the third
    // belongs to no code.
    client->Send(Packet(9)
                     .U32(3)
                     .U64(mulPosition)
                     .U32(1)
                     .U64(Debug_CodeHandle(0) + 4)
                     .U32(1)
                     .U64(0x1234)
                     .U32(1)
                     .Done());
    PollAWhile();
    uint32_t word;
    // The breakpoint is written over the instruction in the code itself, which is this very
    // vector, so the test sees it by reading the bytes again.
    std::memcpy(&word, bytes.data() + 24, 4);
    EXPECT_EQ(word, kBreakpointWord) << "inserted at the instruction";

    std::atomic<bool> sawPause{false};
    std::optional<Bytes> state;
    std::optional<Bytes> watch;
    std::thread debugger(
        [&]
        {
            // Waits up to 2000 rounds of a millisecond for the main thread to reach the
            // breakpoint. It just reads the flag; polling the link is left to the held VM.
            for (int i = 0; i < 2000 && !Debug_IsPaused(); ++i)
                JustWait();
            sawPause = Debug_IsPaused();
            client->Send(Packet(11).U32(0).Done());
            state = client->Reply(JustWait);
            Assembler expression;
            expression.PushD(2).PushD(3).Op(OP_ADD, VM_TYPE_DOUBLE, VM_TYPE_DOUBLE).Ret(VM_TYPE_DOUBLE);
            const Bytes code = expression.Bytes();
            Packet evaluate(10);
            // A watch carries its number (9, which comes back in the answer), its source text, the
            // length of its bytecode and the bytecode itself. The code is appended raw, since its
            // length word is already written.
            evaluate.U32(1).U32(9).Block("2+3").U32(static_cast<uint32_t>(code.size()));
            Debug_PutBytes(evaluate.bytes, code.data(), code.size());
            // The expression uses no outside names, so the words after its code are zero;
            // AWatchThatFailsAnswersUnableToEvaluate puts a function name there.
            evaluate.U32(0).U32(0).U32(0).U32(0);
            client->Send(evaluate.Done());
            watch = client->Reply(JustWait);
            client->Send(Packet(4).Done());
        });
    // Runs the same bytes that `code` was built over, so it meets the breakpoint set through code
    // 0.
    const UnitValue result = vmtest::RunCode(bytes);
    debugger.join();

    EXPECT_TRUE(sawPause);
    EXPECT_DOUBLE_EQ(result.real, 42.0) << "the real instruction ran after the break";
    ASSERT_TRUE(state);
    EXPECT_EQ(WordAt(*state, 12), 1u) << "paused";
    uint64_t position;
    // Byte 28 holds the position of the running code as a handle, and byte 36 the offset within
    // it. Together they make the position the breakpoint was set at.
    std::memcpy(&position, state->data() + 28, 8);
    EXPECT_EQ(position, Debug_CodeHandle(0));
    EXPECT_EQ(WordAt(*state, 36), 24u) << "pc at the breakpoint";
    ASSERT_TRUE(watch);
    EXPECT_EQ(WordAt(*watch, 12), 1u);
    EXPECT_EQ(WordAt(*watch, 16), 9u);
    EXPECT_EQ(WordAt(*watch, 20), uint32_t{VALUE_KIND_REAL});
    double value;
    std::memcpy(&value, watch->data() + 24, 8);
    EXPECT_DOUBLE_EQ(value, 5.0);

    // The same position with 0 in place of 1 takes the breakpoint out and puts the real
    // instruction back.
    client->Send(Packet(9).U32(1).U64(mulPosition).U32(0).Done());
    PollAWhile();
    std::memcpy(&word, bytes.data() + 24, 4);
    EXPECT_NE(word, kBreakpointWord) << "cleared";
}

// Code that goes (a new game's data, say) takes its breakpoints with it, so
// none is ever written back into freed memory.
TEST_F(DebugLinkTest, FreeingTheCodeForgetsItsBreakpoints)
{
    const Bytes bytes = vmtest::Assembler().PushD(1).Ret(VM_TYPE_DOUBLE).Bytes();
    auto* code = new CCode(0, 0);
    code->bytecode = new VMBuffer;
    // The code points into the vector and holds no copy, so the vector must live as long as the
    // code does.
    code->bytecode->data = bytes.data();
    code->bytecode->size = static_cast<int32_t>(bytes.size());
    g_Code.list.assign(1, code);
    auto client = Connect();
    client->Send(Packet(9).U32(1).U64(Debug_CodeHandle(0)).U32(1).Done());
    PollAWhile();
    // Makes sure that a breakpoint was really set; the loop at the end would prove nothing
    // otherwise.
    EXPECT_EQ(WordAt(bytes, 0), kBreakpointWord);
    Code_Reset();
    for (const BreakpointEntry& entry : g_DebugLink.breakpoints)
        EXPECT_EQ(entry.address, nullptr);
}

// The real instruction under a breakpoint runs once the game resumes,
// whatever its kind: a branch, a push, a handler's instruction.
TEST_F(DebugLinkTest, TheInstructionUnderABreakpointRunsOnResume)
{
    using vmtest::Assembler;
    struct Case
    {
        const char* name;
        Assembler program;
        uint32_t at;
        double expected;
    };
    // `at` is the offset of the instruction to stop on. In the branch case the push (12 bytes) and
    // the pop (4 bytes) put the branch at 16; were it skipped, the code would return 99 and not 5.
    // The conversion follows one push, at 12.
    Case cases[] = {
        {"branch",
         Assembler()
             .PushD(1)
             .Popz(VM_TYPE_DOUBLE)
             .B("end")
             .PushD(99)
             .Ret(VM_TYPE_DOUBLE)
             .Label("end")
             .PushD(5)
             .Ret(VM_TYPE_DOUBLE),
         16, 5},
        {"push", Assembler().PushD(8).Ret(VM_TYPE_DOUBLE), 0, 8},
        {"conversion", Assembler().PushD(2.5).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE),
         12, 2.5},
    };
    auto client = Connect();
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes bytes = c.program.Bytes();
        vmtest::BytecodeCode code(bytes, 0, "test_code", 0);
        // A code handle plus a byte offset is itself a valid position, so no separate offset field
        // is sent.
        client->Send(Packet(9).U32(1).U64(Debug_CodeHandle(0) + c.at).U32(1).Done());
        PollAWhile();
        bool stopped = false;
        std::thread debugger(
            [&]
            {
                client->Send(Packet(11).U32(0).Done());
                const std::optional<Bytes> state = client->Reply(JustWait);
                // A missing reply counts as not stopped; otherwise the state must say paused and
                // give the offset asked for.
                stopped = state && WordAt(*state, 12) == 1 && WordAt(*state, 36) == c.at;
                // The breakpoint is cleared while the run is still held on it. The instruction
                // beneath must then run once, neither lost nor stopped on again.
                client->Send(Packet(9).U32(1).U64(Debug_CodeHandle(0) + c.at).U32(0).Done());
                client->Send(Packet(4).Done());
            });
        UnitValue result;
        VM_ExecCode(&code.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        debugger.join();
        EXPECT_TRUE(stopped);
        EXPECT_DOUBLE_EQ(result.real, c.expected);
    }
}

// An error report while connected holds the game; the paused state ends
// with the report's text, which goes with the first state read only.
TEST_F(DebugLinkTest, AnErrorHoldsTheGameAndReachesTheDebugger)
{
    auto client = Connect();
    // Finds the last text of a state without reading the fields before it: back from the end to
    // the closing NUL, then on back over the printable characters. It stops at the text's length
    // word, whose highest byte is 0 for so short a text.
    const auto lastText = [](const Bytes& state)
    {
        size_t end = state.size();
        while (end > 0 && state[end - 1] != 0)
            --end;
        size_t start = end - 1;
        while (start > 0 && state[start - 1] != 0 && state[start - 1] >= 0x20)
            --start;
        return std::string(reinterpret_cast<const char*>(state.data() + start));
    };
    std::optional<Bytes> first;
    std::optional<Bytes> second;
    std::thread debugger(
        [&]
        {
            // The first read takes the report's text, so the second finds an empty one. The resume
            // comes last, since Debug_HoldForError returns to the main thread only after it.
            client->Send(Packet(11).U32(0).Done());
            first = client->Reply(JustWait);
            client->Send(Packet(11).U32(0).Done());
            second = client->Reply(JustWait);
            client->Send(Packet(4).Done());
        });
    Debug_HoldForError("Division by zero");
    debugger.join();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(WordAt(*first, 12), 1u) << "paused";
    EXPECT_EQ(lastText(*first), "Division by zero");
    // An empty text is the length word 1 and a NUL, five bytes in all, so that word starts five
    // bytes from the end.
    EXPECT_EQ(WordAt(*second, second->size() - 5), 1u) << "an empty text: its NUL alone";
    EXPECT_FALSE(Debug_IsPaused());
}

// Stopped inside a called script: the call stack names the caller's code,
// where it goes on, and the script's argument.
TEST_F(DebugLinkTest, TheCallStackNamesTheCaller)
{
    using vmtest::Assembler;
    vmtest::BytecodeScripts scripts({{"callee", Assembler().PushD(7).Ret(VM_TYPE_DOUBLE)}});
    Assembler outer;
    // The push ends at 12, the conversion at 16 and the call, with its operand, at 24. That is the
    // offset at which the caller goes on and which its entry in the call stack must show.
    outer.PushD(5)
        .Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE)
        .Call(vmtest::ScriptIndex(0), 1)
        .Ret(VM_TYPE_VARIABLE);
    const Bytes bytes = outer.Bytes();
    // The script's code has index 0; the caller takes index 1.
    vmtest::BytecodeCode code(bytes, 0, "test_code", 1);

    UnitValue result;
    const std::optional<Bytes> state = StateAtTheFirstScriptsStart(code, result);

    EXPECT_DOUBLE_EQ(result.real, 7.0);
    ASSERT_TRUE(state);
    EXPECT_EQ(ValueAt<uint64_t>(*state, 28), Debug_CodeHandle(0)) << "stopped in the script";
    EXPECT_EQ(WordAt(*state, 56), 1u) << "the script's argument count";
    // The count at byte 56 is followed by the argument's kind word at 60 and its number at 64.
    EXPECT_EQ(ValueAt<double>(*state, 64), 5.0);
    EXPECT_EQ(WordAt(*state, 72), 1u) << "one call level";
    EXPECT_EQ(ValueAt<uint64_t>(*state, 76), Debug_CodeHandle(1)) << "the caller's code";
    EXPECT_EQ(WordAt(*state, 84), 24u) << "where the caller goes on";
    EXPECT_EQ(WordAt(*state, 96), 0u) << "the caller's own arguments";
}

// Two levels deep: the inner level's entry gives its caller's own argument.
TEST_F(DebugLinkTest, TheCallStackGivesEachCallersArguments)
{
    using vmtest::Assembler;
    Assembler callee;
    callee.PushD(3).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
    Assembler middle;
    middle.PushD(7)
        .Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE)
        .Call(vmtest::ScriptIndex(0), 1)
        .Ret(VM_TYPE_VARIABLE);
    // The scripts take code indexes 0 and 1 in this order, so the breakpoint at the start of code
    // 0 stops in the innermost call, and the outer code takes index 2.
    vmtest::BytecodeScripts scripts({{"callee", callee}, {"middle", middle}});
    Assembler outer;
    outer.PushD(5)
        .Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE)
        .Call(vmtest::ScriptIndex(1), 1)
        .Ret(VM_TYPE_VARIABLE);
    const Bytes bytes = outer.Bytes();
    vmtest::BytecodeCode code(bytes, 0, "test_code", 2);

    UnitValue result;
    const std::optional<Bytes> state = StateAtTheFirstScriptsStart(code, result);

    EXPECT_DOUBLE_EQ(result.real, 3.0);
    ASSERT_TRUE(state);
    EXPECT_EQ(WordAt(*state, 56), 1u) << "the script's argument count";
    // The callee was handed 7 by the middle script, and the middle script was handed 5 by the
    // outer code. The two numbers differ so that arguments given at the wrong level would show.
    EXPECT_EQ(ValueAt<double>(*state, 64), 7.0);
    EXPECT_EQ(WordAt(*state, 72), 2u) << "two call levels";
    // The middle script is laid out like the outer one, a push, a conversion and a call, so it too
    // goes on at 24.
    EXPECT_EQ(WordAt(*state, 84), 24u) << "where the middle script goes on";
    EXPECT_EQ(WordAt(*state, 96), 1u) << "the middle script's own argument count";
    // In a caller's entry the argument count at 96 is followed by the kind word at 100 and the
    // number at 104.
    EXPECT_EQ(ValueAt<double>(*state, 104), 5.0);
}

// Three lines of one instruction pair each; a breakpoint on the second, then
// a step into stops on the first instruction of the third.
TEST_F(DebugLinkTest, AStepStopsAtTheNextLine)
{
    using vmtest::Assembler;
    Assembler program;
    // A push and a pop take 12 + 4 = 16 bytes, so the three lines start at 0, 16 and 32.
    program.PushD(1).Popz(VM_TYPE_DOUBLE).PushD(2).Popz(VM_TYPE_DOUBLE).PushD(3).Ret(VM_TYPE_DOUBLE);
    const Bytes bytes = program.Bytes();
    const int32_t lines[] = {0, 0, 16, 2, 32, 4}; // {code offset, source position} per line
    VMBuffer* lineInfo = new VMBuffer;
    // The table is not copied: `lines` has to stay in place while the code runs.
    lineInfo->data = reinterpret_cast<const uint8_t*>(lines);
    lineInfo->size = sizeof lines;
    vmtest::BytecodeCode code(bytes, 0, "test_code", 0);
    code.code.lineInfo = lineInfo;
    // The source positions 0, 2 and 4 in the table are the letters a, b and c of this text, each
    // the start of its line.
    code.code.text = "a\nb\nc\n";

    auto client = Connect();
    client->Send(Packet(9).U32(1).U64(Debug_CodeHandle(0) + 16).U32(1).Done());
    PollAWhile();

    // The pc of the next paused state: a state read that arrives together
    // with the step may still see the game running.
    const auto nextStop = [&]() -> std::optional<uint32_t>
    {
        // A state that says running is thrown away and asked for again, up to 20 times; a missing
        // reply ends the search at once.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            client->Send(Packet(11).U32(0).Done());
            const std::optional<Bytes> state = client->Reply(JustWait);
            if (!state) return std::nullopt;
            if (WordAt(*state, 12) == 1) return WordAt(*state, 36);
        }
        return std::nullopt;
    };
    std::vector<uint32_t> stops;
    std::thread debugger(
        [&]
        {
            // The answer to each stop in turn: at the breakpoint on 16 a step (command 6), at the
            // stop on 32 a resume (command 4).
            for (const uint32_t then : {6u, 4u})
            {
                const std::optional<uint32_t> pc = nextStop();
                if (!pc) break;
                stops.push_back(*pc);
                client->Send(then == 6 ? Packet(6).U32(0).Done() : Packet(4).Done());
            }
        });
    UnitValue result;
    VM_ExecCode(&code.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
    debugger.join();

    EXPECT_DOUBLE_EQ(result.real, 3.0);
    EXPECT_EQ(stops, (std::vector<uint32_t>{16, 32}));
}

TEST_F(DebugLinkTest, AWatchThatFailsAnswersUnableToEvaluate)
{
    auto client = Connect();
    // A push of an evaluation string whose offset names no operand slot of
    // the code is refused with the packet; an index past the table reads as
    // an error-free null. A call to an unknown function cannot be fixed up.
    vmtest::Assembler expression;
    // The call's operand is a placeholder of 0. The packet names the function that belongs there,
    // and as no function has that name the call cannot be completed.
    expression.Word(vmtest::SingleTypeWord(OP_CALL, VM_TYPE_INT32, 0))
        .Operand(int32_t{0})
        .Ret(VM_TYPE_VARIABLE);
    const Bytes code = expression.Bytes();
    Packet evaluate(10);
    evaluate.U32(1).U32(3).Block("nope()").U32(static_cast<uint32_t>(code.size()));
    Debug_PutBytes(evaluate.bytes, code.data(), code.size());
    evaluate.U32(0).U32(1).Block("no_such_function").U32(1).U32(0).U32(0).U32(0);
    client->Send(evaluate.Done());
    // The game is not held here: a watch is answered from an ordinary poll as well.
    const std::optional<Bytes> reply = client->Reply(PollLink);
    ASSERT_TRUE(reply);
    EXPECT_EQ(WordAt(*reply, 20), uint32_t{VALUE_KIND_STRING});
    // A text value is a kind word at 20, its length at 24 and the characters from 28 on.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply->data() + 28)), "Unable to evaluate");
}

// The structure names an object's event by a code position that a
// breakpoint then takes; every section follows in its order, tags reading
// reversed, and the message ends where its length says.
TEST_F(DebugLinkTest, TheGameStructureLeadsToBreakpointsInEvents)
{
    const Bytes bytes = vmtest::Assembler().PushD(1).Popz(VM_TYPE_DOUBLE).Ret(VM_TYPE_DOUBLE).Bytes();
    auto* code = new CCode(3, 0);
    code->entry = nullptr;
    code->name = "qbl_Object_lamp_Step_0";
    code->bytecode = new VMBuffer;
    code->bytecode->data = bytes.data();
    code->bytecode->size = static_cast<int32_t>(bytes.size());
    auto* event = new CEvent;
    event->SetCode(code);
    auto* object = new CObjectQB(5);
    object->SetName("lamp");
    // The object's own flags are translated for the debugger: solid and visible together are
    // expected as 3 below.
    object->flags = OBJECT_FLAG_SOLID | OBJECT_FLAG_VISIBLE;
    object->depth = -7;
    object->SetEvent(3, 2, event);
    Object_Insert(object);

    auto client = Connect();
    client->Send(Packet(2).Done());
    const std::optional<Bytes> reply = client->Reply(PollLink);
    ASSERT_TRUE(reply);
    ReplyReader read{*reply};
    EXPECT_EQ(WordAt(*reply, 8), 2u);
    EXPECT_EQ(read.Tag(), "_REV");
    EXPECT_EQ(read.U32(), 4u);
    EXPECT_EQ(read.U32(), 0u) << "platform";

    EXPECT_EQ(read.Tag(), "EDOC");
    bool sawCode = false;
    // Other code may stand in the section, so the test looks for index 3 and steps over the rest.
    // The overrun test ends the loop when a count turns out to be wrong.
    for (uint32_t n = read.U32(); n > 0 && !read.overrun; --n)
    {
        const uint32_t index = read.U32();
        const std::string name = read.String();
        const uint32_t size = read.U32();
        if (index == 3)
        {
            sawCode =
                name == "qbl_Object_lamp_Step_0" && size == bytes.size() &&
                std::equal(bytes.begin(), bytes.end(), reply->begin() + static_cast<ptrdiff_t>(read.at));
        }
        // The bytecode is followed by padding to a multiple of four: 20 bytes stay 20, while 21
        // would take 24.
        read.Skip((size + 3) / 4 * 4);
    }
    EXPECT_TRUE(sawCode);

    EXPECT_EQ(read.Tag(), "_JBO");
    uint64_t stepPosition = 0;
    for (uint32_t n = read.U32(); n > 0 && !read.overrun; --n)
    {
        const uint32_t index = read.U32();
        const uint32_t flags = read.U32();
        read.Skip(8); // sprite, mask
        const auto depth = static_cast<int32_t>(read.U32());
        read.U32(); // parent
        const std::string name = read.String();
        if (index == 5)
        {
            EXPECT_EQ(name, "lamp");
            EXPECT_EQ(flags, 3u) << "visible and solid as the debugger numbers them";
            EXPECT_EQ(depth, -7);
        }
        // Every object has eleven groups of events, one for each kind, and each group begins with
        // its own count even when it is empty.
        for (int kind = 0; kind < 11; ++kind)
            for (uint32_t events = read.U32(); events > 0 && !read.overrun; --events)
            {
                const uint32_t number = read.U32();
                const uint32_t codeIndex = read.U32();
                const uint64_t position = read.U64();
                const std::string codeName = read.String();
                // Keeps the position the structure gives for the step event. The breakpoint at the
                // end is set from this alone, as a debugger would do it.
                if (index == 5 && kind == 3 && number == 2 && codeIndex == 3) stepPosition = position;
            }
    }
    // Stops the test here when the event was not found, as the breakpoint below would otherwise be
    // set at a meaningless position.
    ASSERT_NE(stepPosition, 0u);

    EXPECT_EQ(read.Tag(), "TRCS");
    for (uint32_t n = read.U32(); n > 0 && !read.overrun; --n)
    {
        // A script with a negative code index has no code, and no position follows the index.
        if (static_cast<int32_t>(read.U32()) >= 0) read.U64();
        read.String();
    }
    EXPECT_EQ(read.Tag(), "CNUF");
    for (uint32_t n = read.U32(); n > 0 && !read.overrun; --n)
        read.String();
    for (uint32_t n = read.U32(); n > 0 && !read.overrun; --n)
        read.String();
    for (int table = 0; table < 3; ++table)
        for (uint32_t n = read.U32(); n > 0 && !read.overrun; --n)
            read.U32(), read.String();
    read.U64();
    for (uint32_t n = read.U32(); n > 0 && !read.overrun; --n)
        read.String();
    EXPECT_EQ(read.Tag(), "DOCC");
    for (uint32_t rooms = read.U32(); rooms > 0 && !read.overrun; --rooms)
    {
        read.String();
        // An index of -1 means that the room has no creation code, and the position is then left
        // out.
        if (read.U32() != 0xFFFFFFFFu) read.U64();
        // A placed instance is its code index, code position, name and instance id, in that order;
        // PlacedCreationCodesCarryTheDebugContainersNames checks the last two.
        for (uint32_t n = read.U32(); n > 0 && !read.overrun; --n)
            read.U32(), read.U64(), read.String(), read.U32();
    }
    EXPECT_EQ(read.Tag(), "NLMT");
    for (uint32_t n = read.U32(); n > 0 && !read.overrun; --n)
    {
        read.String();
        for (uint32_t moments = read.U32(); moments > 0 && !read.overrun; --moments)
            read.U32(), read.U32(), read.U64();
    }
    EXPECT_FALSE(read.overrun);
    EXPECT_EQ(read.at, reply->size()) << "the message ends where its length says";

    // Twelve bytes past the start of the event's code lies the pop, behind the push of a double.
    client->Send(Packet(9).U32(1).U64(stepPosition + 12).U32(1).Done());
    PollAWhile();
    EXPECT_EQ(WordAt(bytes, 12), kBreakpointWord) << "the event's code took the breakpoint";
    // Puts the real instruction back while the code still exists; the object and its event go
    // next.
    VM_RemoveBreakpoints();
    Object_Delete(5);
}

// Object handles come back as the script objects they named while those
// live; anything else answers as a missing object.
TEST_F(DebugLinkTest, ObjectsAreReadThroughTheirHandles)
{
    ZxObjectBase* object = ObjectPool_Alloc(0, VALUE_KIND_UNSET);
    object->AddRealProperty("hp", 3, VALUE_FLAGS_NEW_VARIABLE);
    const uint64_t handle = Debug_ObjectHandle(object);
    ZxObjectBase* gone = ObjectPool_Alloc(0, VALUE_KIND_UNSET);
    // The handle is taken while the object lives, and the object is released before the request,
    // so the handle is then a stale one.
    const uint64_t goneHandle = Debug_ObjectHandle(gone);
    ObjectPool_Release(gone);
    auto client = Connect();
    // After the live handle come four that must fail: zero, the released object, a handle marked
    // as code but with the object's lower 32 bits, and one whose number lies far past any object
    // here.
    const uint64_t handles[] = {handle, 0, goneHandle, Debug_CodeHandle(0) | (handle & 0xFFFFFFFFu),
                                handle + 0x7FFFFFFF};
    Packet read(8);
    read.U32(static_cast<uint32_t>(std::size(handles)));
    for (uint64_t h : handles)
        read.U64(h);
    client->Send(read.Done());
    const std::optional<Bytes> reply = client->Reply(PollLink);
    // Released before the first ASSERT, so a failed check does not leave the object behind.
    ObjectPool_Release(object);
    ASSERT_TRUE(reply);
    ReplyReader answer{*reply};
    EXPECT_EQ(answer.U32(), std::size(handles));
    EXPECT_EQ(answer.U64(), handle);
    EXPECT_EQ(answer.U32(), 1u) << "found";
    EXPECT_EQ(answer.U32(), 1u) << "one property";
    EXPECT_EQ(answer.String(), "hp");
    EXPECT_EQ(answer.U32(), uint32_t{VALUE_KIND_REAL});
    answer.U64();
    for (size_t i = 1; i < std::size(handles); ++i)
    {
        SCOPED_TRACE(i);
        // A handle that names no object takes twelve bytes, its echo and a 0, so the answers after
        // it can still be read.
        EXPECT_EQ(answer.U64(), handles[i]) << "echoed";
        EXPECT_EQ(answer.U32(), 0u) << "not an object";
    }
    EXPECT_EQ(answer.at, reply->size());
}

// An array reached through a dump is paged by its handle ten rows at a
// time, and stays readable while the handle is held, whatever the game
// did with it meanwhile.
TEST_F(DebugLinkTest, ArraysArePagedThroughTheirHandles)
{
    ScriptValue array;
    array.kind = VALUE_KIND_ARRAY;
    array.arr = SharedArray_New(&array);
    // Setting column r of row r makes that row r + 1 long with zeros before the value: row 2 reads
    // 0, 0, 2. The twelve rows thus all differ in length, and a row sent in the wrong place would
    // show.
    for (int32_t row = 0; row < 12; ++row)
        SharedArray_SetElement(array, ScriptValue::Real(row), row * ARRAY_ROW_WIDTH + row);
    auto* list = new CDS_List;
    list->Add(array);
    // The list holds the array from here on, and the test gives up its own share.
    array.Free();
    const int32_t listHandle = g_Ds.lists.Add(list);
    auto client = Connect();
    client->Send(Packet(13).U32(1).U32(0).U32(uint32_t(listHandle)).U32(0).Done());
    const std::optional<Bytes> page = client->Reply(PollLink);
    ASSERT_TRUE(page);
    ASSERT_EQ(WordAt(*page, 36), uint32_t{VALUE_KIND_ARRAY});
    uint64_t handle;
    std::memcpy(&handle, page->data() + 40, 8);
    ASSERT_NE(handle, 0u);
    // With the list gone, the debugger's hold is all that keeps the array alive while the pages
    // below are read.
    g_Ds.lists.Destroy(listHandle);

    struct Case
    {
        uint64_t handle;
        int32_t start;
        uint32_t rows, shownStart, count;
    };
    // Each case gives the handle, the start, then the expected total, start and row count. From
    // row 8 four of the twelve are left, and from 0 the limit of ten applies. A start of -1 gives
    // the total alone and reads back as 0, while a start past the end is echoed as it stands. An
    // unknown handle and a code handle have no rows.
    const Case cases[] = {
        {handle, -1, 12, 0, 0}, {handle, 8, 12, 8, 4},       {handle, 20, 12, 20, 0},
        {handle, 0, 12, 0, 10}, {handle + 1000, 0, 0, 0, 0}, {Debug_CodeHandle(0), -1, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        client->Send(Packet(12).U32(1).U64(c.handle).U32(uint32_t(c.start)).Done());
        const std::optional<Bytes> reply = client->Reply(PollLink);
        ASSERT_TRUE(reply);
        ReplyReader read{*reply};
        EXPECT_EQ(read.U32(), 1u);
        EXPECT_EQ(read.U64(), c.handle);
        EXPECT_EQ(read.U32(), c.rows);
        EXPECT_EQ(read.U32(), c.shownStart);
        EXPECT_EQ(read.U32(), c.count);
        for (uint32_t row = c.shownStart; row < c.shownStart + c.count; ++row)
        {
            EXPECT_EQ(read.U32(), row + 1) << "row length";
            for (uint32_t column = 0; column <= row; ++column)
            {
                EXPECT_EQ(read.U32(), uint32_t{VALUE_KIND_REAL});
                const uint64_t bits = read.U64();
                EXPECT_EQ(std::bit_cast<double>(bits), column == row ? double(row) : 0.0);
            }
        }
        EXPECT_EQ(read.at, reply->size());
    }
}

// Handles handed out early in a batch still name their arrays after a
// state read later in the same batch.
TEST_F(DebugLinkTest, ArrayHandlesOutliveAStateReadInTheirBatch)
{
    ScriptValue array;
    array.kind = VALUE_KIND_ARRAY;
    array.arr = SharedArray_New(&array);
    SharedArray_SetElement(array, ScriptValue::Real(4), 0);
    auto* list = new CDS_List;
    list->Add(array);
    array.Free();
    const auto listHandle = uint32_t(g_Ds.lists.Add(list));
    auto client = Connect();
    // Command 19 carries a count and then whole requests, each a command word and its payload:
    // here a list page (13) and a state read (11).
    client->Send(Packet(19).U32(2).U32(13).U32(1).U32(0).U32(listHandle).U32(0).U32(11).U32(0).Done());
    const std::optional<Bytes> batch = client->Reply(PollLink);
    ASSERT_TRUE(batch);
    // In a plain reply to command 13 the first element stands at 36. The batch puts its own count
    // and the command word of the first read before it, eight bytes more.
    ASSERT_EQ(WordAt(*batch, 44), uint32_t{VALUE_KIND_ARRAY});
    uint64_t handle;
    std::memcpy(&handle, batch->data() + 48, 8);

    client->Send(Packet(12).U32(1).U64(handle).U32(0).Done());
    const std::optional<Bytes> reply = client->Reply(PollLink);
    ASSERT_TRUE(reply);
    ReplyReader read{*reply};
    read.Skip(12); // count, handle
    EXPECT_EQ(read.U32(), 1u) << "one row";
}

// An element is stored only where one exists: inside the structure, under
// a handle that names one.
TEST_F(DebugLinkTest, ElementsAreSetOnlyInsideTheirStructure)
{
    auto* queue = new CDS_Queue;
    for (int i = 0; i < 3; ++i)
        queue->Enqueue(ScriptValue::Real(i));
    auto* list = new CDS_List;
    list->Add(ScriptValue::Real(0));
    const auto queueHandle = uint32_t(g_Ds.queues.Add(queue));
    const auto listHandle = uint32_t(g_Ds.lists.Add(list));
    const auto gridHandle = uint32_t(g_Ds.grids.Add(new CDS_Grid(2, 3)));
    // A key that compares equal to nothing, itself included.
    auto* map = new CDS_Map;
    map->Add(ScriptValue::Bool(true), ScriptValue::Real(1));
    const auto mapHandle = uint32_t(g_Ds.maps.Add(map));
    struct Case
    {
        uint32_t kind, index, a, b;
        uint32_t stored;
    };
    // The last number is the expected answer. The queue has positions 0 to 2, so 3 and -1 are
    // refused; the grid is two wide and three high, so column 2 and row 3 are refused. An unknown
    // handle, an unknown kind of structure (9) and a second map entry where there is one are
    // refused too.
    const Case cases[] = {
        {3, queueHandle, 0, 0, 1}, {3, queueHandle, 2, 0, 1},
        {3, queueHandle, 3, 0, 0}, {3, queueHandle, 0xFFFFFFFF, 0, 0},
        {5, gridHandle, 1, 2, 1},  {5, gridHandle, 2, 0, 0},
        {5, gridHandle, 0, 3, 0},  {0, listHandle + 5, 0, 0, 0},
        {9, listHandle, 0, 0, 0},  {1, mapHandle, 0, 0, 1},
        {1, mapHandle, 1, 0, 0},
    };
    auto client = Connect();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.a << " " << c.b);
        // Command 17 takes the kind, the handle, two position words (the second is used by the
        // grid), and then the value: 0 and the bits of a double, or 1 and a text block as in the
        // last request of this test.
        client->Send(Packet(17)
                         .U32(c.kind)
                         .U32(c.index)
                         .U32(c.a)
                         .U32(c.b)
                         .U32(0)
                         .U64(std::bit_cast<uint64_t>(9.5))
                         .Done());
        const std::optional<Bytes> reply = client->Reply(PollLink);
        ASSERT_TRUE(reply);
        EXPECT_EQ(WordAt(*reply, 12), c.stored);
    }
    EXPECT_EQ(queue->FromHead(2)->real, 9.5);
    EXPECT_EQ(g_Ds.grids.Get(int32_t(gridHandle))->Cell(1, 2).real, 9.5);
    // The entry was named by its position. A lookup by its key would have found nothing and added
    // a second entry.
    EXPECT_EQ(map->Size(), 1) << "the entry was written in place, none added";
    map->ForEach([](const CDS_MapPair& pair) { EXPECT_EQ(pair.value.real, 9.5); });

    client->Send(Packet(17).U32(0).U32(listHandle).U32(0).U32(0).U32(1).Block("lit").Done());
    const std::optional<Bytes> reply = client->Reply(PollLink);
    ASSERT_TRUE(reply);
    EXPECT_EQ(WordAt(*reply, 12), 1u);
    EXPECT_STREQ(list->GetAt(0)->GetText(), "lit");
}

// With a device, the paused state lists the render state and the surfaces,
// and a surface or a texture is sent with its pixels as read.
TEST_F(DebugLinkTest, SurfacesAndTheirPixelsReachTheDebugger)
{
    gfx::RecordingDevice* device = graphicstest::InstallRecordingDevice();
    const int32_t surface = Surface_Create(4, 2, -1);
    const int32_t texture = GR_Texture_Create(2, 2, false);
    const uint32_t pixels[] = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};
    GR_D3DTexture_WritePixels(reinterpret_cast<const uint8_t*>(pixels), texture, 0, 0, 2, 2);
    GR_SetAlpha(0.5f);
    auto client = Connect();
    client->Send(Packet(3).Done());
    // The word asks for some of the optional parts of the state. The parts not asked for still
    // send a 0 in their place, which keeps the reply readable in order.
    client->Send(Packet(11).U32(2 | 4).Done());
    const std::optional<Bytes> state = client->Reply(PollLink);
    // Four images, each an id and a word that is 0 for a surface and 1 for a texture. The last two
    // name a surface and a texture that do not exist.
    client->Send(Packet(18)
                     .U32(4)
                     .U32(uint32_t(surface))
                     .U32(0)
                     .U32(uint32_t(texture))
                     .U32(1)
                     .U32(77)
                     .U32(0)
                     .U32(uint32_t(texture + 50))
                     .U32(1)
                     .Done());
    const std::optional<Bytes> images = client->Reply(PollLink);
    // Read before the surface is freed, because the reply is checked against it later.
    const int32_t surfaceTexture = Surface_GetTexture(surface);
    Surface_Free(surface, true);
    // The device goes before the first ASSERT, so that a failed check does not leave it installed
    // for the next test.
    graphicstest::RemoveRecordingDevice(device);

    ASSERT_TRUE(state);
    ReplyReader read{*state};
    EXPECT_EQ(read.U32(), 1u) << "paused";
    read.Skip(12);                       // memory, zero field
    // The game was paused by a command between runs and not at a breakpoint, so there is no
    // current code and the position reads as all ones.
    EXPECT_EQ(read.U64(), ~uint64_t{0}); // no bytecode running
    EXPECT_EQ(read.U32(), 0u) << "globals off";
    read.String(); // console text
    read.Skip(24); // data-structure counts
    EXPECT_EQ(read.U32(), 0u) << "instance list off";
    EXPECT_EQ(read.U32(), 35u) << "render-state words";
    // Steps over 33 of the 35 words; the last two, the alpha and the 2-D or 3-D word, are read
    // below.
    read.Skip(32 * 4 + 4);
    // 0.5 * 255 = 127.5, cut down to a whole number.
    EXPECT_EQ(read.U32(), 127u) << "draw alpha";
    EXPECT_EQ(read.U32(), 0u) << "2-D";
    EXPECT_GT(static_cast<int32_t>(read.U32()), 0) << "textures";
    read.U32(); // application surface
    EXPECT_EQ(read.U32(), 1u) << "one surface";
    EXPECT_EQ(read.U32(), uint32_t(surface));
    EXPECT_EQ(read.String(), "") << "no error";
    EXPECT_EQ(read.at, state->size());

    ASSERT_TRUE(images);
    ReplyReader image{*images};
    EXPECT_EQ(image.U32(), 4u);
    // An image is its texture id, surface id, width, height and length in bytes, then the pixels:
    // 4 * 2 pixels of four bytes make 32, and 2 * 2 make 16.
    EXPECT_EQ(image.U32(), uint32_t(surfaceTexture));
    EXPECT_EQ(image.U32(), uint32_t(surface));
    EXPECT_EQ(image.U32(), 4u);
    EXPECT_EQ(image.U32(), 2u);
    EXPECT_EQ(image.U32(), 32u);
    // The surface was never drawn to, so its pixels are passed over unchecked.
    image.Skip(32);
    EXPECT_EQ(image.U32(), uint32_t(texture));
    EXPECT_EQ(static_cast<int32_t>(image.U32()), -1) << "a texture has no surface id";
    EXPECT_EQ(image.U32(), 2u);
    EXPECT_EQ(image.U32(), 2u);
    EXPECT_EQ(image.U32(), 16u);
    for (uint32_t pixel : pixels)
        EXPECT_EQ(image.U32(), pixel);
    // A missing image is a single word of -1, with no size or pixels after it.
    EXPECT_EQ(static_cast<int32_t>(image.U32()), -1) << "no such surface";
    EXPECT_EQ(static_cast<int32_t>(image.U32()), -1) << "no such texture";
    EXPECT_EQ(image.at, images->size());
}

// A batch of reads whose reply would pass the limit (large pixels asked for
// again and again) is answered with an error reply, and the link goes on.
TEST_F(DebugLinkTest, AReplyPastItsLimitIsAnErrorAndTheLinkStays)
{
    gfx::RecordingDevice* device = graphicstest::InstallRecordingDevice();
    const int32_t texture = GR_Texture_Create(64, 64, false); // 16 KB of pixels
    // One image of 64 * 64 * 4 = 16384 bytes fits in this limit four times at most, so a batch of
    // six must fail while a single read passes.
    g_DebugLink.replyLimit = 64 * 1024;
    auto client = Connect();
    Packet batch(19);
    batch.U32(6);
    for (int i = 0; i < 6; ++i)
        batch.U32(18).U32(1).U32(uint32_t(texture)).U32(1);
    client->Send(batch.Done());
    const std::optional<Bytes> refused = client->Reply(PollLink);
    client->Send(Packet(18).U32(1).U32(uint32_t(texture)).U32(1).Done());
    const std::optional<Bytes> one = client->Reply(PollLink);
    // The limit is a global; it is put back before the first ASSERT so that a failure here does
    // not shorten the replies of later tests.
    g_DebugLink.replyLimit = kDebugReplyLimit;
    graphicstest::RemoveRecordingDevice(device);

    ASSERT_TRUE(refused);
    // The error goes out under the command that was refused and holds nothing but its text, so the
    // client can still match it to its request.
    EXPECT_EQ(WordAt(*refused, 8), 19u);
    ReplyReader read{*refused};
    EXPECT_EQ(read.String(), "Error: reply too large");
    EXPECT_EQ(read.at, refused->size());
    ASSERT_TRUE(one) << "the link is still up";
    // The header, the image count, five words about the image and its pixels: 12 + 4 + 20 + 16384
    // = 16420 bytes.
    EXPECT_EQ(one->size(), 12u + 4 + 20 + 64 * 64 * 4);
    EXPECT_TRUE(Debug_IsConnected());
}

// One text that stands in many places is copied once per place: the limit
// holds while a read is written, not only between reads.
TEST_F(DebugLinkTest, ATextSharedByManyElementsStopsAtTheReplyLimit)
{
    constexpr size_t kLimit = 64 * 1024;
    // A single copy of this text is already four times the limit, and all 50 places on the page
    // would come to 12.5 MB.
    ScriptValue text = ScriptValue::String(std::string(256 * 1024, 'x').c_str());
    auto* list = new CDS_List;
    for (int i = 0; i < 50; ++i)
        list->Add(text);
    text.Free();
    const auto listHandle = uint32_t(g_Ds.lists.Add(list));
    g_DebugLink.replyLimit = kLimit;
    const Bytes page = Packet(13).U32(1).U32(0).U32(listHandle).U32(0).Done();
    DebugReply reply;
    // Handed straight to the packet handler without a client, so the test can look at the memory
    // the reply took up and not just at what was sent.
    Debug_ProcessPacket(page.data(), page.size(), reply);
    g_DebugLink.replyLimit = kDebugReplyLimit;

    // The capacity shows how large the buffer ever grew, even if it was cut back afterwards. Twice
    // the limit leaves room for ordinary growth by doubling.
    EXPECT_LE(reply.capacity(), 2 * kLimit) << "the reply grew far past its limit";
    ASSERT_GE(reply.size(), 12u);
    EXPECT_EQ(WordAt(reply, 4), reply.size());
    ReplyReader read{reply};
    EXPECT_EQ(read.String(), "Error: reply too large");
}

// Idle clients that take every place of the server lock a debugger out
// ("QB:BYE") only until the wait for the token has passed; then a debugger
// with the token takes a place and is served.
TEST_F(DebugLinkTest, IdleClientsHoldThePlacesOnlyUntilTheTokenWaitPasses)
{
    // The token wait is measured on this clock, which stands still until it is advanced, so the
    // handshakes can take as long as they need without any client running out of time.
    ScopedFakeClock clock(1000000);
    constexpr int kPlaces = 6;
    g_DebugLink.server->maxClients = kPlaces;
    std::vector<std::unique_ptr<DebugClient>> idle;
    for (int i = 0; i < kPlaces; ++i)
    {
        idle.push_back(std::make_unique<DebugClient>(Debug_LinkPort()));
        EXPECT_TRUE(idle.back()->Handshake(PollLink)) << "place " << i;
    }
    // The seventh client. It gets no greeting, just the farewell and a close, so it is read as
    // plain text and not through Handshake.
    DebugClient lockedOut(Debug_LinkPort());
    EXPECT_EQ(lockedOut.TextUntilClosed(PollLink), "QB:BYE") << "every place was taken";

    // Six seconds in microseconds, past the wait for the token, without sleeping.
    Platform_AdvanceFakeClock(6 * 1000 * 1000);
    auto debugger = Connect();
    ASSERT_TRUE(Debug_IsConnected());
    for (const auto& client : idle)
        EXPECT_TRUE(client->ClosedByServer(PollLink));
    EXPECT_EQ(g_DebugLink.server->clients.size(), 1u);
    debugger->Send(Packet(1).U32(77).U32(0).Done());
    const std::optional<Bytes> status = debugger->Reply(PollLink);
    ASSERT_TRUE(status);
    EXPECT_EQ(WordAt(*status, 16), 77u) << "the echo";
}

// Clients that connect and never present the token are closed once the
// wait for it has passed; many that arrive together are taken in one poll.
TEST_F(DebugLinkTest, ClientsWithoutTheTokenAreClosedAfterTheWait)
{
    ScopedFakeClock clock(1000000);
    constexpr size_t kSilent = 4; // within the listening backlog
    std::vector<std::unique_ptr<DebugClient>> silent;
    // The connections are made without a poll in between. They wait in the backlog, and the pause
    // below gives them time to get there before the one poll.
    for (size_t i = 0; i < kSilent; ++i)
        silent.push_back(std::make_unique<DebugClient>(Debug_LinkPort()));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Debug_Poll();
    EXPECT_EQ(g_DebugLink.server->clients.size(), kSilent) << "all accepted in one poll";
    for (const auto& client : silent)
        EXPECT_TRUE(client->Handshake(PollLink)) << "then nothing more";
    // Four seconds pass before the debugger arrives, so that its own wait starts later than that
    // of the silent clients. After two more they have been silent for six seconds and are closed.
    Platform_AdvanceFakeClock(4 * 1000 * 1000);
    auto debugger = Connect();
    ASSERT_TRUE(Debug_IsConnected());
    Platform_AdvanceFakeClock(2 * 1000 * 1000);
    Debug_Poll();
    for (const auto& client : silent)
        EXPECT_TRUE(client->ClosedByServer(PollLink));
    EXPECT_EQ(g_DebugLink.server->clients.size(), 1u) << "only the debugger is left";
    // A full minute, far beyond the wait: once the token has been accepted the wait no longer
    // applies.
    Platform_AdvanceFakeClock(60 * 1000 * 1000);
    PollAWhile();
    EXPECT_TRUE(Debug_IsConnected()) << "the debugger presented its token";
}

// An array the debugger holds is the only way to what it holds once the
// game let go of it: the collector keeps that alive for later reads.
TEST_F(DebugLinkTest, WhatADebuggerHeldArrayHoldsSurvivesACollection)
{
    g_UserVariables.objectModelActive = true;
    ZxObjectBase* object = ObjectPool_Alloc(0, VALUE_KIND_UNSET);
    object->AddRealProperty("hp", 7, VALUE_FLAGS_NEW_VARIABLE);
    // Kept apart from the object, which is gone by the end of the test; the last check looks up
    // the slot by this number and does not touch the object.
    const int32_t id = object->objectId;
    ScriptValue inner;
    inner.kind = VALUE_KIND_ARRAY;
    inner.arr = SharedArray_New(&inner);
    SharedArray_SetElement(inner, ScriptValue::Object(object), 0);
    ScriptValue outer;
    outer.kind = VALUE_KIND_ARRAY;
    outer.arr = SharedArray_New(&outer);
    SharedArray_SetElement(outer, inner, 0);
    inner.Free();
    // Asking for the handle makes the debugger hold the outer array. From the next line on that
    // hold is the one way to the inner array and, through it, to the object.
    const uint64_t handle = Debug_ArrayHandle(outer.arr);
    outer.Free();
    GC_Collect(nullptr);
    EXPECT_EQ(g_ObjectSlotTable.items[id], object) << "still held through the debugger's array";

    auto client = Connect();
    client->Send(Packet(12).U32(1).U64(handle).U32(0).Done());
    const std::optional<Bytes> rows = client->Reply(PollLink);
    ASSERT_TRUE(rows);
    ReplyReader read{*rows};
    // These are 28 bytes, up to the first element of the first row.
    read.Skip(4 + 8 + 4 + 4 + 4 + 4); // count, handle, rows, start, count, row length
    EXPECT_EQ(read.U32(), uint32_t{VALUE_KIND_ARRAY});
    const uint64_t innerHandle = read.U64();
    client->Send(Packet(12).U32(1).U64(innerHandle).U32(0).Done());
    const std::optional<Bytes> innerRows = client->Reply(PollLink);
    ASSERT_TRUE(innerRows);
    ReplyReader innerRead{*innerRows};
    innerRead.Skip(4 + 8 + 4 + 4 + 4 + 4);
    EXPECT_EQ(innerRead.U32(), uint32_t{VALUE_KIND_OBJECT});
    // The object is reached as a debugger would reach it, from the outer handle to the inner one
    // and on to the object, and keeps the handle it has outside.
    EXPECT_EQ(innerRead.U64(), Debug_ObjectHandle(object));

    // Giving up the held arrays removes the last way to the object, so the same collection that
    // spared it before now frees it.
    Debug_ForgetArrays();
    GC_Collect(nullptr);
    EXPECT_EQ(g_ObjectSlotTable.items[id], nullptr) << "let go with the arrays";
}

} // namespace

namespace
{

// The mouse as the window's messages left it, for the picking tests.
struct FakeMouse
{
    bool down = false;
    int x = 0;
    int y = 0;
};
// At file scope because the hooks take no capture, so they cannot reach a variable of the test.
FakeMouse s_mouse;

// Room positions are half the window's, as a view of half the window's size would make them.
DebugLinkHooks PickingHooks()
{
    DebugLinkHooks hooks;
    hooks.rawMouse = [](int* x, int* y)
    {
        *x = s_mouse.x;
        *y = s_mouse.y;
        return s_mouse.down;
    };
    // Whole-number halves: the window point 10, 2 becomes the room point 5, 1. The test doubles
    // its room points to get back to the window.
    hooks.windowToRoom = [](int x, int y, int* roomX, int* roomY)
    {
        *roomX = x / 2;
        *roomY = y / 2;
    };
    return hooks;
}

} // namespace

// A press while the game is held picks the first live instance of the run
// room whose mask holds the point; a held button picks nothing new.
TEST_F(DebugLinkTest, APressWhilePausedPicksTheInstanceUnderTheMouse)
{
    Sprite_Init();
    Object_Init();
    Object_Insert(new CObjectQB(0));
    // A ring about the point 5, 5 with radii 3 and 5: the point 5, 1 lies 4 from the centre and is
    // on it, while the centre itself is in the hole. The solid box has the same place and shows
    // through there.
    const int32_t ring =
        Sprite_Add(spritetest::MaskedSprite(11, 11, 0, 0, spritetest::Ring(5, 5, 3, 5)).release());
    const int32_t solid =
        Sprite_Add(spritetest::MaskedSprite(10, 10, 0, 0, spritetest::Everywhere()).release());
    auto* room = new CRoom;
    g_RunRoom = room;
    const auto place = [&](float x, float y, int32_t sprite)
    {
        CInstance* instance = room->AddInstance(x, y, 0);
        instance->SetSpriteIndex(sprite);
        return instance;
    };
    const int32_t ringed = place(0, 0, ring)->id;
    const int32_t box = place(0, 0, solid)->id;
    // These two stand before the last one in the room and cover the same ground, so a search that
    // took no notice of their flags would pick one of them.
    place(100, 100, solid)->marked = true;
    place(100, 100, solid)->deactivated = true;
    const int32_t far = place(100, 100, solid)->id;
    Debug_SetHooks(PickingHooks());

    auto client = Connect();
    const auto picked = [&]() -> int32_t
    {
        client->Send(Packet(15).Done());
        const std::optional<Bytes> reply = client->Reply(PollLink);
        // -2 stands for a missing or misshapen reply, which keeps it apart from the -1 the link
        // answers when nothing is picked.
        if (!reply || reply->size() != 16 || WordAt(*reply, 4) != 16) return -2;
        return static_cast<int32_t>(WordAt(*reply, 12));
    };
    EXPECT_EQ(picked(), -1) << "nothing picked yet";
    client->Send(Packet(3).Done());
    PollAWhile();
    ASSERT_TRUE(Debug_IsPaused());

    struct Case
    {
        const char* name;
        int roomX, roomY;
        int32_t expected;
    };
    // The last case also shows that a press on empty ground clears the earlier pick, since the
    // case before it had picked an instance.
    const Case cases[] = {
        {"on the ring", 5, 1, ringed},
        {"inside the ring's hole: the box beneath", 5, 5, box},
        {"destroyed and deactivated ones passed over", 105, 105, far},
        {"nothing there", 50, 50, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_mouse = {true, c.roomX * 2, c.roomY * 2};
        PollLink();
        EXPECT_EQ(picked(), c.expected);
        // The window point 10, 2 is the room point 5, 1, where the ring would be picked if moving
        // with the button held counted as a press.
        s_mouse.x = 10, s_mouse.y = 2; // over the ring, the button still held
        PollLink();
        EXPECT_EQ(picked(), c.expected) << "only a new press picks";
        // The release must be seen by a poll of its own, or the next case's press would look like
        // the same one still held.
        s_mouse.down = false;
        PollLink();
    }

    Debug_SetHooks({});
    s_mouse = {};
    // The room goes after the hooks are out, and the pointer to it is cleared so that nothing
    // later looks for instances in it.
    delete room;
    g_RunRoom = nullptr;
    Object_Free();
    Sprite_Init();
}

// A game that waits for a debugger stays out of its first room until the
// debugger lets it go: by resuming, by stepping, or by leaving.
TEST_F(DebugLinkTest, AWaitingGameEntersItsFirstRoomOnceLetGo)
{
    struct Case
    {
        const char* name;
        std::function<void(std::unique_ptr<DebugClient>&)> letGo;
    };
    // Each way of letting go gets the owning pointer, because the last one destroys the client,
    // which closes its socket.
    const Case cases[] = {
        {"resume", [](auto& client) { client->Send(Packet(4).Done()); }},
        {"step", [](auto& client) { client->Send(Packet(6).U32(0).Done()); }},
        {"the debugger leaves", [](auto& client) { client.reset(); }},
    };
    static int entered = 0;
    DebugLinkHooks hooks;
    hooks.enterFirstRoom = [] { ++entered; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DebugLinkSettings settings;
        settings.token = kToken;
        settings.ping = false;
        settings.waitForDebugger = true;
        ASSERT_TRUE(Debug_OpenLink(settings));
        Debug_SetHooks(hooks);
        entered = 0;
        // The link is open and told to wait, but the wait starts only with Debug_BeginWaiting.
        // Until then a poll must not take the missing debugger for one that has let go.
        PollLink();
        EXPECT_EQ(entered, 0) << "a poll before the wait begins (a long start-up script) enters nothing";
        Debug_BeginWaiting();
        EXPECT_TRUE(Debug_IsPaused());
        auto client = Connect();
        PollAWhile();
        EXPECT_EQ(entered, 0) << "held while the debugger looks";
        c.letGo(client);
        PollAWhile();
        // Exactly one entry: the many polls after the release must not enter the room again.
        EXPECT_EQ(entered, 1);
        EXPECT_FALSE(Debug_IsPaused());
        EXPECT_FALSE(Debug_WaitsForDebugger());
        Debug_SetStep(-1);
        Debug_SetHooks({});
        client.reset();
        PollAWhile();
        Debug_CloseLink();
    }
    DebugLinkSettings noToken;
    noToken.waitForDebugger = true;
    // An open that is refused must not leave the wait switched on either, or the game would be
    // held with no link through which to release it.
    EXPECT_FALSE(Debug_OpenLink(noToken));
    EXPECT_FALSE(Debug_WaitsForDebugger()) << "no link, nobody to wait for";
    Profiler::Free();
}

// The debug container's names go with the placed creation codes, counted
// over all rooms; past its table the name is missing.
TEST_F(DebugLinkTest, PlacedCreationCodesCarryTheDebugContainersNames)
{
    const Bytes bytes = vmtest::Assembler().PushD(1).Ret(VM_TYPE_DOUBLE).Bytes();
    // Slot 0 stays empty and the code goes into slot 1, the index that the placed instances name.
    g_Code.list.assign(2, nullptr);
    auto* code = new CCode(1, 0);
    code->entry = nullptr;
    code->bytecode = new VMBuffer;
    code->bytecode->data = bytes.data();
    code->bytecode->size = static_cast<int32_t>(bytes.size());
    g_Code.list[1] = code;
    Room_Init();
    // One list for each room, one code index for each placed instance, -1 meaning no creation
    // code. The empty room and the -1 must not use up a name.
    const std::vector<std::vector<int32_t>> placedCodes = {{1, -1, 1}, {}, {1, 1}};
    for (size_t index = 0; index < placedCodes.size(); ++index)
    {
        auto* room = new CRoom;
        room->CreateEmptyRecord();
        for (size_t i = 0; i < placedCodes[index].size(); ++i)
        {
            RoomInstanceRecord placed;
            // The room's index times ten sets the ids apart: 100000 to 100002 in the first room,
            // 100020 and 100021 in the third.
            placed.id = static_cast<int32_t>(100000 + 10 * index + i);
            placed.codeIndex = placedCodes[index][i];
            room->record->instances.push_back(placed);
        }
        g_RoomList.rooms.push_back(room);
        g_RoomList.names.push_back("r" + std::to_string(index));
    }
    DebugLinkHooks hooks;
    hooks.placedInstanceName = [](uint32_t ordinal) -> const char*
    {
        static const char* const names[] = {"first", "second", "third"};
        // Past the table the hook answers null, which the structure sends as the text "<null>".
        return ordinal < 3 ? names[ordinal] : nullptr;
    };
    Debug_SetHooks(hooks);

    auto client = Connect();
    client->Send(Packet(2).Done());
    const std::optional<Bytes> reply = client->Reply(PollLink);
    // Hooks, rooms and code go before the first ASSERT; the checks below need the reply alone.
    Debug_SetHooks({});
    Room_Init();
    Code_Reset();
    ASSERT_TRUE(reply);
    ReplyReader read{*reply};
    while (!read.overrun && read.Tag() != "DOCC")
        read.at -= 3; // walk byte by byte up to the section's tag
    ASSERT_FALSE(read.overrun);
    std::vector<std::pair<std::string, uint32_t>> named;
    for (uint32_t rooms = read.U32(); rooms > 0 && !read.overrun; --rooms)
    {
        read.String();
        if (read.U32() != 0xFFFFFFFFu) read.U64();
        for (uint32_t n = read.U32(); n > 0 && !read.overrun; --n)
        {
            read.U32(), read.U64();
            const std::string name = read.String();
            named.emplace_back(name, read.U32());
        }
    }
    EXPECT_FALSE(read.overrun);
    // Four of the five placed instances have a creation code and are numbered 0 to 3 across the
    // rooms: 100000, 100002, 100020 and 100021. Number 3 is past the table, and 100001 has no code
    // and is not listed.
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"first", 100000}, {"second", 100002}, {"third", 100020}, {"<null>", 100021}};
    EXPECT_EQ(named, expected);
}

// Until it presents the token a client may announce only a small packet: a
// large announcement closes it and holds nothing of what it announced. The
// token lifts that cap for the debugger that presented it.
TEST_F(DebugLinkTest, OnlyTheTokenLetsAClientAnnounceALargePacket)
{
    // Four header words and nothing more: the length announces a packet of the largest ordinary
    // size, of which no further byte is ever sent.
    Bytes announcement;
    for (uint32_t word : {kDebuggerMark, kDebuggerHeaderLength, uint32_t(kDefaultPacketLimit), 0u})
        Debug_PutU32(announcement, word);
    {
        DebugClient stranger(Debug_LinkPort());
        ASSERT_TRUE(stranger.Handshake(PollLink));
        stranger.Send(announcement);
        EXPECT_TRUE(stranger.ClosedByServer(PollLink));
        // Nothing is reserved for the announced packet, neither while it was expected nor after
        // the close.
        EXPECT_EQ(g_Network.receiveMemory.Used(), 0);
    }
    auto debugger = Connect();
    ASSERT_TRUE(Debug_IsConnected());
    Bytes large = Packet(1).U32(77).U32(0).Done();
    // A valid status request blown up with zeros to 64 KB, its length word patched to match. The
    // status takes its fields from the front and ignores the rest.
    large.resize(64 * 1024);
    Debug_PatchU32(large, 8, static_cast<uint32_t>(large.size()));
    debugger->Send(large);
    const std::optional<Bytes> status = debugger->Reply(PollLink);
    ASSERT_TRUE(status);
    EXPECT_EQ(WordAt(*status, 16), 77u) << "the large packet was read whole";
}
