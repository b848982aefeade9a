// The debug container beside the game data: its chunk walk, then the
// creation-code name of every entry of its instance table (and of one past
// the end). The starting input is a small container with an empty line
// table, an empty script table and an instance table of two named entries.

#include <algorithm>
#include <cstring>
#include <iterator>

#include "runner/GameData.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tools/pack/ContainerWriter.h"

namespace
{

using fuzz::Bytes;

// Fuzzed tables may claim any count; the lookups stop after this many.
constexpr uint32_t kMaxLookups = 4096;

std::vector<Bytes> Containers()
{
    pack::ContainerWriter writer;
    for (const char* emptyTable : {"DBGI", "SCPT"})
    {
        writer.BeginChunk(emptyTable);
        writer.U32(0);
        writer.EndChunk();
    }
    const char* const names[] = {"inst_lamp_Create", "inst_gate_Create"};
    writer.BeginChunk("INST");
    writer.ResourceList(
        std::size(names), [](size_t) { return true; }, [&](size_t index) { writer.String(names[index]); });
    writer.EndChunk();
    return {writer.Finish()};
}

// A name is a whole text inside the container read.
void CheckName(const char* name)
{
    if (name == nullptr) return;
    const std::vector<uint8_t>& container = g_GameData.debugBytes;
    const auto* first = reinterpret_cast<const char*>(container.data());
    fuzz::Check(name >= first && name < first + container.size());
    const size_t room = container.size() - static_cast<size_t>(name - first);
    fuzz::Check(strnlen(name, room) < room);
}

bool ReadDebugContainer(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            LoadDebugContainer(Bytes(data, data + size));
            const bool hasTable = g_GameData.debugInstances != nullptr;
            const uint32_t lookups = std::min(g_GameData.debugInstanceCount, kMaxLookups);
            for (uint32_t ordinal = 0; ordinal <= lookups; ++ordinal)
                CheckName(DebugContainer_InstanceName(ordinal));
            CheckName(DebugContainer_InstanceName(g_GameData.debugInstanceCount));
            LoadDebugContainer({});
            return hasTable;
        });
}

const fuzz::Registration kTargets{{"debug_container", ReadDebugContainer, Containers}};

} // namespace
