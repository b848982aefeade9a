// The network_* built-ins: sockets and servers named by their slot, buffers
// sent as framed packets, raw bytes or datagrams, and the settings.
#include "net/NetworkFunctions.h"

#include <memory>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "core/ValueInternal.h"
#include "data/BufferTable.h"
#include "net/Network.h"
#include "net/Rudp.h"
#include "net/zxServer.h"
#include "net/zxSocket.h"

using value_detail::TruncateToInt32;

namespace
{

// Reads `real` without looking at the value's kind, so callers check the arguments first.
int32_t Whole(const ScriptValue& value)
{
    return TruncateToInt32(value.real);
}

void Report(const char* text)
{
    Error_Report(text, false);
}

// A new script socket in the lowest free slot; -1 (reported) when none is free.
int NewSocket(int type)
{
    if (type == SOCKET_BLUETOOTH) Report("Error: Bluetooth not yet implemented");
    const int id = Network_AllocSlot();
    if (id < 0)
    {
        Report("Cannot allocate any more sockets");
        return -1;
    }
    // Network_AllocSlot only finds a free slot; it is Network_Place that marks it in use. The
    // socket starts unowned by any server, so the poll reads it itself.
    Network_Place(id, std::make_unique<zxSocket>(type, kScriptReceiveBuffer), false);
    return id;
}

// The answer is set to -1 before any check, so each early return below leaves the script with -1;
// only a placed server replaces it with its slot id.
void CreateServer(ScriptValue& result, int argc, ScriptValue* args, bool raw)
{
    result.SetReal(-1);
    if (!Buffer_CheckArgs(argc, args, "RRR")) return;
    const int type = Whole(args[0]);
    const int port = Whole(args[1]);
    const int maxClients = Whole(args[2]);
    if (maxClients > kServerClientLimit)
    {
        char text[128];
        std::snprintf(text, sizeof text,
                      "Maximum number of clients for server must be less than %d on this platform",
                      kServerClientLimit);
        return Report(text);
    }
    if (maxClients < 1) return Report("Maximum number of clients for server cannot be less than 1");
    // Nothing reserves this slot until Network_Place below, so no other socket or server may be
    // placed between the two calls.
    const int id = Network_AllocSlot();
    if (id < 0) return Report("Cannot allocate anymore sockets");
    auto server = std::make_unique<zxServer>(type, raw);
    server->maxClients = maxClients;
    // A server that fails here was never placed: the unique_ptr frees it and the slot stays free.
    if (!server->Create(port)) return;
    Network_Place(id, std::move(server));
    result.SetReal(id);
}

// Answers 0 for bad arguments or an id without a client socket, else what the connect or handshake
// returned. In non-blocking mode the handshake is only marked as wanted here, and PollSocket
// advances the connect on later polls. In blocking mode it runs to its end before this returns.
void Connect(ScriptValue& result, int argc, ScriptValue* args, bool handshake)
{
    result.SetReal(0);
    if (!Buffer_CheckArgs(argc, args, "RSR")) return;
    const int id = Whole(args[0]);
    if (id < 0) return Report("Illegal socket index");
    // Looks up plain sockets only, so a server's id gives null here and cannot be connected.
    zxSocket* socket = Network_Socket(id);
    if (socket == nullptr) return;
    // The blocking handshake lets servers run, whose events may destroy this socket.
    NetworkWalk walk;
    const bool nonBlocking = g_Network.nonBlockingConnects;
    // Written on every connect, so a raw or blocking one clears a wish left by an earlier
    // non-blocking connect on the same socket.
    socket->handshakeWanted = handshake && nonBlocking;
    int answer = socket->Connect(ZXGS(args, 1), Whole(args[2]), nonBlocking, g_Network.connectTimeout);
    // Only an answer of 0 from Connect goes on to the handshake; any other is passed to the script
    // unchanged.
    if (answer == 0 && handshake && !nonBlocking) answer = socket->BlockingHandshake();
    result.SetReal(answer);
}

// The first `size` bytes of the buffer an argument names; null when the
// buffer does not exist or is smaller (no bytes past its end go out).
const uint8_t* SendBytes(const ScriptValue& bufferArg, const ScriptValue& sizeArg, int32_t* size)
{
    const IBuffer* buffer = GetIBuffer(Whole(bufferArg));
    *size = Whole(sizeArg);
    // The whole buffer may be sent, and so may nothing: for a buffer of 64 bytes, sizes 0 to 64
    // pass, while 65 and -1 give null.
    if (buffer == nullptr || *size < 0 || *size > buffer->GetSize()) return nullptr;
    return buffer->GetData();
}

// Sends over a stream, as a packet with a header when `framed` is set and as bare bytes otherwise.
// A missing socket, a missing buffer or a size that does not fit answers -1 without a report.
void SendStream(ScriptValue& result, int argc, ScriptValue* args, bool framed)
{
    result.SetReal(-1);
    if (!Buffer_CheckArgs(argc, args, "RRR")) return;
    // A server's id stands for its listening socket here, unlike in Connect.
    zxSocket* socket = Network_SocketOf(Whole(args[0]));
    int32_t size = 0;
    const uint8_t* bytes = SendBytes(args[1], args[2], &size);
    if (socket == nullptr || bytes == nullptr) return;
    result.SetReal(
        static_cast<double>(framed ? socket->SendPacket(bytes, size) : socket->SendRaw(bytes, size)));
}

// Tells two failures apart: -1 for bad arguments, socket or buffer, and -2 for a host that does
// not resolve.
void SendUdp(ScriptValue& result, int argc, ScriptValue* args, bool framed)
{
    result.SetReal(-1);
    if (!Buffer_CheckArgs(argc, args, "RSRRR")) return;
    const int id = Whole(args[0]);
    zxSocket* socket = Network_SocketOf(id);
    int32_t size = 0;
    const uint8_t* bytes = SendBytes(args[3], args[4], &size);
    if (socket == nullptr || bytes == nullptr) return;
    uint32_t ip = 0;
    // The name is looked up last, so a call that fails on its socket or buffer costs no lookup.
    if (!Platform_Sockets().Resolve(ZXGS(args, 1), &ip))
    {
        result.SetReal(-2);
        return;
    }
    const SocketAddress to{ip, static_cast<uint16_t>(Whole(args[2]))};
    // Reliable delivery needs both a framed send and a socket switched to it by
    // network_set_config; a raw send goes out as a plain datagram even on a reliable socket.
    const int64_t sent = framed && socket->reliable ? Rudp_Send(id, to, bytes, size)
                                                    : socket->SendDatagram(to, bytes, size, framed);
    result.SetReal(static_cast<double>(sent));
}

} // namespace

void F_NetworkCreateSocket(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1);
    if (!Buffer_CheckArgs(argc, args, "R")) return;
    const int type = Whole(args[0]);
    const int id = NewSocket(type);
    if (id < 0) return;
    // Only a UDP socket gets its handle at creation, and the poll passes over a socket that has
    // none.
    if (type == SOCKET_UDP && !Network_Socket(id)->MakeHandle())
    {
        // NewSocket has already placed the socket, so a failure must empty the slot again or it
        // would stay in use with no id known to the script.
        Network_DestroySlot(id);
        return;
    }
    result.SetReal(id);
}

void F_NetworkCreateSocketExt(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1);
    if (!Buffer_CheckArgs(argc, args, "RR")) return;
    const int id = NewSocket(Whole(args[0]));
    if (id < 0) return;
    zxSocket* socket = Network_Socket(id);
    // Every type gets its handle at once here, because binding to the port needs one. If either
    // step fails, the slot is emptied and the answer stays -1.
    if (!socket->MakeHandle() || !socket->Bind(static_cast<uint16_t>(Whole(args[1]))))
    {
        Network_DestroySlot(id);
        return;
    }
    result.SetReal(id);
}

void F_NetworkCreateServer(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    CreateServer(result, argc, args, false);
}

void F_NetworkCreateServerRaw(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    CreateServer(result, argc, args, true);
}

void F_NetworkConnect(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    Connect(result, argc, args, true);
}

void F_NetworkConnectRaw(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    Connect(result, argc, args, false);
}

void F_NetworkSendPacket(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    SendStream(result, argc, args, true);
}

void F_NetworkSendRaw(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    SendStream(result, argc, args, false);
}

void F_NetworkSendBroadcast(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1);
    if (!Buffer_CheckArgs(argc, args, "RRRR")) return;
    // Checked apart from SendBytes so that a missing buffer is reported; a buffer that is merely
    // too small answers -1 silently.
    if (GetIBuffer(Whole(args[2])) == nullptr) return Report("Illegal Buffer ID");
    zxSocket* socket = Network_SocketOf(Whole(args[0]));
    int32_t size = 0;
    const uint8_t* bytes = SendBytes(args[2], args[3], &size);
    if (socket == nullptr || bytes == nullptr) return;
    const int64_t sent = socket->Broadcast(static_cast<uint16_t>(Whole(args[1])), bytes, size);
    result.SetReal(static_cast<double>(sent == size ? size : sent));
}

void F_NetworkSendUdp(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    SendUdp(result, argc, args, true);
}

void F_NetworkSendUdpRaw(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    SendUdp(result, argc, args, false);
}

// A name that does not resolve leaves the first answer in place; otherwise the script gets the
// address as text.
void F_NetworkResolve(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetString("");
    if (!Buffer_CheckArgs(argc, args, "S")) return;
    uint32_t ip = 0;
    if (Platform_Sockets().Resolve(ZXGS(args, 0), &ip)) result.SetString(SocketAddress_Text(ip).c_str());
}

// Reads nothing from the network: it checks its arguments and answers 0. Received data reaches
// scripts through the buffer of the event that Network_RaiseData performs.
void F_NetworkReceivePacket(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0);
    if (!Buffer_CheckArgs(argc, args, "RRR")) return;
    if (GetIBuffer(Whole(args[1])) == nullptr) Report("Illegal Buffer ID");
}

void F_NetworkDestroy(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1);
    if (!Buffer_CheckArgs(argc, args, "R")) return;
    // An id outside the table or of a free slot does nothing. During a walk the object is only
    // retired, so a script may destroy a socket from within its own event.
    Network_DestroySlot(Whole(args[0]));
}

void F_NetworkSetTimeout(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0);
    if (!Buffer_CheckArgs(argc, args, "RRR")) return;
    zxSocket* socket = Network_SocketOf(Whole(args[0]));
    if (socket == nullptr) return;
    // An answer of 0 means the timeouts were set or the id names no socket; -1 means the socket
    // refused them.
    result.SetReal(socket->SetTimeouts(Whole(args[1]), Whole(args[2])) ? 0 : -1);
}

// Takes a setting number and a value. The value is a plain setting for 0 and 1, but the id of a
// socket or server for 2 and 3.
void F_NetworkSetConfig(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0);
    if (argc != 2) return Report("Illegal argument count");
    const bool configNumber = args[0].kind == VALUE_KIND_REAL;
    const bool valueNumber = args[1].kind == VALUE_KIND_REAL;
    // One number among the two is enough to pass. A setting that is not a number becomes -1 and
    // ends in the default case, and a value that is not a number counts as 0.
    if (!configNumber && !valueNumber) return Report("Illegal argument type");
    const int config = configNumber ? Whole(args[0]) : -1;
    const double value = valueNumber ? args[1].real : 0.0;
    switch (config)
    {
    case 0:
        g_Network.connectTimeout = TruncateToInt32(value);
        return;
    case 1:
        // Anything above one half turns it on: 1 does, 0.5 does not.
        g_Network.nonBlockingConnects = value > 0.5;
        return;
    case 2:
    case 3:
        if (zxSocket* socket = Network_SocketOf(TruncateToInt32(value)))
        {
            socket->reliable = config == 2;
            // Switching off also drops the reliable state kept under this id. A server's listener
            // carries the server's own id, set by Network_Place, so this matches the id SendUdp
            // passes to Rudp_Send.
            if (!socket->reliable) Rudp_ForgetSocket(socket->id);
        }
        return;
    default:
        Report("network_set_config : unknown parameter");
        result.SetReal(-1);
    }
}

// The "Networking.." family, in its fixed order: compiled game code calls
// built-ins by index. network_send_broadcast takes four arguments.
const FunctionTableEntry kNetworkFunctions[] = {
    {"network_create_socket", F_NetworkCreateSocket, 1, 0},
    {"network_create_socket_ext", F_NetworkCreateSocketExt, 2, 0},
    {"network_create_server", F_NetworkCreateServer, 3, 0},
    {"network_create_server_raw", F_NetworkCreateServerRaw, 3, 0},
    {"network_connect", F_NetworkConnect, 3, 0},
    {"network_connect_raw", F_NetworkConnectRaw, 3, 0},
    {"network_send_packet", F_NetworkSendPacket, 3, 0},
    {"network_send_raw", F_NetworkSendRaw, 3, 0},
    {"network_send_broadcast", F_NetworkSendBroadcast, 4, 0},
    {"network_send_udp", F_NetworkSendUdp, 5, 0},
    {"network_send_udp_raw", F_NetworkSendUdpRaw, 5, 0},
    {"network_resolve", F_NetworkResolve, 1, 0},
    {"network_receive_packet", F_NetworkReceivePacket, 3, 0},
    {"network_destroy", F_NetworkDestroy, 1, 0},
    {"network_set_timeout", F_NetworkSetTimeout, 3, 0},
    {"network_set_config", F_NetworkSetConfig, 2, 0},
};

void InitFunctions_Network()
{
    // On a table with nothing in it the slot loop does no work, since Network_DestroySlot returns
    // at once for a free slot.
    Network_Shutdown();
    Function_AddTable(kNetworkFunctions);
}
