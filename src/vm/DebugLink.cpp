// The debugger link: its server, the token check, the per-frame service,
// the break loop, the breakpoint table, the announcement and the console
// forwarding.

#include "vm/DebugLink.h"

#include <chrono>
#include <cstring>

#include "core/Code.h"
#include "core/Console.h"
#include "core/ShellHooks.h"
#include "core/ZxObjectBase.h"
#include "net/Network.h"
#include "net/zxServer.h"
#include "net/zxSocket.h"
#include "platform/Clock.h"
#include "vm/DebugLinkState.h"
#include "vm/Profiler.h"
#include "vm/VMExec.h"
#include "vm/VMFrame.h"
#include "vm/VMHandlers.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/RoomRequest.h"

DebugLinkContext g_DebugLink;

namespace
{

DebugLinkHooks s_hooks;

constexpr int64_t kPingPeriod = 500000; // microseconds
constexpr const char kPingText[] = "QBS:Ping";
constexpr auto kModalPeriod = std::chrono::milliseconds(16);
// The token packet: a debugger packet with this command and the token as a
// byte block. It must be the first thing a client sends after the handshake.
constexpr uint32_t kTokenCommand = 0;
// A client that has not presented the token this long after it connected
// is closed, so that idle connections cannot use up the server's places.
constexpr int64_t kTokenWait = 5 * 1000 * 1000; // microseconds
// A reply buffer grown past this by a large reply is let go once sent.
constexpr size_t kReplyBufferKept = 1024 * 1024;

// Compares all of the presented token whatever it holds, so the time taken
// says nothing about how much of it was right.
bool TokenMatches(const std::string& expected, const std::string& presented)
{
    unsigned difference = expected.size() != presented.size() ? 1u : 0u;
    for (size_t i = 0; i < presented.size(); ++i)
    {
        const char wanted = expected.empty() ? '\0' : expected[i % expected.size()];
        difference |= static_cast<unsigned char>(wanted ^ presented[i]);
    }
    return difference == 0 && !expected.empty();
}

bool IsDebuggerPacket(const uint8_t* bytes, int64_t length)
{
    return length >= 16 && Packet_ReadWord(bytes) == kDebuggerMark &&
           Packet_ReadWord(bytes + 4) == kDebuggerHeaderLength;
}

bool PresentsToken(const uint8_t* bytes, int64_t length)
{
    if (!IsDebuggerPacket(bytes, length) || Packet_ReadWord(bytes + 12) != kTokenCommand) return false;
    DebugPacketReader reader(bytes, static_cast<size_t>(length), 16);
    std::string presented;
    return reader.Text(presented) && TokenMatches(g_DebugLink.token, presented);
}

void SetConnected(bool connected)
{
    g_DebugLink.connected = connected;
    if (connected)
    {
        g_RunnerLog->Output("Debugger connected\n");
        return;
    }
    g_RunnerLog->Output("Debugger disconnected\n");
    if (s_hooks.setSleeping != nullptr) s_hooks.setSleeping(true);
    Profiler::SetEnabled(false);
}

void StopPinging()
{
    g_DebugLink.pingEnabled = false;
}

// The authenticated debugger went away (closed, or its slot destroyed).
void Disconnect()
{
    g_DebugLink.connectedSocket = -1;
    // The words go back first: forgotten while in the code, they would
    // stop the game with nobody to hand it to.
    VM_RemoveBreakpoints();
    VM_ClearBreakpoints();
    Debug_ForgetArrays();
    Debug_SetPaused(false);
    SetConnected(false);
}

zxSocket* ConnectedClient()
{
    zxSocket* client = Network_Socket(g_DebugLink.connectedSocket);
    if (client == nullptr || client->owner != g_DebugLink.server.get()) return nullptr;
    return client;
}

void Send(zxSocket* client, const DebugReply& reply)
{
    if (reply.empty()) return;
    client->SendRaw(reply.data(), static_cast<int64_t>(reply.size()));
}

void KeepReplyBufferSmall()
{
    if (g_DebugLink.reply.capacity() > kReplyBufferKept) DebugReply().swap(g_DebugLink.reply);
}

} // namespace

// Clients of the link's server: the first block after the handshake must
// present the token; after that debugger packets are commands.
class DebugPeerRecord : public DebuggerPeer
{
  public:
    void Joined(zxSocket*) override {}
    bool Received(zxSocket* client, const uint8_t* bytes, int64_t length) override
    {
        if (client->id != g_DebugLink.connectedSocket)
        {
            if (g_DebugLink.connectedSocket >= 0 || !PresentsToken(bytes, length))
            {
                g_RunnerLog->Output("Debugger: connection refused\n");
                Network_DestroySlot(client->id);
                return true;
            }
            g_DebugLink.connectedSocket = client->id;
            StopPinging();
            SetConnected(true);
            return true;
        }
        if (!IsDebuggerPacket(bytes, length)) return false;
        g_DebugLink.reply.clear();
        Debug_ProcessPacket(bytes, static_cast<size_t>(length), g_DebugLink.reply);
        if (zxSocket* still = ConnectedClient()) Send(still, g_DebugLink.reply);
        KeepReplyBufferSmall();
        return true;
    }
    void Left(zxSocket* client) override
    {
        if (client->id == g_DebugLink.connectedSocket) Disconnect();
    }
    bool Trusted(const zxSocket& client) const override { return client.id == g_DebugLink.connectedSocket; }
};

void Debug_SetHooks(const DebugLinkHooks& hooks)
{
    s_hooks = hooks;
}

const DebugLinkHooks& Debug_Hooks()
{
    return s_hooks;
}

bool Debug_OpenLink(const DebugLinkSettings& settings)
{
    if (settings.token.empty())
    {
        g_RunnerLog->Output("Debugger link not opened: no token given\n");
        return false;
    }
    Debug_CloseLink();
    auto server = std::make_unique<zxServer>(SOCKET_TCP, false);
    if (!server->Create(settings.port, true)) return false;
    g_DebugLink.peer = std::make_unique<DebugPeerRecord>();
    server->debugger = g_DebugLink.peer.get();
    // The arrays held for the debugger keep what they hold alive.
    GC_AddRootMarker(Debug_MarkHeldArrays);
    g_DebugLink.server = std::move(server);
    g_DebugLink.token = settings.token;
    g_DebugLink.forwardConsole = settings.forwardConsole;
    g_DebugLink.pingPort = settings.pingPort;
    g_DebugLink.pingEnabled = settings.ping && settings.pingPort > 0;
    g_DebugLink.lastPingTime = 0;
    // Only a link that opened can ever let a waiting game go.
    g_DebugLink.waitForDebugger = settings.waitForDebugger;
    g_DebugLink.holdingFirstRoom = false;
    g_DebugLink.pickedInstance = -1;
    g_DebugLink.lastLeftButton = false;
    g_RunnerLog->Output("Debugger link listening on 127.0.0.1:%d\n", Debug_LinkPort());
    return true;
}

void Debug_CloseLink()
{
    if (g_DebugLink.server == nullptr) return;
    Debug_StopModalThread();
    if (g_DebugLink.connectedSocket >= 0)
    {
        Network_DestroySlot(g_DebugLink.connectedSocket);
        Disconnect();
    }
    zxServer* server = g_DebugLink.server.get();
    const std::vector<zxSocket*> clients = server->clients;
    for (zxSocket* client : clients)
        Network_DestroySlot(client->id);
    server->listener->Close();
    g_DebugLink.server.reset();
    g_DebugLink.peer.reset();
    g_DebugLink.token.clear();
    g_DebugLink.pingEnabled = false;
    g_DebugLink.paused = false;
    g_DebugLink.waitForDebugger = false;
    g_DebugLink.holdingFirstRoom = false;
    g_DebugLink.output.clear();
    Debug_ForgetArrays();
}

int Debug_LinkPort()
{
    return g_DebugLink.server != nullptr ? g_DebugLink.server->listener->port : 0;
}

bool Debug_IsConnected()
{
    return g_DebugLink.connected;
}

bool Debug_IsPaused()
{
    return g_DebugLink.paused;
}

bool Debug_WaitsForDebugger()
{
    return g_DebugLink.server != nullptr && g_DebugLink.waitForDebugger;
}

void Debug_BeginWaiting()
{
    if (!Debug_WaitsForDebugger()) return;
    Profiler::Start(nullptr, 0);
    Debug_SetPaused(true);
    g_DebugLink.holdingFirstRoom = true;
    g_RunnerLog->Output("...Waiting for debugger to connect...\n");
}

void Debug_SetPaused(bool paused)
{
    Profiler::SetPaused(paused);
    g_DebugLink.paused = paused;
    g_DebugLink.stepLine = -1;
    g_DebugLink.stepCode = nullptr;
    if (!paused && s_hooks.bringToFront != nullptr) s_hooks.bringToFront();
}

void Debug_SetSleeping(bool on)
{
    if (s_hooks.setSleeping != nullptr) s_hooks.setSleeping(on);
}

void Debug_RequestRestart()
{
    RoomRequest = ROOM_REQUEST_RESTART_GAME;
}

// ---- console forwarding ----

void Debug_AppendOutput(const char* text)
{
    if (!g_DebugLink.forwardConsole || text == nullptr) return;
    const size_t length = std::strlen(text);
    if (g_DebugLink.output.size() + length < kDebugOutputCapacity - 1) g_DebugLink.output.append(text);
}

// ---- the service ----

namespace
{

// Closes the clients that let the time for presenting the token pass.
void CloseSilentClients()
{
    const int64_t now = Platform_ClockMicroseconds();
    const std::vector<zxSocket*> clients = g_DebugLink.server->clients;
    for (zxSocket* client : clients)
    {
        if (client->id == g_DebugLink.connectedSocket || now - client->acceptedAt <= kTokenWait) continue;
        g_RunnerLog->Output("Debugger: no token in time, connection closed\n");
        Network_DestroySlot(client->id);
    }
}

// Accepts, reads and runs what the debugger sent. A debugger whose slot was
// destroyed behind the link's back is gone. The places of silent clients are
// freed before accepting, so a debugger that arrives while they fill the
// server is taken in the same poll rather than refused.
void ServiceServer()
{
    NetworkWalk walk;
    if (g_DebugLink.connectedSocket >= 0 && ConnectedClient() == nullptr) Disconnect();
    CloseSilentClients();
    g_DebugLink.server->Poll();
}

// A press of the left button while the game is held picks the first live
// instance of the run room under the mouse.
void PickInstance()
{
    DebugLinkContext& link = g_DebugLink;
    if (s_hooks.rawMouse == nullptr || s_hooks.windowToRoom == nullptr) return;
    int windowX = 0;
    int windowY = 0;
    const bool down = s_hooks.rawMouse(&windowX, &windowY);
    if (down == link.lastLeftButton) return;
    link.lastLeftButton = down;
    if (!down) return;
    link.pickedInstance = -1;
    if (g_RunRoom == nullptr) return;
    int roomX = 0;
    int roomY = 0;
    s_hooks.windowToRoom(windowX, windowY, &roomX, &roomY);
    for (CInstance* instance = g_RunRoom->active.head; instance != nullptr; instance = instance->next)
    {
        if (instance->deactivated || instance->marked) continue;
        if (!instance->Collision_Point(static_cast<float>(roomX), static_cast<float>(roomY), true)) continue;
        link.pickedInstance = instance->id;
        return;
    }
}

// The debugger let a waiting game go: its first room comes now.
void EndWaiting()
{
    DebugLinkContext& link = g_DebugLink;
    if (!link.holdingFirstRoom || link.paused) return;
    link.holdingFirstRoom = false;
    link.waitForDebugger = false;
    if (s_hooks.enterFirstRoom != nullptr) s_hooks.enterFirstRoom();
    link.paused = false;
}

void Ping()
{
    const int64_t now = Platform_ClockMicroseconds();
    if (now - g_DebugLink.lastPingTime <= kPingPeriod) return;
    g_DebugLink.lastPingTime = now;
    g_RunnerLog->Output("PingIP 127.0.0.1 Port:%d\n", g_DebugLink.pingPort);
    zxSocket socket(SOCKET_UDP, 0);
    if (!socket.MakeHandle()) return;
    const SocketAddress to{0x7F000001u, static_cast<uint16_t>(g_DebugLink.pingPort)};
    const int64_t sent =
        socket.SendDatagram(to, reinterpret_cast<const uint8_t*>(kPingText), sizeof kPingText - 1, false);
    g_RunnerLog->Output("---sent= %d\n", static_cast<int>(sent));
}

} // namespace

void Debug_Poll()
{
    if (g_DebugLink.server == nullptr) return;
    g_DebugLink.lastPollTime = Platform_ClockMicroseconds();
    VM_RemoveBreakpoints();
    ServiceServer();
    VM_InsertBreakpoints();
    EndWaiting();
    if (g_DebugLink.pingEnabled && !g_DebugLink.connected) Ping();
    if (g_DebugLink.paused) PickInstance();
    if (g_DebugLink.paused) return;
    ++g_DebugLink.frameCount;
    if (s_hooks.frameRate != nullptr) g_DebugLink.fpsSum += s_hooks.frameRate();
}

namespace
{

int HoldGame()
{
    for (;;)
    {
        PickInstance();
        g_DebugLink.lastPollTime = Platform_ClockMicroseconds();
        Shell_PumpMessages();
        ServiceServer();
        if (g_DebugLink.stepMode >= 0) return 1;
        if (!g_DebugLink.paused) return 0;
        // Nobody is left to resume the game: it goes on.
        if (!g_DebugLink.connected)
        {
            g_DebugLink.paused = false;
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

int Debug_BreakLoop()
{
    if (g_DebugLink.server == nullptr) return 0;
    // Code run from inside the loop (a watch) never opens a second one.
    if (g_DebugLink.inBreakLoop) return 0;
    g_DebugLink.breakRequest = false;
    g_DebugLink.paused = true;
    g_DebugLink.inBreakLoop = true;
    const int answer = HoldGame();
    g_DebugLink.inBreakLoop = false;
    return answer;
}
void Debug_HoldForError(const char* text)
{
    g_DebugLink.lastErrorText = text != nullptr ? text : "";
    Debug_BreakLoop();
    g_DebugLink.lastErrorText.clear();
}

// ---- the modal-dialog thread ----

void Debug_StartModalThread()
{
    Profiler::SetPaused(true);
    if (g_DebugLink.server == nullptr || g_DebugLink.modalRunning) return;
    g_DebugLink.breakRequest = false;
    g_DebugLink.modalStop = false;
    g_DebugLink.modalRunning = true;
    g_DebugLink.modalThread = std::thread(
        []
        {
            for (;;)
            {
                VM_RemoveBreakpoints();
                ServiceServer();
                VM_InsertBreakpoints();
                if (g_DebugLink.modalStop) return;
                std::this_thread::sleep_for(kModalPeriod);
            }
        });
}

void Debug_StopModalThread()
{
    Profiler::SetPaused(false);
    if (!g_DebugLink.modalRunning) return;
    g_DebugLink.modalStop = true;
    g_DebugLink.modalThread.join();
    g_DebugLink.modalRunning = false;
}

// ---- stepping and breakpoints in the interpreter ----

namespace
{

// The source line of `offset` in the level's code; -1 when it has no source.
int32_t SourceLine(const VMFrame* frame, int32_t offset)
{
    const CCode* code = frame->levelCode;
    if (code == nullptr || code->text == nullptr) return -1;
    const std::optional<LineEntry> entry = Debug_FindLineEntry(code->lineInfo, offset);
    return entry ? Debug_SourceLineNumber(&*entry, code->text, nullptr) : -1;
}

bool StepReachesStop(const VMFrame* frame)
{
    const DebugLinkContext& link = g_DebugLink;
    const CCode* code = frame->levelCode;
    if (code == nullptr || code->text == nullptr || code->text[0] == '\0') return false;
    // The line of the instruction about to run: a step stops on the first
    // instruction of a new line.
    const int32_t line = SourceLine(frame, frame->pc);
    const bool otherCode = VM_LevelBytes(frame) != link.stepCode;
    if (!otherCode && line == link.stepLine) return false;
    if (link.stepMode == 0) return true;
    if (frame->depth > link.stepDepth) return false;
    return link.stepMode != 2 || otherCode;
}

} // namespace

bool Debug_StopDue(const VMFrame* frame)
{
    DebugLinkContext& link = g_DebugLink;
    if (!link.breakRequest && (link.stepMode < 0 || !StepReachesStop(frame))) return false;
    link.breakRequest = false;
    link.stepMode = -1;
    return true;
}

void Debug_SetStep(int32_t mode)
{
    DebugLinkContext& link = g_DebugLink;
    const VMFrame* frame = g_VM.currentFrame;
    if (frame != nullptr)
    {
        link.stepLine = SourceLine(frame, frame->current);
        link.stepCode = VM_LevelBytes(frame);
        link.stepDepth = frame->depth;
    }
    else
    {
        link.stepCode = nullptr;
        link.stepDepth = 0;
        link.stepLine = -1;
    }
    link.paused = false;
    Profiler::SetPaused(false);
    link.stepMode = mode;
}

uint8_t* Debug_HandleBreakpoint(uint8_t* sp, VMFrame* frame)
{
    Profiler::SetPaused(true);
    frame->pc = frame->current;
    VM_RemoveBreakpoints();
    if (g_DebugLink.server != nullptr) Debug_BreakLoop();
    // A breakpoint word that no entry of the table put there has no real
    // instruction behind it: it is passed over rather than run again.
    uint32_t word;
    std::memcpy(&word, VM_LevelBytes(frame) + frame->pc, 4);
    if (word == kBreakpointWord)
        frame->pc += 4;
    else
        sp = VM_ExecuteInstruction(frame, sp);
    VM_InsertBreakpoints();
    return sp;
}

// ---- the breakpoint table ----
// The last entry is never filled, as the table always kept one spare.

void VM_SetBreakpoint(uint8_t* address)
{
    BreakpointEntry* free = nullptr;
    for (int i = 0; i < kBreakpointEntries - 1; ++i)
    {
        BreakpointEntry& entry = g_DebugLink.breakpoints[i];
        if (entry.address == address) return;
        if (entry.address == nullptr && free == nullptr) free = &entry;
    }
    if (free == nullptr) return;
    free->address = address;
    std::memcpy(&free->savedWord, address, 4);
}

void VM_ClearBreakpoint(uint8_t* address)
{
    for (int i = 0; i < kBreakpointEntries - 1; ++i)
    {
        BreakpointEntry& entry = g_DebugLink.breakpoints[i];
        if (entry.address != address) continue;
        entry = {};
        return;
    }
}

namespace
{

// Counts an edit of the code when the table holds a breakpoint, whose word
// goes into the code and back out; answers whether it did. Without one the
// code stays as it is, and what the interpreter found in it stays good.
bool CountBreakpointEdit()
{
    for (const BreakpointEntry& entry : g_DebugLink.breakpoints)
        if (entry.address != nullptr)
        {
            VM_CountCodeEdit();
            return true;
        }
    return false;
}

} // namespace

void VM_InsertBreakpoints()
{
    if (!CountBreakpointEdit()) return;
    for (const BreakpointEntry& entry : g_DebugLink.breakpoints)
        if (entry.address != nullptr) std::memcpy(entry.address, &kBreakpointWord, 4);
}

void VM_RemoveBreakpoints()
{
    if (!CountBreakpointEdit()) return;
    for (int i = kBreakpointEntries - 1; i >= 0; --i)
    {
        const BreakpointEntry& entry = g_DebugLink.breakpoints[i];
        if (entry.address != nullptr) std::memcpy(entry.address, &entry.savedWord, 4);
    }
}

void VM_ClearBreakpoints()
{
    for (BreakpointEntry& entry : g_DebugLink.breakpoints)
        entry = {};
}
