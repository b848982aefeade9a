// The debugger's command reader on whole packets, as an authenticated
// debugger would send them. A packet that reads cleanly is carried out too,
// unless it asks for a watch, whose code the debugger writes itself and
// which may loop for as long as it likes.

#include "net/PacketFraming.h"
#include "tests/fuzz/FuzzTarget.h"
#include "vm/DebugLinkState.h"

namespace
{

using fuzz::Bytes;

bool ReadCommand(const uint8_t* data, size_t size)
{
    auto copy = fuzz::ExactCopy(data, size);
    return fuzz::Quietly(
        [&]
        {
            DebugRequestPtr request = Debug_ReadPacket(copy.get(), size);
            if (request == nullptr) return false;
            if (Debug_RequestRunsCode(*request)) return true;
            DebugReply reply;
            Debug_RunRequest(*request, reply);
            if (!reply.empty())
            {
                uint32_t length;
                std::memcpy(&length, reply.data() + 4, 4);
                fuzz::Check(length == reply.size());
            }
            VM_ClearBreakpoints();
            g_DebugLink.paused = false;
            return true;
        });
}

Bytes Packet(uint32_t command, std::initializer_list<uint32_t> payload)
{
    Bytes bytes;
    for (uint32_t word : {kDebuggerMark, 44u, 0u, command})
        Debug_PutU32(bytes, word);
    for (uint32_t word : payload)
        Debug_PutU32(bytes, word);
    if (bytes.size() < 44) bytes.resize(44);
    Debug_PatchU32(bytes, 8, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

std::vector<Bytes> CommandSeeds()
{
    return {Packet(1, {7, 1}),
            Packet(3, {}),
            Packet(2, {}),
            Packet(7, {2, 100001, 100002}),
            Packet(8, {2, 1, 0x20000000, 0, 0}),
            Packet(9, {1, 0, 0x10000000, 1}),
            Packet(11, {0x7F}),
            Packet(12, {1, 1, 0x30000000, 0xFFFFFFFF}),
            Packet(13, {2, 0, 0, 0xFFFFFFFF, 5, 0, 0}),
            Packet(16, {1, 0, 5}),
            Packet(17, {5, 0, 1, 1, 1, 2, 0x41}),
            Packet(18, {2, 0, 0, 3, 1}),
            Packet(19, {3, 1, 0, 0, 11, 0x7F, 15})};
}

const fuzz::Registration kTargets{
    {"debug_commands", ReadCommand, CommandSeeds},
};

} // namespace
