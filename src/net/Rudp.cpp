#include "net/Rudp.h"

#include <algorithm>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Console.h"
#include "core/Crc32.h"
#include "net/Network.h"
#include "net/PacketFraming.h"
#include "net/zxSocket.h"
#include "platform/Clock.h"

namespace
{

constexpr int kRingLength = 255;
constexpr int64_t kAckIntervalMicroseconds = 1000000;
constexpr int64_t kResendAfterMicroseconds = 3000000;
constexpr int64_t kRejectLogWindowMicroseconds = 1000000;

struct PendingSend
{
    uint32_t sequence;
    std::vector<uint8_t> packet; // the whole datagram, header included
    SocketAddress to;
    int socketId;
    int64_t sentAt;
    int sends = 1;
};

// One sender of numbered packets. The ring remembers the last 255 numbers
// received; the `waiting` newest of them, from `read` on, still await
// acknowledgement.
struct Peer
{
    SocketAddress address;
    int socketId;
    uint32_t ring[kRingLength] = {};
    int read = 0;
    int write = 0;
    int waiting = 0;
    int64_t lastAck;
};

// The lines one socket wrote in the current second about datagrams it
// rejected, and how many more it left out.
struct RejectLog
{
    int64_t windowStart = 0;
    int lines = 0;
    int64_t unlogged = 0;
};

// The packets kept for sending again, oldest send first, and found by
// sequence number: an acknowledgement names any of them, and a peer may
// send acknowledgements as fast as the network carries them.
class PendingSends
{
  public:
    using Entry = std::list<PendingSend>::iterator;

    bool Empty() const { return sends_.empty(); }
    size_t Count() const { return sends_.size(); }
    int64_t Bytes() const { return bytes_; }
    PendingSend& Oldest() { return sends_.front(); }
    void Add(PendingSend send)
    {
        bytes_ += static_cast<int64_t>(send.packet.size());
        const uint32_t sequence = send.sequence;
        sends_.push_back(std::move(send));
        bySequence_[sequence] = std::prev(sends_.end());
    }
    // The oldest goes to the end, as the newest send.
    void RequeueOldest() { sends_.splice(sends_.end(), sends_, sends_.begin()); }
    void Remove(uint32_t sequence)
    {
        const auto found = bySequence_.find(sequence);
        if (found != bySequence_.end()) Erase(found->second);
    }
    template <typename Predicate> size_t RemoveIf(Predicate matches)
    {
        size_t removed = 0;
        for (Entry at = sends_.begin(); at != sends_.end();)
        {
            const Entry next = std::next(at);
            if (matches(*at))
            {
                Erase(at);
                ++removed;
            }
            at = next;
        }
        return removed;
    }

  private:
    void Erase(Entry at)
    {
        bytes_ -= static_cast<int64_t>(at->packet.size());
        bySequence_.erase(at->sequence);
        sends_.erase(at);
    }

    std::list<PendingSend> sends_;
    std::unordered_map<uint32_t, Entry> bySequence_;
    int64_t bytes_ = 0;
};

struct RudpContext
{
    uint32_t nextSequence = 1;
    PendingSends pending;
    std::list<Peer> peers;               // least recently heard from first
    std::map<int, RejectLog> rejectLogs; // by socket id
    bool warnedFull = false;             // the pending bytes' limit was logged
};
RudpContext g_Rudp;

uint32_t Checksum(const uint8_t* packet, int64_t length)
{
    return CRC32_Buffer(packet + 4, static_cast<int>(length - 4));
}

// Header with the CRC of everything behind it.
void Seal(std::vector<uint8_t>& packet, uint32_t type, uint32_t sequence)
{
    Packet_WriteWord(packet.data() + 4, type);
    Packet_WriteWord(packet.data() + 8, sequence);
    Packet_WriteWord(packet.data(), Checksum(packet.data(), static_cast<int64_t>(packet.size())));
}

int64_t SendPacket(int socketId, const SocketAddress& to, const std::vector<uint8_t>& packet)
{
    zxSocket* socket = Network_SocketOf(socketId);
    if (socket == nullptr || socket->handle == kNoSocket) return -1;
    return Platform_Sockets().SendTo(socket->handle, packet.data(), packet.size(), to);
}

std::string Where(const SocketAddress& address)
{
    return SocketAddress_Text(address.ip) + ":" + std::to_string(address.port);
}

Peer& FindPeer(int socketId, const SocketAddress& from)
{
    auto found = std::find_if(g_Rudp.peers.begin(), g_Rudp.peers.end(),
                              [&](const Peer& peer) {
                                  return peer.socketId == socketId && peer.address.ip == from.ip &&
                                         peer.address.port == from.port;
                              });
    if (found == g_Rudp.peers.end())
    {
        // A bounded table: any address can send, so remembering every one
        // would let senders fill memory.
        if (static_cast<int>(g_Rudp.peers.size()) >= kRudpPeerLimit) g_Rudp.peers.pop_front();
        Peer peer;
        peer.address = from;
        peer.socketId = socketId;
        peer.lastAck = Platform_ClockMicroseconds();
        g_Rudp.peers.push_back(peer);
        return g_Rudp.peers.back();
    }
    g_Rudp.peers.splice(g_Rudp.peers.end(), g_Rudp.peers, found);
    return g_Rudp.peers.back();
}

// Every number waiting in the ring goes into one acknowledgement.
void Acknowledge(Peer& peer)
{
    if (peer.waiting == 0) return;
    std::vector<uint8_t> packet(static_cast<size_t>(kRudpHeaderLength + 4 * peer.waiting));
    for (int i = 0; i < peer.waiting; ++i)
        Packet_WriteWord(packet.data() + kRudpHeaderLength + 4 * i, peer.ring[(peer.read + i) % kRingLength]);
    Seal(packet, RUDP_ACK, g_Rudp.nextSequence++);
    SendPacket(peer.socketId, peer.address, packet);
    peer.read = peer.write;
    peer.waiting = 0;
    peer.lastAck = Platform_ClockMicroseconds();
}

void Enqueue(Peer& peer, uint32_t sequence)
{
    peer.ring[peer.write] = sequence;
    peer.write = (peer.write + 1) % kRingLength;
    // A full ring is acknowledged at once, all 255 of it.
    if (++peer.waiting == kRingLength) Acknowledge(peer);
}

// Says how many rejections went unlogged; answers whether there were any.
bool WriteUnlogged(int socketId, RejectLog& log)
{
    if (log.unlogged == 0) return false;
    g_RunnerLog->Output("RELY: %lld more rejected datagrams on socket %d not logged\n",
                        static_cast<long long>(log.unlogged), socketId);
    log.unlogged = 0;
    return true;
}

// A second that is over writes what it left out and starts the next one.
void RollRejectWindow(int socketId, RejectLog& log, int64_t now)
{
    if (now - log.windowStart < kRejectLogWindowMicroseconds) return;
    log.windowStart = now;
    log.lines = WriteUnlogged(socketId, log) ? 1 : 0;
}

// Anyone can send datagrams as fast as the network carries them, and one
// line for each would bury the log (and the disk under it): a socket
// writes a few a second and counts the rest.
bool MayLogRejection(int socketId)
{
    const int64_t now = Platform_ClockMicroseconds();
    auto [entry, fresh] = g_Rudp.rejectLogs.try_emplace(socketId, RejectLog{now, 0, 0});
    RejectLog& log = entry->second;
    if (!fresh) RollRejectWindow(socketId, log, now);
    if (log.lines < kRudpLogLinesPerSecond)
    {
        ++log.lines;
        return true;
    }
    ++log.unlogged;
    return false;
}

// False for a number already received. A repeated data packet means its
// acknowledgement was lost: it is acknowledged again, else it would come
// for ever.
bool Record(int socketId, const SocketAddress& from, uint32_t sequence, bool data)
{
    Peer& peer = FindPeer(socketId, from);
    if (std::find(std::begin(peer.ring), std::end(peer.ring), sequence) != std::end(peer.ring))
    {
        if (MayLogRejection(socketId))
            g_RunnerLog->Output("Already received packet %d from %s:%d\n", static_cast<int>(sequence),
                                SocketAddress_Text(from.ip).c_str(), from.port);
        if (data) Enqueue(peer, sequence);
        return false;
    }
    Enqueue(peer, sequence);
    return true;
}

void Discard(int socketId, const char* why, const SocketAddress& from)
{
    if (MayLogRejection(socketId))
        g_RunnerLog->Output("RELY: %s packet from %s  discarding!\n", why, Where(from).c_str());
}

// A peer that let a packet go unacknowledged through all its sends is gone:
// all that waits for it goes, or it would be sent again for ever. The
// address comes by value: the packet it was read from goes too.
void GiveUpOnPeer(int socketId, SocketAddress to)
{
    const size_t dropped = g_Rudp.pending.RemoveIf(
        [&](const PendingSend& send)
        { return send.socketId == socketId && send.to.ip == to.ip && send.to.port == to.port; });
    g_RunnerLog->Output("RELY: no acknowledgement from %s after %d sends, dropping %zu packets\n",
                        Where(to).c_str(), kRudpMaxSends, dropped);
}

// False (logged once while the queue stays full) when a packet of that
// size would take the pending bytes past their limit.
bool RoomForPending(int64_t size)
{
    const int64_t held = g_Rudp.pending.Bytes();
    if (held + size <= kRudpPendingBytesLimit)
    {
        if (held <= kRudpPendingBytesLimit / 2) g_Rudp.warnedFull = false;
        return true;
    }
    if (!g_Rudp.warnedFull)
        g_RunnerLog->Output("RELY: %lld bytes wait for acknowledgement, the limit; packets are not sent\n",
                            static_cast<long long>(held));
    g_Rudp.warnedFull = true;
    return false;
}

} // namespace

int64_t Rudp_Send(int socketId, const SocketAddress& to, const uint8_t* payload, int64_t size)
{
    if (!RoomForPending(size + kRudpHeaderLength)) return -4;
    PendingSend send{g_Rudp.nextSequence++,
                     std::vector<uint8_t>(static_cast<size_t>(size + kRudpHeaderLength)), to, socketId,
                     Platform_ClockMicroseconds()};
    std::copy(payload, payload + size, send.packet.begin() + kRudpHeaderLength);
    Seal(send.packet, RUDP_DATA, send.sequence);
    const int64_t sent = SendPacket(socketId, to, send.packet);
    g_Rudp.pending.Add(std::move(send));
    return sent > kRudpHeaderLength ? sent - kRudpHeaderLength : -4;
}

bool Rudp_Incoming(int socketId, const uint8_t* datagram, int64_t length, const SocketAddress& from,
                   int64_t* payloadOffset)
{
    if (length < kRudpUnnumberedHeaderLength)
    {
        Discard(socketId, "malformed (too short)", from);
        return false;
    }
    if (Checksum(datagram, length) != Packet_ReadWord(datagram))
    {
        if (MayLogRejection(socketId))
            g_RunnerLog->Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n",
                                SocketAddress_Text(from.ip).c_str(), from.port);
        return false;
    }
    const uint32_t type = Packet_ReadWord(datagram + 4) & 0xFF;
    if (type == RUDP_UNNUMBERED)
    {
        *payloadOffset = kRudpUnnumberedHeaderLength;
        return true;
    }
    if (type != RUDP_DATA && type != RUDP_ACK)
    {
        if (MayLogRejection(socketId))
            g_RunnerLog->Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n",
                                SocketAddress_Text(from.ip).c_str(), from.port);
        return false;
    }
    if (length < kRudpHeaderLength)
    {
        Discard(socketId, "malformed (too short)", from);
        return false;
    }
    const uint32_t sequence = Packet_ReadWord(datagram + 8);
    const bool fresh = Record(socketId, from, sequence, type == RUDP_DATA);
    if (type == RUDP_DATA)
    {
        *payloadOffset = kRudpHeaderLength;
        return fresh;
    }
    if (fresh)
    {
        for (int64_t at = kRudpHeaderLength; at + 4 <= length; at += 4)
            g_Rudp.pending.Remove(Packet_ReadWord(datagram + at));
    }
    return false;
}

void Rudp_Update()
{
    const int64_t now = Platform_ClockMicroseconds();
    for (Peer& peer : g_Rudp.peers)
        if (now - peer.lastAck > kAckIntervalMicroseconds) Acknowledge(peer);
    for (auto& [socketId, log] : g_Rudp.rejectLogs)
        RollRejectWindow(socketId, log, now);
    // Each packet sent again goes to the end with the time now, so the walk
    // stops at it at the latest; what the poll's share leaves waits for the
    // next poll, still the oldest.
    int64_t resendBudget = kRudpResendBytesPerPoll;
    while (!g_Rudp.pending.Empty() && resendBudget > 0)
    {
        PendingSend& oldest = g_Rudp.pending.Oldest();
        if (now - oldest.sentAt <= kResendAfterMicroseconds) break;
        if (oldest.sends >= kRudpMaxSends)
        {
            GiveUpOnPeer(oldest.socketId, oldest.to);
            continue;
        }
        SendPacket(oldest.socketId, oldest.to, oldest.packet);
        resendBudget -= static_cast<int64_t>(oldest.packet.size());
        oldest.sentAt = now;
        ++oldest.sends;
        g_Rudp.pending.RequeueOldest();
    }
}

void Rudp_ForgetSocket(int socketId)
{
    g_Rudp.pending.RemoveIf([&](const PendingSend& send) { return send.socketId == socketId; });
    g_Rudp.peers.remove_if([&](const Peer& peer) { return peer.socketId == socketId; });
    // The count of a second not yet over would otherwise go unsaid.
    const auto log = g_Rudp.rejectLogs.find(socketId);
    if (log == g_Rudp.rejectLogs.end()) return;
    WriteUnlogged(socketId, log->second);
    g_Rudp.rejectLogs.erase(log);
}

void Rudp_Reset()
{
    g_Rudp = RudpContext{};
}

int Rudp_PendingCount()
{
    return static_cast<int>(g_Rudp.pending.Count());
}

int64_t Rudp_PendingBytes()
{
    return g_Rudp.pending.Bytes();
}

int Rudp_PeerCount()
{
    return static_cast<int>(g_Rudp.peers.size());
}
