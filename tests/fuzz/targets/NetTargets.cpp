// The readers of what peers send: a byte stream cut at arbitrary points
// through the packet reader, and datagrams through reliable UDP and the
// payload a script would see. Their starting inputs are packets this runner
// sends.

#include <cstring>
#include <string>

#include "core/Crc32.h"
#include "net/PacketFraming.h"
#include "net/Rudp.h"
#include "platform/Sockets.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

// The stream arrives in pieces whose lengths a small generator, seeded by
// the input's first two bytes, chooses: one piece per read.
class PiecewiseStream : public ByteSource
{
  public:
    PiecewiseStream(const uint8_t* bytes, size_t size, uint32_t seed)
        : bytes_(bytes), size_(size), state_(seed)
    {
    }
    int64_t Receive(uint8_t* into, size_t length) override
    {
        if (pieceLeft_ == 0) return kReceiveNothingYet;
        const size_t count = std::min(length, pieceLeft_);
        std::memcpy(into, bytes_ + consumed, count);
        consumed += count;
        pieceLeft_ -= count;
        return static_cast<int64_t>(count);
    }
    // The next piece arrives; false once everything has.
    bool NextPiece()
    {
        if (consumed >= size_) return false;
        state_ = state_ * 1103515245u + 12345u;
        const size_t length = (state_ >> 16) % 8 == 0 ? 4096 : 1 + (state_ >> 16) % 40;
        pieceLeft_ = std::min(length, size_ - consumed);
        return true;
    }

    size_t consumed = 0;

  private:
    const uint8_t* bytes_;
    size_t size_;
    uint32_t state_;
    size_t pieceLeft_ = 0;
};

// Every delivery in order; a framed one must be exactly as long as its header said.
class CheckedDeliveries : public PacketSink
{
  public:
    bool Deliver(const uint8_t* bytes, int64_t length) override
    {
        if (length >= 12)
        {
            const uint32_t mark = Packet_ReadWord(bytes);
            const uint32_t headerLength = Packet_ReadWord(bytes + 4);
            const int64_t announced = Packet_ReadWord(bytes + 8);
            if (mark == kPacketMark && headerLength == kPacketHeaderLength)
                fuzz::Check(length == announced + 12);
            if (mark == kDebuggerMark && headerLength == kDebuggerHeaderLength)
                fuzz::Check(length == announced);
        }
        all.insert(all.end(), bytes, bytes + length);
        return true;
    }
    Bytes all;
};

bool ReadStream(const uint8_t* data, size_t size)
{
    if (size < 2) return false;
    auto copy = fuzz::ExactCopy(data + 2, size - 2);
    return fuzz::Quietly(
        [&]
        {
            PiecewiseStream stream(copy.get(), size - 2, uint32_t{data[0]} << 8 | data[1]);
            StreamReader reader(16);
            CheckedDeliveries sink;
            constexpr int64_t kLimit = 4096;
            while (stream.NextPiece())
            {
                if (reader.Read(stream, sink, {kLimit}) == StreamOutcome::ProtocolError) return false;
                fuzz::Check(reader.buffer.size() <= 2 * kLimit);
            }
            // What was delivered and what waits for the rest of its packet is
            // the stream, in order, nothing lost or made up.
            Bytes seen = sink.all;
            seen.insert(seen.end(), reader.buffer.begin(), reader.buffer.begin() + reader.collected);
            fuzz::Check(seen.size() == stream.consumed &&
                        (seen.empty() || std::memcmp(seen.data(), copy.get(), seen.size()) == 0));
            return true;
        });
}

Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes bytes;
    for (uint32_t word : words)
    {
        uint8_t raw[4];
        Packet_WriteWord(raw, word);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    return bytes;
}

Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

std::vector<Bytes> StreamSeeds()
{
    const Bytes payload = fuzz::BytesOf("a packet's payload");
    const Bytes framed =
        Joined({Words({kPacketMark, kPacketHeaderLength, static_cast<uint32_t>(payload.size())}), payload});
    return {Joined({{0x12, 0x34}, framed, framed}),
            Joined({{0x00, 0x07}, fuzz::BytesOf("raw bytes"), framed, fuzz::BytesOf("more raw")}),
            Joined({{0xAB, 0xCD}, Words({kDebuggerMark, kDebuggerHeaderLength, 48, 3}), Bytes(32, 0x55)})};
}

// One datagram through reliable UDP (no socket exists, so nothing is sent
// back), then the payload a script would get from it; a numbered packet
// given again is never delivered again.
bool ReadDatagram(const uint8_t* data, size_t size)
{
    auto copy = fuzz::ExactCopy(data, size);
    return fuzz::Quietly(
        [&]
        {
            Rudp_Reset();
            const int64_t length = static_cast<int64_t>(size);
            const SocketAddress from{0x7F000001, 4000};
            int64_t offset = -1;
            const bool delivered = Rudp_Incoming(7, copy.get(), length, from, &offset);
            if (!delivered) return false;
            fuzz::Check(offset == kRudpUnnumberedHeaderLength || offset == kRudpHeaderLength);
            fuzz::Check(offset <= length);
            int64_t payloadOffset = -1;
            int64_t payloadSize = -1;
            if (Packet_ScriptPayload(copy.get() + offset, length - offset, &payloadOffset, &payloadSize))
                fuzz::Check(payloadOffset >= 0 && payloadSize >= 0 &&
                            payloadOffset + payloadSize <= length - offset);
            int64_t again = -1;
            const bool repeated = Rudp_Incoming(7, copy.get(), length, from, &again);
            fuzz::Check(offset == kRudpUnnumberedHeaderLength || !repeated);
            Rudp_Reset();
            return true;
        });
}

Bytes Datagram(uint32_t type, uint32_t sequence, const Bytes& payload)
{
    Bytes rest = Joined({Words({type}), type == RUDP_UNNUMBERED ? Bytes{} : Words({sequence}), payload});
    return Joined({Words({CRC32_Buffer(rest.data(), static_cast<int>(rest.size()))}), rest});
}

std::vector<Bytes> DatagramSeeds()
{
    const Bytes payload = fuzz::BytesOf("payload");
    return {Datagram(RUDP_DATA, 1, payload), Datagram(RUDP_UNNUMBERED, 0, payload),
            Datagram(RUDP_DATA, 2, Joined({Words({kPacketMark, kPacketHeaderLength, 7}), payload}))};
}

const fuzz::Registration kTargets{
    {"net_framing", ReadStream, StreamSeeds},
    {"rudp_receive", ReadDatagram, DatagramSeeds},
};

} // namespace
