// Fixture of the socket tests: the asynchronous-event room (whose instance
// records every Networking event), the runner log captured, argument errors
// kept instead of shown, and the network table emptied before and after.
// Everything talks over 127.0.0.1 on ports the system picks.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/Console.h"
#include "core/Error.h"
#include "data/BufferTable.h"
#include "net/Network.h"
#include "net/NetworkFunctions.h"
#include "net/Rudp.h"
#include "net/zxServer.h"
#include "net/zxSocket.h"
#include "platform/Headless.h"
#include "platform/Sockets.h"
#include "support/AsyncEventTest.h"
#include "support/BuiltInCall.h"
#include "support/CapturingConsole.h"

// A plain POSIX peer for what a runner socket would never send.
class Peer
{
  public:
    explicit Peer(int port) : handle_(Platform_Sockets().Open(SocketKind::Stream))
    {
        connected_ = Platform_Sockets().Connect(handle_, {0x7F000001, static_cast<uint16_t>(port)}) ==
                     ConnectStart::Done;
    }
    // Takes an accepted handle.
    explicit Peer(int handle, bool) : handle_(handle), connected_(true) {}
    ~Peer() { Platform_Sockets().Close(handle_); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Connected() const { return connected_; }
    void Send(const std::string& bytes)
    {
        ASSERT_EQ(Platform_Sockets().Send(handle_, bytes.data(), bytes.size()),
                  static_cast<int64_t>(bytes.size()));
    }
    // What arrives within five seconds, up to `length` bytes; stops early at the end of the stream.
    std::string Read(size_t length)
    {
        std::string bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (bytes.size() < length && std::chrono::steady_clock::now() < deadline)
        {
            char chunk[65536];
            const int64_t got =
                Platform_Sockets().Receive(handle_, chunk, std::min(sizeof chunk, length - bytes.size()));
            if (got == 0) break;
            if (got > 0)
                bytes.append(chunk, static_cast<size_t>(got));
            else
                Platform_Sockets().WaitReadable(handle_, 1000);
        }
        return bytes;
    }
    // True when the runner closed its end within a second.
    bool SeesClose()
    {
        for (int i = 0; i < 1000; ++i)
        {
            char byte;
            const int64_t got = Platform_Sockets().Receive(handle_, &byte, 1);
            if (got == 0 || got == kReceiveFailed) return true;
            Platform_Sockets().WaitReadable(handle_, 1000);
        }
        return false;
    }

  private:
    int handle_;
    bool connected_;
};

inline std::string Framed(const std::string& payload)
{
    std::string bytes(kPacketHeaderLength, '\0');
    Packet_WriteHeader(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(payload.size()));
    return bytes + payload;
}

inline std::string Words(std::initializer_list<uint32_t> words)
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

// Puts a socket layer in place for its lifetime.
class ScopedSocketLayer
{
  public:
    explicit ScopedSocketLayer(SocketLayer& layer) { Platform_SetSocketLayer(&layer); }
    ~ScopedSocketLayer() { Platform_SetSocketLayer(nullptr); }
    ScopedSocketLayer(const ScopedSocketLayer&) = delete;
    ScopedSocketLayer& operator=(const ScopedSocketLayer&) = delete;
};

class NetworkTest : public AsyncEventTest
{
  protected:
    void SetUp() override
    {
        AsyncEventTest::SetUp();
        Error_ResetState();
        Platform_SetHeadless(true);
        Error_SetExitHook([](int) {});
        Network_Shutdown();
        g_Network.connectTimeout = 50000;
        g_Network.nonBlockingConnects = false;
        g_Network.packetLimit = kDefaultPacketLimit;
        g_Network.handshakePacketLimit = kHandshakePacketLimit;
        g_Network.readBudget = kDefaultReadBudget;
        g_Network.deliveryBudget = kDefaultDeliveryBudget;
        g_Network.receiveMemory.limit = kDefaultReceiveMemory;
    }
    void TearDown() override
    {
        Network_Shutdown();
        Platform_SetSocketLayer(nullptr);
        Buffer_ResetAll();
        Error_SetExitHook(nullptr);
        Error_ResetState();
        Platform_SetHeadless(false);
        AsyncEventTest::TearDown();
    }

    // Runs the network poll until `done`, at most 2000 times 1 ms apart.
    template <typename Done> static bool PollUntil(Done done)
    {
        for (int i = 0; i < 2000; ++i)
        {
            Network_Poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Polls a few times, for checking that nothing (more) happens.
    static void PollAWhile()
    {
        for (int i = 0; i < 30; ++i)
        {
            Network_Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::vector<CapturedEvent> NetworkEvents(int type) const
    {
        std::vector<CapturedEvent> found;
        for (const CapturedEvent& event : EventsOf(kAsyncNetworkingEvent))
            if (event.Real("type") == type) found.push_back(event);
        return found;
    }
    bool WaitForEvents(int type, size_t count)
    {
        return PollUntil([&] { return NetworkEvents(type).size() >= count; });
    }

    // A server of the type on a port the system picks; answers its id.
    static int Server(int type = SOCKET_TCP, int maxClients = 8,
                      BuiltInRoutine create = F_NetworkCreateServer)
    {
        return static_cast<int>(CallBuiltIn(create, {type, 0, maxClients}).Real());
    }
    static int PortOf(int serverId) { return Network_Server(serverId)->listener->port; }

    // A port nothing listens on (the system picked it a moment ago).
    static int FreePort(SocketKind kind)
    {
        SocketLayer& layer = Platform_Sockets();
        const int handle = layer.Open(kind);
        layer.Bind(handle, 0);
        const int port = layer.LocalPort(handle);
        layer.Close(handle);
        return port;
    }

    // A buffer holding the bytes; answers its index.
    static int BufferOf(const std::string& bytes)
    {
        const int index = CreateBuffer(static_cast<int32_t>(bytes.size()), eBuffer_Fixed, 1);
        if (!bytes.empty()) std::memcpy(GetIBuffer(index)->GetData(), bytes.data(), bytes.size());
        return index;
    }

    // The payload of each data event, captured while its buffer existed.
    std::vector<std::string> received;
    void KeepPayloads()
    {
        onEvent = [this](const CapturedEvent& event)
        {
            if (event.subType != kAsyncNetworkingEvent || event.Real("type") != NETWORK_EVENT_DATA) return;
            const IBuffer* buffer = GetIBuffer(static_cast<int32_t>(event.Real("buffer")));
            received.emplace_back(buffer != nullptr ? reinterpret_cast<const char*>(buffer->GetData()) : "",
                                  buffer != nullptr ? static_cast<size_t>(buffer->GetSize()) : 0);
        };
    }

    // True when the last argument report holds the text; clears it.
    static bool Reported(const char* text)
    {
        const bool found = std::string(Error_LastText()).find(text) != std::string::npos;
        Error_ResetState();
        return found;
    }

    ConsoleCapture runnerLog{g_RunnerLog};
};
