#include "net/zxSocket.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/Console.h"
#include "core/RunnerOptions.h"
#include "net/Network.h"
#include "net/Rudp.h"
#include "net/zxServer.h"
#include "platform/Clock.h"

namespace
{

constexpr int64_t kHandshakeWaitMicroseconds = 5000 * 1000;
constexpr int64_t kHandshakePollMicroseconds = 1000;
constexpr size_t kDatagramGrowth = 32768;
// The read-ahead's first and largest size: a burst of connections costs
// each the few bytes it sent, not the largest read it might make.
constexpr size_t kReadAheadFirstSize = 4096;
constexpr size_t kReadAheadMostSize = 65536;
// What a stream packet's header takes along of the payload in one send:
// enough that small packets go in one piece, while a large payload goes
// from the caller's bytes rather than through a copy of its own.
constexpr size_t kStagedPayload = 65536;

SocketLayer& Layer()
{
    return Platform_Sockets();
}

void LogSocketError(int code)
{
    if (const char* text = Platform_SocketErrorText(code)) g_RunnerLog->Output("%s", text);
}

bool Dumping()
{
    return g_RunnerOptions.networkDebug;
}

// A blocking wait measures real time: the peer answers in real time
// whatever clock the game steps by.
int64_t RealMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

zxSocket::zxSocket(int socketType, size_t receiveBufferSize) : type(socketType), reader(receiveBufferSize) {}

zxSocket::~zxSocket()
{
    Close();
    Layer().Close(broadcastHandle);
}

bool zxSocket::Create()
{
    if (type != SOCKET_TCP && type != SOCKET_UDP) return false;
    if (handle == kNoSocket)
        handle = Layer().Open(type == SOCKET_TCP ? SocketKind::Stream : SocketKind::Datagram);
    if (handle == kNoSocket)
    {
        g_RunnerLog->Output("Error: Can't create socket\n");
        return false;
    }
    if (type == SOCKET_TCP)
    {
        if (!Layer().SetNoDelay(handle))
            g_RunnerLog->Output("Error (0x%8x): Could not set socket option\n", Platform_SocketError());
        if (!Layer().SetLingerOff(handle))
            g_RunnerLog->Output("Error (0x%08x): Could not set socket option\n", Platform_SocketError());
    }
    if (!Layer().SetNonBlocking(handle))
    {
        g_RunnerLog->Output("Error: Can't put socket into ASYNC mode\n");
        return false;
    }
    SetTimeouts(receiveTimeout, sendTimeout);
    return true;
}

bool zxSocket::SetTimeouts(int receiveMilliseconds, int sendMilliseconds)
{
    receiveTimeout = receiveMilliseconds;
    sendTimeout = sendMilliseconds;
    return handle != kNoSocket && Layer().SetTimeouts(handle, receiveMilliseconds, sendMilliseconds);
}

bool zxSocket::MakeHandle()
{
    if (handle == kNoSocket)
        handle = Layer().Open(type == SOCKET_UDP ? SocketKind::Datagram : SocketKind::Stream);
    return handle != kNoSocket;
}

bool zxSocket::Bind(uint16_t port)
{
    if (Layer().Bind(handle, port)) return true;
    g_RunnerLog->Output("Error (0x%8x): Can't bind port\n", Platform_SocketError());
    return false;
}

void zxSocket::Close()
{
    Layer().Close(handle);
    handle = kNoSocket;
    // Nothing of this connection may be read as the start of the next one,
    // nor sent on the next one.
    ReleaseReadAhead();
    DropQueue();
    reader.Reset();
}

// ---- connecting ----

int zxSocket::Connect(const char* host, int toPort, bool nonBlocking, int timeoutMilliseconds)
{
    uint32_t address = 0;
    if (!Layer().Resolve(host, &address)) return -1;
    ip = SocketAddress_Text(address);
    port = toPort;
    peer = {address, static_cast<uint16_t>(toPort)};
    if (handle == kNoSocket) handle = Layer().Open(SocketKind::Stream);
    if (handle == kNoSocket)
    {
        g_RunnerLog->Output("Error: Can't create socket\n");
        return -1;
    }
    if (type == SOCKET_TCP) Layer().SetNoDelay(handle);
    if (!Layer().SetNonBlocking(handle))
        g_RunnerLog->Output("ioctlsocket failed with error: %ld\n",
                            static_cast<long>(Platform_SocketError()));
    if (Layer().Connect(handle, peer) == ConnectStart::Failed)
    {
        const int error = Platform_SocketError();
        g_RunnerLog->Output("Error (0x%8x): Could not set socket option\n", error);
        Close();
        return error;
    }
    if (nonBlocking)
    {
        connecting = true;
        connectStart = Platform_ClockMicroseconds();
        return 0;
    }
    if (!Layer().WaitWritable(handle, int64_t{timeoutMilliseconds} * 1000))
    {
        g_RunnerLog->Output("Socket timeout connecting\n");
        Close();
        return -1;
    }
    // Writable also means the attempt ended in failure: that is an error, not a connection.
    if (const int error = Layer().PendingError(handle))
    {
        LogSocketError(error);
        Close();
        return error;
    }
    return 0;
}

namespace
{

// Reads exactly `length` bytes before the deadline, letting this program's
// own servers run between attempts (they may be the peer).
bool ReceiveExactly(int handle, const bool& destroyed, uint8_t* bytes, size_t length, int64_t deadline)
{
    size_t got = 0;
    for (;;)
    {
        Network_ServeServers();
        if (destroyed) return false;
        const int64_t read = Layer().Receive(handle, bytes + got, length - got);
        if (read == 0 || read == kReceiveFailed) return false;
        if (read > 0) got += static_cast<size_t>(read);
        if (got == length) return true;
        if (RealMicroseconds() > deadline) return false;
        Layer().WaitReadable(handle, kHandshakePollMicroseconds);
    }
}

} // namespace

int zxSocket::BlockingHandshake()
{
    uint8_t greeting[kHandshakeGreeting.size()];
    uint8_t answer[kHandshakeAnswerLength];
    uint8_t acceptance[kHandshakeAcceptLength];
    uint8_t expected[kHandshakeAcceptLength];
    Handshake_Answer(answer);
    Handshake_Acceptance(expected);
    const bool done = ReceiveExactly(handle, destroyed, greeting, sizeof greeting,
                                     RealMicroseconds() + kHandshakeWaitMicroseconds) &&
                      std::memcmp(greeting, kHandshakeGreeting.data(), sizeof greeting) == 0 &&
                      SendWhole(answer, sizeof answer) == static_cast<int64_t>(sizeof answer) &&
                      ReceiveExactly(handle, destroyed, acceptance, sizeof acceptance,
                                     RealMicroseconds() + kHandshakeWaitMicroseconds) &&
                      std::memcmp(acceptance, expected, sizeof acceptance) == 0;
    if (!done)
    {
        Close();
        return -1;
    }
    g_RunnerLog->Output("Socket Connected.\n");
    return 0;
}

void zxSocket::FinishConnect(bool succeeded)
{
    Network_RaiseConnectResult(*this, succeeded);
}

void zxSocket::FailHandshake()
{
    handshakeRunning = false;
    Close();
    FinishConnect(false);
}

void zxSocket::AdvanceConnect(int timeoutMilliseconds)
{
    if (connecting)
    {
        const int64_t now = Platform_ClockMicroseconds();
        if (Layer().WaitWritable(handle, 0))
        {
            connecting = false;
            connectStart = 0;
            if (const int error = Layer().PendingError(handle))
            {
                LogSocketError(error);
                Close();
                FinishConnect(false);
                return;
            }
            if (!handshakeWanted)
            {
                FinishConnect(true);
                return;
            }
            handshakeState = 0;
            handshakeRunning = true;
        }
        else if (now - connectStart > int64_t{timeoutMilliseconds} * 1000)
        {
            connecting = false;
            Close();
            FinishConnect(false);
            return;
        }
    }
    if (handshakeRunning) StepHandshake();
}

void zxSocket::StepHandshake()
{
    const int64_t now = Platform_ClockMicroseconds();
    if (handshakeState == 0)
    {
        handshakeStart = now;
        g_RunnerLog->Output("handshake start %lld\n", static_cast<long long>(now));
        handshakeState = 1;
    }
    const bool expired = now - handshakeStart > int64_t{g_Network.connectTimeout} * 1000;
    const int available = Layer().Available(handle);
    if (handshakeState == 1)
    {
        const int wanted = static_cast<int>(kHandshakeGreeting.size());
        g_RunnerLog->Output("handshake wait1 peek %d\n", available);
        if (available == wanted)
        {
            uint8_t greeting[kHandshakeGreeting.size()];
            const int64_t read = Layer().Receive(handle, greeting, sizeof greeting);
            g_RunnerLog->Output("handshake wait1 read %d\n", static_cast<int>(read));
            uint8_t answer[kHandshakeAnswerLength];
            Handshake_Answer(answer);
            if (read != wanted || std::memcmp(greeting, kHandshakeGreeting.data(), sizeof greeting) != 0 ||
                SendWhole(answer, sizeof answer) != static_cast<int64_t>(sizeof answer))
                return FailHandshake();
            handshakeStart = now;
            handshakeState = 3;
            return;
        }
        if (available <= 0 && expired)
            g_RunnerLog->Output("handshake wait1 time_expired %lld %lld\n", static_cast<long long>(now),
                                static_cast<long long>(handshakeStart));
        else if (available < wanted && !expired)
            return (void)g_RunnerLog->Output("handshake wait1 %d < %d\n", available, wanted);
        return FailHandshake();
    }
    g_RunnerLog->Output("handshake wait2 peek %d\n", available);
    const int wanted = static_cast<int>(kHandshakeAcceptLength);
    if (available < wanted && !expired) return;
    // The acceptance may come with the server's first packets behind it:
    // those stay for the reader.
    uint8_t acceptance[kHandshakeAcceptLength];
    uint8_t expectedBytes[kHandshakeAcceptLength];
    Handshake_Acceptance(expectedBytes);
    if (available < wanted || Layer().Receive(handle, acceptance, sizeof acceptance) != wanted ||
        std::memcmp(acceptance, expectedBytes, sizeof acceptance) != 0)
        return FailHandshake();
    g_RunnerLog->Output("Socket Connected.\n");
    handshakeRunning = false;
    FinishConnect(true);
}

// ---- sending ----

zxSocket::SendProgress zxSocket::SendUntilFull(const uint8_t* bytes, size_t length, bool waitWhenFull)
{
    SendProgress progress;
    while (progress.sent < length)
    {
        const int64_t now = Layer().Send(handle, bytes + progress.sent, length - progress.sent);
        if (now > 0)
        {
            progress.sent += static_cast<size_t>(now);
            continue;
        }
        const bool full = now < 0 && Platform_SocketError() == 10035;
        progress.failed = now < 0 && !full;
        if (!full || !waitWhenFull || !Layer().WaitWritable(handle, int64_t{sendTimeout} * 1000)) break;
    }
    return progress;
}

int64_t zxSocket::SendNow(const uint8_t* bytes, size_t length)
{
    const SendProgress progress = SendUntilFull(bytes, length, false);
    return progress.failed ? -1 : static_cast<int64_t>(progress.sent);
}

bool zxSocket::Queue(const uint8_t* first, size_t firstLength, const uint8_t* second, size_t secondLength)
{
    const auto more = static_cast<int64_t>(firstLength + secondLength);
    if (g_Network.queuedSendBytes + more > g_Network.sendQueueLimit)
    {
        g_RunnerLog->Output("Error: %lld bytes wait to be sent on socket %d, past the limit of %lld bytes "
                            "of all connections; closing\n",
                            static_cast<long long>(QueuedBytes() + more), id,
                            static_cast<long long>(g_Network.sendQueueLimit));
        Close();
        return false;
    }
    if (outgoingStart_ > 0 && outgoingStart_ == outgoing_.size()) DropQueue();
    // Left to the inserts, the queue grows by doubling: room reserved for
    // just these bytes would move the whole queue at every packet queued
    // behind a peer that has stopped reading.
    outgoing_.insert(outgoing_.end(), first, first + firstLength);
    outgoing_.insert(outgoing_.end(), second, second + secondLength);
    g_Network.queuedSendBytes += more;
    return true;
}

void zxSocket::DropQueue()
{
    g_Network.queuedSendBytes -= QueuedBytes();
    std::vector<uint8_t>().swap(outgoing_);
    outgoingStart_ = 0;
}

void zxSocket::SendQueued()
{
    if (QueuedBytes() == 0 || handle == kNoSocket) return;
    const int64_t sent = SendNow(outgoing_.data() + outgoingStart_, outgoing_.size() - outgoingStart_);
    if (sent < 0)
    {
        // The reader finds the connection gone and closes it.
        DropQueue();
        return;
    }
    outgoingStart_ += static_cast<size_t>(sent);
    g_Network.queuedSendBytes -= sent;
    if (outgoingStart_ == outgoing_.size()) DropQueue();
}

int64_t zxSocket::SendWhole(const uint8_t* bytes, size_t length)
{
    const SendProgress progress = SendUntilFull(bytes, length, true);
    return progress.sent > 0 ? static_cast<int64_t>(progress.sent) : -1;
}

int64_t zxSocket::SendPacket(const uint8_t* payload, int64_t size)
{
    const auto length = static_cast<size_t>(size);
    // A datagram is one piece whatever its size.
    const size_t staged = type == SOCKET_TCP ? std::min(length, kStagedPayload) : length;
    const size_t total = staged + kPacketHeaderLength;
    if (sendBuffer.size() < total) sendBuffer.resize(total);
    Packet_WriteHeader(sendBuffer.data(), static_cast<uint32_t>(size));
    if (staged > 0) std::memcpy(sendBuffer.data() + kPacketHeaderLength, payload, staged);
    if (Dumping()) Packet_Dump("WRI : ", payload, size);
    if (type != SOCKET_TCP) return Transmit(sendBuffer.data(), static_cast<int64_t>(total));
    const int64_t sent = TransmitStream(sendBuffer.data(), total, payload + staged, length - staged);
    // A large payload's staging is not kept for the life of the socket.
    if (sendBuffer.size() > kStagedPayload + kPacketHeaderLength)
        UninitializedVector<uint8_t>().swap(sendBuffer);
    return sent;
}

int64_t zxSocket::SendRaw(const uint8_t* bytes, int64_t size)
{
    if (Dumping()) Packet_Dump("WRI : ", bytes, size);
    return Transmit(bytes, size);
}

int64_t zxSocket::Transmit(const uint8_t* bytes, int64_t size)
{
    if (handle == kNoSocket) return -1;
    if (type != SOCKET_TCP) return Layer().Send(handle, bytes, static_cast<size_t>(size));
    return TransmitStream(bytes, static_cast<size_t>(size), nullptr, 0);
}

int64_t zxSocket::TransmitStream(const uint8_t* first, size_t firstLength, const uint8_t* second,
                                 size_t secondLength)
{
    if (handle == kNoSocket) return -1;
    // Behind bytes already waiting nothing may go ahead of them.
    int64_t firstSent = 0;
    int64_t secondSent = 0;
    if (QueuedBytes() == 0)
    {
        firstSent = SendNow(first, firstLength);
        if (firstSent == static_cast<int64_t>(firstLength) && secondLength > 0)
            secondSent = SendNow(second, secondLength);
    }
    if (firstSent < 0 || secondSent < 0) return -1;
    const auto firstLeft = firstLength - static_cast<size_t>(firstSent);
    const auto secondLeft = secondLength - static_cast<size_t>(secondSent);
    if (firstLeft + secondLeft > 0 && !Queue(first + firstSent, firstLeft, second + secondSent, secondLeft))
        return -1;
    return static_cast<int64_t>(firstLength + secondLength);
}

int64_t zxSocket::SendDatagram(const SocketAddress& to, const uint8_t* payload, int64_t size, bool withHeader)
{
    const size_t header = withHeader ? kPacketHeaderLength : 0;
    const size_t total = static_cast<size_t>(size) + header;
    if (sendBuffer.size() < total) sendBuffer.resize(total);
    if (withHeader) Packet_WriteHeader(sendBuffer.data(), static_cast<uint32_t>(size));
    if (size > 0) std::memcpy(sendBuffer.data() + header, payload, static_cast<size_t>(size));
    if (Dumping()) Packet_Dump("WRI : ", payload, size);
    const int64_t sent = Layer().SendTo(handle, sendBuffer.data(), total, to);
    return sent >= 0 ? sent : -2;
}

int64_t zxSocket::Broadcast(uint16_t toPort, const uint8_t* payload, int64_t size)
{
    if (broadcastHandle == kNoSocket)
    {
        broadcastHandle = Layer().Open(SocketKind::Datagram);
        if (broadcastHandle == kNoSocket) return -1;
        Layer().SetBroadcast(broadcastHandle);
    }
    if (Dumping()) Packet_Dump("WRI : ", payload, size);
    return Layer().SendTo(broadcastHandle, payload, static_cast<size_t>(size), {0xFFFFFFFFu, toPort});
}

// ---- receiving ----

// The reader asks for a header, then for the rest of its packet: each of
// those would be a system call. One receive instead takes all that is there
// (up to the read-ahead's size) and the reader's asks are served from it;
// when it holds less than asked, it first takes in what has arrived since,
// so every ask sees as much as the socket itself would give.
int64_t zxSocket::Receive(uint8_t* bytes, size_t length)
{
    size_t held = aheadEnd_ - aheadStart_;
    if (held == 0 && length >= kReadAheadMostSize) return Layer().Receive(handle, bytes, length);
    int64_t taken = kReceiveNothingYet;
    if (held < length)
    {
        if (held > 0) std::memmove(readAhead_.data(), readAhead_.data() + aheadStart_, held);
        aheadStart_ = 0;
        aheadEnd_ = held;
        if (PrepareReadAhead())
        {
            taken = Layer().Receive(handle, readAhead_.data() + aheadEnd_, readAhead_.size() - aheadEnd_);
            if (taken > 0) aheadEnd_ += static_cast<size_t>(taken);
            aheadFilled_ = aheadEnd_ == readAhead_.size();
            held = aheadEnd_;
        }
        else if (held == 0)
        {
            // Without room for a read-ahead the reader's asks go to the system;
            // bytes already held go first.
            return Layer().Receive(handle, bytes, length);
        }
    }
    if (held == 0) return taken;
    const size_t count = std::min(length, held);
    std::memcpy(bytes, readAhead_.data() + aheadStart_, count);
    aheadStart_ += count;
    return static_cast<int64_t>(count);
}

bool zxSocket::PrepareReadAhead()
{
    const size_t size = readAhead_.size();
    size_t wanted = size == 0 ? kReadAheadFirstSize : size;
    if (aheadFilled_ && size < kReadAheadMostSize) wanted = size * 2;
    if (wanted > size && g_Network.receiveMemory.Take(static_cast<int64_t>(wanted - size)))
        readAhead_.resize(wanted);
    return aheadEnd_ < readAhead_.size();
}

void zxSocket::ReleaseReadAhead()
{
    g_Network.receiveMemory.Give(static_cast<int64_t>(readAhead_.size()));
    UninitializedVector<uint8_t>().swap(readAhead_);
    aheadStart_ = aheadEnd_ = 0;
    aheadFilled_ = false;
}

namespace
{

// Hands complete packets to the server or the scripts; stops the reader
// once the socket or its server went away during a delivery.
class SocketSink : public PacketSink
{
  public:
    SocketSink(zxSocket& socket, zxServer* server) : socket_(socket), server_(server) {}
    int64_t PacketLimit(int64_t ceiling) const override
    {
        if (server_ == nullptr || server_->Trusts(socket_)) return ceiling;
        return std::min(ceiling, g_Network.handshakePacketLimit);
    }
    bool Deliver(const uint8_t* bytes, int64_t length) override
    {
        if (server_ != nullptr)
            server_->HandlePacket(&socket_, bytes, length);
        else
            socket_.Deliver(bytes, length);
        return !socket_.destroyed && socket_.handle != kNoSocket &&
               (server_ == nullptr || !server_->destroyed);
    }

  private:
    zxSocket& socket_;
    zxServer* server_;
};

} // namespace

StreamOutcome zxSocket::ReceivePackets(zxServer* server, PollBudget& budget)
{
    if (handle == kNoSocket) return StreamOutcome::Closed;
    // A blocking connect inside one of this socket's events lets the servers
    // run, and they would read this socket again in the middle of a packet:
    // what is there waits until the reading under way goes on.
    if (readingStream_) return StreamOutcome::Nothing;
    readingStream_ = true;
    SocketSink sink(*this, server);
    const ReadLimits limits{g_Network.packetLimit, g_Network.readBudget, &g_Network.receiveMemory,
                            g_Network.deliveryBudget, &budget};
    const StreamOutcome outcome = reader.Read(*this, sink, limits);
    readingStream_ = false;
    // An idle connection keeps no read-ahead; one that still holds bytes
    // keeps it for the next poll.
    if (!HoldsUnread()) ReleaseReadAhead();
    return outcome;
}

void zxSocket::ReceiveDatagrams(PollBudget& poll)
{
    std::vector<uint8_t>& buffer = reader.buffer;
    // A flood is taken a budget per poll, as a stream is, and the rest waits
    // in the system's queue; each datagram costs at least a header and counts
    // against the delivery budget, so a flood of empty ones is bounded too.
    int64_t deliveriesLeft = std::min(g_Network.deliveryBudget, poll.deliveries);
    int64_t budget = std::min(g_Network.readBudget, poll.bytes);
    for (; budget > 0 && deliveriesLeft > 0 && handle != kNoSocket && !destroyed; --deliveriesLeft)
    {
        const int available = Layer().Available(handle);
        while (available > 0 && static_cast<size_t>(available) > buffer.size())
            buffer.resize(buffer.size() + kDatagramGrowth);
        // An empty datagram counts as nothing available yet blocks the queue
        // behind it, so the receive itself says whether anything waits.
        SocketAddress from;
        const int64_t received = Layer().ReceiveFrom(handle, buffer.data(), buffer.size(), &from);
        if (received < 0) return;
        const int64_t cost = std::max<int64_t>(received, kPacketHeaderLength);
        budget -= cost;
        poll.bytes -= cost;
        --poll.deliveries;
        if (received == 0) continue;
        peer = from;
        ip = SocketAddress_Text(from.ip);
        port = from.port;
        DeliverDatagram(buffer.data(), received);
    }
}

void zxSocket::DeliverDatagram(const uint8_t* bytes, int64_t length)
{
    if (reliable)
    {
        int64_t offset = 0;
        if (!Rudp_Incoming(id, bytes, length, peer, &offset)) return;
        bytes += offset;
        length -= offset;
    }
    Deliver(bytes, length);
}

void zxSocket::Deliver(const uint8_t* bytes, int64_t length)
{
    if (Dumping()) Packet_Dump("RCV : ", bytes, length);
    int64_t offset = 0;
    int64_t size = 0;
    if (!Packet_ScriptPayload(bytes, length, &offset, &size)) return;
    Network_RaiseData(*this, bytes + offset, size);
}
