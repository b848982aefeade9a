// The wire form of script packets: the 12-byte header that frames them, the
// handshake by which a client and a server of this runner recognise each
// other, the reader that cuts a byte stream back into packets, and the dump
// that -networkdebug writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Packet header, three little-endian words: {mark, header length, payload length}.
constexpr uint32_t kPacketMark = 0xDEADC0DE;
constexpr uint32_t kPacketHeaderLength = 12;
// A debugger packet: {mark, 44, total length, command, ...}.
constexpr uint32_t kDebuggerMark = 0xBE11C0DE;
constexpr uint32_t kDebuggerHeaderLength = 44;
// Peers choose every length, so a packet larger than this is refused and its
// connection closed rather than a buffer of that size made.
constexpr int64_t kDefaultPacketLimit = 16 * 1024 * 1024;
// Before its handshake (or the debugger link's token) a peer has nothing to
// send but a few words: anything larger announced then is refused.
constexpr int64_t kHandshakePacketLimit = 4096;
// What one read of one connection takes at most, so that a peer flooding
// the runner costs each frame a bounded time; the rest waits for later polls.
constexpr int64_t kDefaultReadBudget = 256 * 1024;
// What one read of one connection delivers at most: an empty packet costs
// the read budget only its header, yet each is an event for the scripts, so
// a flood of them would still hold the frame for long.
constexpr int64_t kDefaultDeliveryBudget = 1024;
// What one network poll reads and delivers across all its connections: a
// budget per connection alone would let many flooding peers together hold
// the frame for as long as their count says. Each packet delivered costs a
// buffer of its own, and a poll that meets many large ones with cold memory
// spends about a millisecond and a half on every 64 KB: a quarter of a
// megabyte keeps that poll well inside a frame.
constexpr int64_t kDefaultPollReadBudget = 256 * 1024;
constexpr int64_t kDefaultPollDeliveryBudget = 4096;
// What the buffers of all connections together may grow past their first
// size while packets arrive, read-ahead included.
constexpr int64_t kDefaultReceiveMemory = 64 * 1024 * 1024;
// What the send queues of all connections together may hold: bytes sent to
// peers that read them slower than they are sent.
constexpr int64_t kDefaultSendQueueMemory = 64 * 1024 * 1024;

// The handshake. The server greets with the text and its NUL; the client
// answers with {kHandshakeAnswerWords, 16, any word}; the server accepts
// with {kHandshakeAcceptWords, 12} or refuses with "QB:BYE" (no NUL). Both
// ends are this runner, so the four fixed words are ours; nothing about the
// peer is authenticated, the words only tell this runner's clients apart
// from other programs.
constexpr std::string_view kHandshakeGreeting{"DI:Redere-Connect", 18};
constexpr uint32_t kHandshakeAnswerWords[2] = {0x51424C41, 0xC0FFEE16};
constexpr uint32_t kHandshakeAcceptWords[2] = {0x51424C41, 0xACCE97ED};
constexpr uint32_t kHandshakeAnswerFree = 0; // the word the server does not examine
constexpr size_t kHandshakeAnswerLength = 16;
constexpr size_t kHandshakeAcceptLength = 12;
constexpr std::string_view kHandshakeRefusal{"QB:BYE"};

// The 16-byte answer and the 12-byte acceptance as they go on the wire.
void Handshake_Answer(uint8_t (&bytes)[kHandshakeAnswerLength]);
void Handshake_Acceptance(uint8_t (&bytes)[kHandshakeAcceptLength]);
// Whether bytes begin with the answer's first three words.
bool Handshake_IsAnswer(const uint8_t* bytes, int64_t length);

uint32_t Packet_ReadWord(const uint8_t* bytes);
void Packet_WriteWord(uint8_t* bytes, uint32_t word);
// Writes the header of a payload of that length.
void Packet_WriteHeader(uint8_t* bytes, uint32_t payloadLength);

// What a script sees of received bytes: the payload behind a packet header,
// at most as long as the header says and never past the bytes received, or
// the whole of anything else. False when the bytes start a header too short
// to hold its length.
bool Packet_ScriptPayload(const uint8_t* bytes, int64_t length, int64_t* offset, int64_t* size);

// Writes the bytes on the runner log after the prefix ("WRI : ", "RCV : "),
// 16 to a line: offset, hex and the letters and digits.
void Packet_Dump(const char* prefix, const uint8_t* bytes, int64_t length);

// Where the stream reader takes bytes from: Receive answers bytes (above 0),
// 0 when the peer closed, or kReceiveNothingYet / kReceiveFailed.
class ByteSource
{
  public:
    virtual ~ByteSource() = default;
    virtual int64_t Receive(uint8_t* bytes, size_t length) = 0;
};

// Where complete packets and raw chunks go; false stops the reader (the
// connection went away during the delivery).
class PacketSink
{
  public:
    virtual ~PacketSink() = default;
    virtual bool Deliver(const uint8_t* bytes, int64_t length) = 0;
    // The largest packet the connection may announce now, at most `ceiling`;
    // asked at every header, since a delivery may have changed what the
    // peer is allowed (a handshake completed).
    virtual int64_t PacketLimit(int64_t ceiling) const { return ceiling; }
};

// The memory that the buffers of all connections have grown by, against
// one limit: a peer whose packet would take it past the limit is refused.
class ReceiveMemory
{
  public:
    explicit ReceiveMemory(int64_t most) : limit(most) {}
    // False (logged once while the memory stays in demand) when the bytes
    // would pass the limit; nothing is then taken.
    bool Take(int64_t bytes);
    void Give(int64_t bytes);
    int64_t Used() const { return used_; }

    int64_t limit;

  private:
    int64_t used_ = 0;
    bool warned_ = false;
};

// What is left of one poll's work across all its connections; every read
// takes what it used from it.
struct PollBudget
{
    int64_t bytes = kDefaultPollReadBudget;
    int64_t deliveries = kDefaultPollDeliveryBudget;
    // Too little left to read even a packet header, or to deliver anything.
    bool Spent() const { return bytes < static_cast<int64_t>(kPacketHeaderLength) || deliveries <= 0; }
};

struct ReadLimits
{
    int64_t packetLimit = kDefaultPacketLimit;       // the largest whole packet, header included
    int64_t readBudget = kDefaultReadBudget;         // bytes one read takes at most
    ReceiveMemory* memory = nullptr;                 // shared by every connection; null: no shared limit
    int64_t deliveryBudget = kDefaultDeliveryBudget; // packets and raw chunks one read delivers at most
    PollBudget* poll = nullptr;                      // the poll's share of all connections; null: none
};

enum class StreamOutcome
{
    Nothing,       // nothing came
    Read,          // bytes came and were delivered or wait for the rest of their packet
    Closed,        // nothing came and the peer closed or the connection failed
    ProtocolError, // a header announced a packet over the limit (logged)
};

// Cuts a stream into packets: a packet header announces the length to wait
// for, a partial packet waits for later reads, and bytes without a header
// are delivered as one raw chunk per read. The buffer grows with the bytes
// that really arrive, never ahead of them to what a header announces, and
// goes back to its first size once no packet is under way.
struct StreamReader
{
    explicit StreamReader(size_t bufferSize) : buffer(bufferSize), firstSize_(bufferSize) {}
    ~StreamReader();
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    // Reads what the source has now, up to the read and delivery budgets,
    // delivering as it goes.
    StreamOutcome Read(ByteSource& source, PacketSink& sink, const ReadLimits& limits);
    // Forgets the packet under way and gives back what the buffer grew by.
    void Reset();

    std::vector<uint8_t> buffer;
    int64_t expected = 0;  // 0 no packet under way, -1 raw, else the whole packet's length
    int64_t collected = 0; // bytes of the current packet in the buffer

  private:
    // Read with what is left of the bytes and deliveries, which it takes down.
    StreamOutcome ReadWithin(ByteSource& source, PacketSink& sink, const ReadLimits& limits, int64_t& budget,
                             int64_t& deliveriesLeft);
    bool Grow(size_t size, ReceiveMemory* memory);
    void ShrinkToFirstSize();

    size_t firstSize_;
    ReceiveMemory* memory_ = nullptr; // where the growth was taken from
    int64_t grown_ = 0;               // bytes taken from it
};
