/*
 * Builds and reads packet headers and handshake words, and cuts a byte stream into packets.
 * StreamReader pulls bytes from a ByteSource into its buffer, learns the length from the header
 * and hands each whole packet, header included, to a PacketSink; bytes without a known header go
 * out as raw data. A half-received packet stays in the reader between calls. Budgets bound the
 * work of one call, and a ReceiveMemory bounds how far the readers sharing it may grow.
 */
#include "net/PacketFraming.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "core/Console.h"
#include "platform/Sockets.h"

// Lowest byte first, whatever the host's byte order: the bytes 10 01 00 00 in hex give 0x110, or
// 272. Each byte is widened before its shift, so the top one cannot run into an int's sign bit.
uint32_t Packet_ReadWord(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

void Packet_WriteWord(uint8_t* bytes, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

// Needs room for 12 bytes; the length written leaves the header out.
void Packet_WriteHeader(uint8_t* bytes, uint32_t payloadLength)
{
    Packet_WriteWord(bytes, kPacketMark);
    Packet_WriteWord(bytes + 4, kPacketHeaderLength);
    Packet_WriteWord(bytes + 8, payloadLength);
}

void Handshake_Answer(uint8_t (&bytes)[kHandshakeAnswerLength])
{
    Packet_WriteWord(bytes, kHandshakeAnswerWords[0]);
    Packet_WriteWord(bytes + 4, kHandshakeAnswerWords[1]);
    Packet_WriteWord(bytes + 8, kHandshakeAnswerLength);
    Packet_WriteWord(bytes + 12, kHandshakeAnswerFree);
}

void Handshake_Acceptance(uint8_t (&bytes)[kHandshakeAcceptLength])
{
    Packet_WriteWord(bytes, kHandshakeAcceptWords[0]);
    Packet_WriteWord(bytes + 4, kHandshakeAcceptWords[1]);
    Packet_WriteWord(bytes + 8, kHandshakeAcceptLength);
}

// Looks at the first three words only, so 12 bytes are enough although the answer has a fourth.
bool Handshake_IsAnswer(const uint8_t* bytes, int64_t length)
{
    return length >= 12 && Packet_ReadWord(bytes) == kHandshakeAnswerWords[0] &&
           Packet_ReadWord(bytes + 4) == kHandshakeAnswerWords[1] &&
           Packet_ReadWord(bytes + 8) == kHandshakeAnswerLength;
}

// Finds the part of a received packet that a script sees. Data without the header's first two
// words passes whole. With a header, the smaller of the announced and the present size counts: 100
// announced with 40 there gives 40. False means the header itself is cut short, and the outputs
// are then not set.
bool Packet_ScriptPayload(const uint8_t* bytes, int64_t length, int64_t* offset, int64_t* size)
{
    const bool framed = length >= 8 && Packet_ReadWord(bytes) == kPacketMark &&
                        Packet_ReadWord(bytes + 4) == kPacketHeaderLength;
    if (!framed)
    {
        *offset = 0;
        *size = length;
        return true;
    }
    if (length < kPacketHeaderLength) return false;
    *offset = kPacketHeaderLength;
    *size = std::min<int64_t>(Packet_ReadWord(bytes + 8), length - kPacketHeaderLength);
    return true;
}

void Packet_Dump(const char* prefix, const uint8_t* bytes, int64_t length)
{
    g_RunnerLog->Output("%s", prefix);
    for (int64_t line = 0; line < length; line += 16)
    {
        const int64_t end = std::min<int64_t>(line + 16, length);
        std::string text;
        char piece[16];
        // The offset takes 12 characters and a terminator, which fit in the 16 of `piece`.
        std::snprintf(piece, sizeof piece, "%08x :: ", static_cast<unsigned>(line));
        text += piece;
        for (int64_t i = line; i < end; ++i)
        {
            std::snprintf(piece, sizeof piece, " %02x", bytes[i]);
            text += piece;
        }
        text += '\t';
        for (int64_t i = line; i < end; ++i)
        {
            text += ' ';
            text += std::isalnum(bytes[i]) ? static_cast<char>(bytes[i]) : '.';
        }
        g_RunnerLog->Output("%s\n", text.c_str());
    }
}

namespace
{

// The whole length the first 12 bytes of a packet announce: -1 for raw
// data, 0 for a header this reader refuses (logged).
int64_t AnnouncedLength(const uint8_t* header, int64_t limit)
{
    const uint32_t mark = Packet_ReadWord(header);
    const uint32_t headerLength = Packet_ReadWord(header + 4);
    // Held in 64 bits so that adding the header to a length near the 32-bit maximum cannot wrap
    // round to a small one and pass the limit.
    const int64_t length = Packet_ReadWord(header + 8);
    int64_t whole = -1;
    // The two headers count differently: an ordinary length leaves its header out, a debugger
    // length includes it.
    if (mark == kPacketMark && headerLength == kPacketHeaderLength)
        whole = length + kPacketHeaderLength;
    else if (mark == kDebuggerMark && headerLength == kDebuggerHeaderLength)
        whole = length;
    else
        return -1;
    if (whole > limit)
    {
        g_RunnerLog->Output("Error: packet of %lld bytes is over the limit of %lld bytes; closing\n",
                            static_cast<long long>(whole), static_cast<long long>(limit));
        return 0;
    }
    // A debugger length of 4, say, would lie behind the bytes already collected, and the test for
    // a finished packet would never match.
    if (mark == kDebuggerMark && whole < kDebuggerHeaderLength)
    {
        g_RunnerLog->Output("Error: debugger packet of %lld bytes is shorter than its header; closing\n",
                            static_cast<long long>(whole));
        return 0;
    }
    return whole;
}

} // namespace

// Books all of the bytes or none: with a limit of 100 and 80 used, 20 more pass and 21 are
// refused, leaving 80.
bool ReceiveMemory::Take(int64_t bytes)
{
    if (used_ + bytes <= limit)
    {
        used_ += bytes;
        return true;
    }
    if (!warned_)
        g_RunnerLog->Output("Error: received packets hold %lld bytes, the limit of all connections; "
                            "closing the connection that asks for more\n",
                            static_cast<long long>(used_));
    warned_ = true;
    return false;
}

void ReceiveMemory::Give(int64_t bytes)
{
    used_ -= bytes;
    // Warn again only about a new shortage, not every peer of this one.
    if (used_ <= limit / 2) warned_ = false;
}

// Returns what is still booked, so the ReceiveMemory must outlive its readers.
StreamReader::~StreamReader()
{
    if (memory_ != nullptr) memory_->Give(grown_);
}

bool StreamReader::Grow(size_t size, ReceiveMemory* memory)
{
    const auto more = static_cast<int64_t>(size - buffer.size());
    if (memory != nullptr)
    {
        if (memory_ != nullptr && memory_ != memory) ShrinkToFirstSize();
        // Booked before the buffer grows, so a refusal leaves no booking to undo.
        if (!memory->Take(more)) return false;
        memory_ = memory;
        grown_ += more;
    }
    buffer.resize(size);
    return true;
}

void StreamReader::ShrinkToFirstSize()
{
    // Swapping in a new vector frees the large block; resizing down would keep its capacity.
    if (buffer.size() > firstSize_) std::vector<uint8_t>(firstSize_).swap(buffer);
    if (memory_ != nullptr) memory_->Give(grown_);
    memory_ = nullptr;
    grown_ = 0;
}

void StreamReader::Reset()
{
    expected = 0;
    collected = 0;
    ShrinkToFirstSize();
}

StreamOutcome StreamReader::Read(ByteSource& source, PacketSink& sink, const ReadLimits& limits)
{
    PollBudget* poll = limits.poll;
    // The tighter of the two budgets counts: with 1000 bytes for the connection and 300 left in
    // the poll, 300 may be read. If 250 are, the poll keeps 50 for the others.
    int64_t budget = poll != nullptr ? std::min(limits.readBudget, poll->bytes) : limits.readBudget;
    int64_t deliveriesLeft =
        poll != nullptr ? std::min(limits.deliveryBudget, poll->deliveries) : limits.deliveryBudget;
    const int64_t firstBudget = budget;
    const int64_t firstDeliveries = deliveriesLeft;
    const StreamOutcome outcome = ReadWithin(source, sink, limits, budget, deliveriesLeft);
    if (poll != nullptr)
    {
        // Works on locals and the poll's budget only, since after a delivery that returned false
        // no member of the reader is used.
        poll->bytes -= firstBudget - budget;
        poll->deliveries -= firstDeliveries - deliveriesLeft;
    }
    return outcome;
}

// `expected` is the state: 0 means no packet has begun, a positive value is the whole length of
// the one being collected, and a negative one marks raw data.
StreamOutcome StreamReader::ReadWithin(ByteSource& source, PacketSink& sink, const ReadLimits& limits,
                                       int64_t& budget, int64_t& deliveriesLeft)
{
    bool readSomething = false;
    bool closed = false;
    const auto take = [&](int64_t room) -> bool
    {
        room = std::min(room, budget);
        if (room <= 0) return false;
        const int64_t got = source.Receive(buffer.data() + collected, static_cast<size_t>(room));
        if (got > 0)
        {
            collected += got;
            budget -= got;
            readSomething = true;
            return true;
        }
        // Both an end of stream and a failed receive count as closed; another negative result just
        // means nothing to read now.
        closed = got == 0 || got == kReceiveFailed;
        return false;
    };
    for (;;)
    {
        if (expected == 0)
        {
            // The read below does not grow the buffer, so its first size must hold a whole header.
            collected = 0;
            // A header cut by the budget would read as raw data.
            if (deliveriesLeft <= 0 || budget < static_cast<int64_t>(kPacketHeaderLength) ||
                !take(kPacketHeaderLength))
                break;
            // A first read shorter than a header counts as raw data: 5 bytes with nothing after
            // them are delivered as 5.
            expected = collected < kPacketHeaderLength
                           ? -1
                           : AnnouncedLength(buffer.data(), sink.PacketLimit(limits.packetLimit));
            if (expected == 0) return StreamOutcome::ProtocolError;
        }
        if (expected > 0 && collected == expected)
        {
            // Cleared before the delivery, because nothing here is touched once Deliver returns
            // false.
            expected = 0;
            --deliveriesLeft;
            if (!sink.Deliver(buffer.data(), collected)) return StreamOutcome::Read;
            collected = 0;
            continue;
        }
        const auto size = static_cast<int64_t>(buffer.size());
        if (collected == size)
        {
            // Raw data has no end to wait for: past the limit it goes as it is.
            if (expected < 0 && collected >= limits.packetLimit) break;
            // Doubles as bytes really arrive instead of trusting the announced length: for 3000
            // bytes, a buffer of 1024 grows to 2048, then 3000.
            const int64_t wanted = expected > 0 ? std::min(expected, size * 2) : size * 2;
            if (!Grow(static_cast<size_t>(wanted), limits.memory))
            {
                // Raw data can go out as far as it has come, but a framed packet without room can
                // never be completed.
                if (expected < 0) break;
                return StreamOutcome::ProtocolError;
            }
        }
        // Stops at the packet's end, so the next packet's bytes stay in the source.
        const int64_t end = expected > 0 ? std::min<int64_t>(expected, static_cast<int64_t>(buffer.size()))
                                         : static_cast<int64_t>(buffer.size());
        if (!take(end - collected)) break;
    }
    if (expected < 0 && collected > 0)
    {
        const int64_t length = collected;
        expected = 0;
        collected = 0;
        --deliveriesLeft;
        if (!sink.Deliver(buffer.data(), length)) return StreamOutcome::Read;
    }
    // A half-received packet keeps its grown buffer and its booking for the next call.
    if (expected == 0) ShrinkToFirstSize();
    // Bytes read outrank a close seen in the same call; Closed is answered only when nothing was
    // read.
    if (readSomething) return StreamOutcome::Read;
    return closed ? StreamOutcome::Closed : StreamOutcome::Nothing;
}
