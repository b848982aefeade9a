// The stream reader fed by a scripted source, poll by poll: where packets
// are cut, what counts as raw, which headers are refused; and what a script
// sees of received bytes.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "net/PacketFraming.h"
#include "platform/Sockets.h"
#include "support/CapturingConsole.h"

namespace
{

// Each word becomes four bytes through Packet_WriteWord, so three words make 12 bytes. The
// explicit count in the append keeps zero bytes, which a string built from a plain char pointer
// would cut off.
std::string Words(std::initializer_list<uint32_t> words)
{
    std::string bytes;
    for (uint32_t word : words)
    {
        uint8_t raw[4];
        Packet_WriteWord(raw, word);
        bytes.append(reinterpret_cast<const char*>(raw), 4);
    }
    return bytes;
}

// The header is laid out word by word instead of through the header writer, so these tests pin the
// layout themselves. The third word counts the payload alone: Framed("a") is 13 bytes long and
// announces 1.
std::string Framed(const std::string& payload)
{
    return Words({kPacketMark, kPacketHeaderLength, static_cast<uint32_t>(payload.size())}) + payload;
}

// Bytes that have arrived and not been read, as a socket holds them.
class ArrivedBytes : public ByteSource
{
  public:
    // An empty queue has two meanings: 0 is the end of the stream, kReceiveNothingYet an open
    // connection with nothing to read. Bytes still waiting are handed out first, so setting closed
    // shows only once the queue is drained.
    int64_t Receive(uint8_t* bytes, size_t length) override
    {
        if (waiting.empty()) return closed ? 0 : kReceiveNothingYet;
        const size_t count = std::min(length, waiting.size());
        for (size_t i = 0; i < count; ++i)
        {
            bytes[i] = static_cast<uint8_t>(waiting.front());
            waiting.pop_front();
        }
        return static_cast<int64_t>(count);
    }
    void Arrive(const std::string& bytes) { waiting.insert(waiting.end(), bytes.begin(), bytes.end()); }

    std::deque<char> waiting;
    bool closed = false;
};

// Keeps a copy of every delivery, header included, because the pointer is only relied on during
// the call. It accepts everything and leaves the packet limit to the base class; HandshakeSink
// below overrides that.
class Deliveries : public PacketSink
{
  public:
    bool Deliver(const uint8_t* bytes, int64_t length) override
    {
        packets.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
        return true;
    }
    std::vector<std::string> packets;
};

// The two lists run in parallel: delivered needs an entry for every arrival, an empty one where
// nothing comes out, since the test indexes it by poll without checking its length.
struct StreamCase
{
    const char* name;
    std::vector<std::string> arrivals;               // one per poll
    std::vector<std::vector<std::string>> delivered; // per poll
};

TEST(StreamReaderTest, CutsTheStreamIntoPacketsAndRawChunks)
{
    const std::string packet = Framed("hello there");
    // Unlike an ordinary packet, the length word here covers the header too: four words are 16
    // bytes, plus 32 of filler gives the 48 announced.
    const std::string debuggerPacket =
        Words({kDebuggerMark, kDebuggerHeaderLength, 48, 7}) + std::string(32, 'd');
    const std::string longRaw(100, 'r');
    // Whether a cut packet survives depends on its first piece. The 23-byte packet is split 14, 5
    // and 4: the first piece holds the full header, so the reader waits for the rest. The 13-byte
    // packet is split 5 and 8: neither piece reaches 12 bytes, so each goes out as raw and they
    // are never joined.
    const StreamCase cases[] = {
        {"two packets in one read", {Framed("a") + Framed("bc")}, {{Framed("a"), Framed("bc")}}},
        {"a packet split over three polls",
         {packet.substr(0, 14), packet.substr(14, 5), packet.substr(19)},
         {{}, {}, {packet}}},
        {"bytes without a header", {"abc"}, {{"abc"}}},
        {"a header length other than 12",
         {Words({kPacketMark, 13, 3}) + "xyz"},
         {{Words({kPacketMark, 13, 3}) + "xyz"}}},
        {"raw bytes behind a packet", {Framed("a") + "zz"}, {{Framed("a"), "zz"}}},
        {"fewer than 12 bytes are raw",
         {Framed("a").substr(0, 5), Framed("a").substr(5)},
         {{Framed("a").substr(0, 5)}, {Framed("a").substr(5)}}},
        {"a debugger packet counts its whole length", {debuggerPacket}, {{debuggerPacket}}},
        {"an empty payload", {Framed("")}, {{Framed("")}}},
        {"raw bytes past the buffer", {longRaw}, {{longRaw}}},
        {"a packet larger than the buffer", {Framed(longRaw)}, {{Framed(longRaw)}}},
    };
    for (const StreamCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A first size of 16 leaves room for just 4 bytes behind a header, so the longer cases
        // must outgrow it and still come out in one piece. A new reader for each case keeps half a
        // packet from leaking into the next.
        StreamReader reader(16);
        ArrivedBytes source;
        for (size_t poll = 0; poll < c.arrivals.size(); ++poll)
        {
            // A new sink for each poll ties every delivery to the read that made it; one shared
            // sink would hide a packet delivered too early or too late.
            Deliveries sink;
            source.Arrive(c.arrivals[poll]);
            // Taking bytes counts as Read even when no packet is complete yet, as in the first two
            // polls of the split packet.
            EXPECT_EQ(reader.Read(source, sink, {kDefaultPacketLimit}), StreamOutcome::Read);
            EXPECT_EQ(sink.packets, c.delivered[poll]) << "poll " << poll;
        }
        EXPECT_TRUE(source.waiting.empty());
    }
}

TEST(StreamReaderTest, RefusesHeadersOverTheLimitAndReportsTheEnd)
{
    ConsoleCapture log{g_RunnerLog};
    // The first total is 4294967295 + 12 = 4294967307, which would wrap to 11 in 32 bits and slip
    // under the limit. The second is 989 + 12 = 1001, one over. The debugger lengths 43 and 0 are
    // far below 1000 and still refused, so that length has a lower bound too.
    const std::string refused[] = {
        Words({kPacketMark, kPacketHeaderLength, 0xFFFFFFFF}),
        Words({kPacketMark, kPacketHeaderLength, 1001 - 12}),
        Words({kDebuggerMark, kDebuggerHeaderLength, 43}),
        Words({kDebuggerMark, kDebuggerHeaderLength, 0}),
    };
    for (const std::string& header : refused)
    {
        StreamReader reader(4096);
        ArrivedBytes source;
        Deliveries sink;
        source.Arrive(header + "payload");
        EXPECT_EQ(reader.Read(source, sink, {1000}), StreamOutcome::ProtocolError);
        EXPECT_TRUE(sink.packets.empty());
        EXPECT_EQ(reader.buffer.size(), 4096u) << "nothing was made for the announced length";
    }
    EXPECT_NE(log.text.find("Error: packet of 4294967307 bytes is over the limit of 1000 bytes; closing\n"),
              std::string::npos);

    StreamReader reader(4096);
    ArrivedBytes source;
    Deliveries sink;
    // 988 + 12 is exactly 1000. Only the header arrives, so the packet stays under way: the next
    // read finds nothing, and the closed source then ends the stream in the middle of a packet.
    source.Arrive(Words({kPacketMark, kPacketHeaderLength, 1000 - 12}));
    EXPECT_EQ(reader.Read(source, sink, {1000}), StreamOutcome::Read) << "the limit itself is allowed";
    EXPECT_EQ(reader.Read(source, sink, {1000}), StreamOutcome::Nothing);
    source.closed = true;
    EXPECT_EQ(reader.Read(source, sink, {1000}), StreamOutcome::Closed);
}

// A header may announce up to the limit, but the buffer follows the bytes
// that really came, and goes back to its first size once the packet went.
TEST(StreamReaderTest, TheBufferGrowsWithWhatArrivesNotWithWhatIsAnnounced)
{
    ReceiveMemory memory(kDefaultReceiveMemory);
    const ReadLimits limits{kDefaultPacketLimit, kDefaultReadBudget, &memory};
    // Header and payload together come to exactly the limit, the largest announcement that is
    // still accepted.
    const uint32_t payload = static_cast<uint32_t>(kDefaultPacketLimit) - kPacketHeaderLength;
    StreamReader reader(4096);
    ArrivedBytes source;
    Deliveries sink;
    // 112 bytes have come and fit into the first 4096. The shared memory counts only growth beyond
    // that first size, hence a use of 0.
    source.Arrive(Words({kPacketMark, kPacketHeaderLength, payload}) + std::string(100, 'p'));
    EXPECT_EQ(reader.Read(source, sink, limits), StreamOutcome::Read);
    EXPECT_EQ(reader.buffer.size(), 4096u);
    EXPECT_EQ(memory.Used(), 0);

    source.Arrive(std::string(100000, 'q'));
    EXPECT_EQ(reader.Read(source, sink, limits), StreamOutcome::Read);
    // 100112 bytes have come for this packet by now, and the buffer may be at most twice that,
    // however much the header announced.
    EXPECT_LE(reader.buffer.size(), 2u * 100112u);
    EXPECT_EQ(memory.Used(), static_cast<int64_t>(reader.buffer.size()) - 4096);
    EXPECT_TRUE(sink.packets.empty());

    // Besides giving the memory back, this drops the unfinished packet; otherwise the header sent
    // next would be taken for more of its payload.
    reader.Reset();
    EXPECT_EQ(reader.buffer.size(), 4096u);
    EXPECT_EQ(memory.Used(), 0) << "a closed connection gives its memory back";

    const std::string whole = Framed(std::string(50000, 'w'));
    // Removes whatever the earlier reads may have left, so that the stream starts again at a
    // header.
    source.waiting.clear();
    source.Arrive(whole);
    EXPECT_EQ(reader.Read(source, sink, limits), StreamOutcome::Read);
    EXPECT_EQ(sink.packets, std::vector<std::string>{whole});
    EXPECT_EQ(reader.buffer.size(), 4096u) << "nothing under way keeps nothing grown";
    EXPECT_EQ(memory.Used(), 0);
}

// A flood is taken a budget per read; the rest waits in the source, in order.
TEST(StreamReaderTest, OneReadTakesAtMostItsBudget)
{
    // Each packet is 1012 bytes and twenty are 20240, so at 4096 a read at least five reads are
    // needed. Four packets take 4048 bytes, so a full first read ends 48 bytes into the fifth,
    // which must be carried over whole.
    const std::string packet = Framed(std::string(1000, 'f'));
    const ReadLimits limits{kDefaultPacketLimit, 4096, nullptr};
    StreamReader reader(4096);
    ArrivedBytes source;
    for (int i = 0; i < 20; ++i)
        source.Arrive(packet);
    size_t delivered = 0;
    // The bound of 20 reads makes a reader that stalls fail the count below instead of looping
    // forever.
    for (int read = 0; read < 20 && delivered < 20; ++read)
    {
        Deliveries sink;
        const size_t before = source.waiting.size();
        reader.Read(source, sink, limits);
        EXPECT_LE(before - source.waiting.size(), 4096u);
        for (const std::string& got : sink.packets)
            EXPECT_EQ(got, packet);
        delivered += sink.packets.size();
    }
    EXPECT_EQ(delivered, 20u);
}

// Empty packets cost a read's bytes little, yet each is an event for the
// scripts: one read delivers at most its count of packets, the rest come in
// later reads, in order, raw bytes behind them included.
TEST(StreamReaderTest, OneReadDeliversAtMostItsCountOfPackets)
{
    ReadLimits limits;
    limits.deliveryBudget = 8;
    std::vector<std::string> sent;
    ArrivedBytes source;
    for (int i = 0; i < 30; ++i)
    {
        // Every third packet carries its own character, so a swapped order shows; the empty ones
        // all look alike.
        sent.push_back(Framed(i % 3 ? "" : std::string(1, char('a' + i))));
        source.Arrive(sent.back());
    }
    sent.push_back("raw");
    source.Arrive(sent.back());
    StreamReader reader(4096);
    std::vector<std::string> delivered;
    // 31 deliveries at 8 a read need at least four reads. The whole stream is only 373 bytes and
    // fits the reader's buffer, so later reads must go on delivering from there even if the source
    // is already empty.
    for (int read = 0; read < 10 && delivered.size() < sent.size(); ++read)
    {
        Deliveries sink;
        reader.Read(source, sink, limits);
        EXPECT_LE(sink.packets.size(), 8u);
        delivered.insert(delivered.end(), sink.packets.begin(), sink.packets.end());
    }
    EXPECT_EQ(delivered, sent);
}

// A connection whose packet would take all connections past their shared
// memory is refused; the one that holds its share goes on.
TEST(StreamReaderTest, TheSharedMemoryRefusesTheConnectionThatWouldPassIt)
{
    ConsoleCapture log{g_RunnerLog};
    // Holding 60012 bytes takes at least 55916 beyond a reader's first 4096. One connection fits
    // into 100000, two would need 111832. The memory is declared before the readers, so it
    // outlives them.
    ReceiveMemory memory(100000);
    const ReadLimits limits{kDefaultPacketLimit, kDefaultReadBudget, &memory};
    // Announcing far more than is sent keeps each packet unfinished, so the first reader goes on
    // holding its memory while the others ask for theirs.
    const std::string header = Words({kPacketMark, kPacketHeaderLength, 200000});
    StreamReader first(4096);
    StreamReader second(4096);
    ArrivedBytes firstSource;
    ArrivedBytes secondSource;
    Deliveries sink;
    firstSource.Arrive(header + std::string(60000, 'a'));
    secondSource.Arrive(header + std::string(60000, 'b'));
    EXPECT_EQ(first.Read(firstSource, sink, limits), StreamOutcome::Read);
    EXPECT_EQ(second.Read(secondSource, sink, limits), StreamOutcome::ProtocolError);
    EXPECT_LE(memory.Used(), memory.limit);
    StreamReader third(4096);
    ArrivedBytes thirdSource;
    thirdSource.Arrive(header + std::string(60000, 'c'));
    EXPECT_EQ(third.Read(thirdSource, sink, limits), StreamOutcome::ProtocolError);
    size_t warnings = 0;
    for (size_t at = log.text.find("the limit of all connections"); at != std::string::npos;
         at = log.text.find("the limit of all connections", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << "logged once while the memory stays in demand";
    second.Reset();
    third.Reset();
    first.Reset();
    EXPECT_EQ(memory.Used(), 0);
}

// The sink sets the limit at every header: before its handshake a peer may
// announce only a small packet, after it as large a one as any.
TEST(StreamReaderTest, TheLimitIsAskedAtEveryHeader)
{
    // Until something has been delivered the limit is 100, afterwards the full ceiling, so the
    // sink's own record decides what the next header may announce.
    class HandshakeSink : public Deliveries
    {
      public:
        int64_t PacketLimit(int64_t ceiling) const override { return packets.empty() ? 100 : ceiling; }
    };
    const std::string answer = Framed(std::string(20, 'a'));
    const std::string large = Framed(std::string(5000, 'l'));
    {
        StreamReader reader(4096);
        ArrivedBytes source;
        HandshakeSink sink;
        // Both packets are there for a single read. The 32-byte answer passes under 100, and the
        // 5012-byte packet passes only if the limit is asked again after that delivery; a limit
        // fetched once per read would refuse it.
        source.Arrive(answer + large);
        EXPECT_EQ(reader.Read(source, sink, {}), StreamOutcome::Read);
        EXPECT_EQ(sink.packets, (std::vector<std::string>{answer, large}));
    }
    StreamReader reader(4096);
    ArrivedBytes source;
    HandshakeSink sink;
    // Without the answer before it, the same packet meets the limit of 100 and is refused,
    // although the default ceiling would allow it.
    source.Arrive(large);
    EXPECT_EQ(reader.Read(source, sink, {}), StreamOutcome::ProtocolError);
    EXPECT_EQ(reader.buffer.size(), 4096u);
}

TEST(PacketFramingTest, ScriptsSeeThePayloadNeverPastWhatCame)
{
    struct Case
    {
        std::string bytes;
        bool delivered;
        int64_t offset;
        int64_t size;
    };
    // The size is the smaller of what was announced and what came: 1000 announced with 3 there
    // gives 3, 1 announced with 3 there gives 1. A packet mark cut off at 10 bytes is not
    // delivered at all, while a wrong header length makes all 15 bytes raw, from offset 0.
    const Case cases[] = {
        {Framed("abc"), true, 12, 3},
        {Words({kPacketMark, kPacketHeaderLength, 1000}) + "abc", true, 12, 3},
        {Words({kPacketMark, kPacketHeaderLength, 1}) + "abc", true, 12, 1},
        {Words({kPacketMark, kPacketHeaderLength}) + "ab", false, 0, 0},
        {Words({kPacketMark, 13, 3}) + "abc", true, 0, 15},
        {"abc", true, 0, 3},
        {"", true, 0, 0},
    };
    for (const Case& c : cases)
    {
        // No case expects -1, so a result that is never written fails the comparison. For an
        // undelivered packet both values are left unchecked.
        int64_t offset = -1;
        int64_t size = -1;
        const bool delivered = Packet_ScriptPayload(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                                    static_cast<int64_t>(c.bytes.size()), &offset, &size);
        EXPECT_EQ(delivered, c.delivered) << testing::PrintToString(c.bytes);
        if (delivered)
        {
            EXPECT_EQ(offset, c.offset);
            EXPECT_EQ(size, c.size);
        }
    }
}

TEST(PacketFramingTest, HandshakeMessages)
{
    uint8_t answer[kHandshakeAnswerLength];
    Handshake_Answer(answer);
    EXPECT_TRUE(Handshake_IsAnswer(answer, sizeof answer));
    EXPECT_TRUE(Handshake_IsAnswer(answer, 12)) << "the fourth word is not examined";
    EXPECT_FALSE(Handshake_IsAnswer(answer, 11));
    // Offset 8 is the third word, the place of the length in a packet header. It is 16 in the
    // answer and 12 in the acceptance, and the acceptance must not pass for an answer.
    EXPECT_EQ(Packet_ReadWord(answer + 8), 16u);
    uint8_t acceptance[kHandshakeAcceptLength];
    Handshake_Acceptance(acceptance);
    EXPECT_EQ(Packet_ReadWord(acceptance + 8), 12u);
    EXPECT_FALSE(Handshake_IsAnswer(acceptance, sizeof acceptance));
    // The size includes the closing zero byte, so 17 bytes come before it; a length measured up to
    // the terminator would leave it out.
    EXPECT_EQ(kHandshakeGreeting.size(), 18u);
    EXPECT_EQ(kHandshakeGreeting.back(), '\0');
}

} // namespace
