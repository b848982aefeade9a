#include "world/RoomList.h"

#include <cstdlib>
#include <cstring>

#include "core/ChunkData.h"
#include "graphics/GraphicsDevice.h"
#include "world/Room.h"

RoomListState g_RoomList;
int32_t g_LastInstanceId = 0;
int32_t g_LastTileId = 0;

namespace
{

void DeleteRooms()
{
    for (CRoom*& room : g_RoomList.rooms)
    {
        delete room;
        room = nullptr;
    }
    g_RoomList.rooms.clear();
    g_RoomList.names.clear();
}

// The definitions are freed however the process ends: a headless run ends
// with exit() in the middle of the start-up, where the room list's vector
// would go without its rooms. Registered once the first rooms are read, so it
// runs while every other part of the runner is still there.
void FreeRoomsAtExit()
{
    static const bool registered = std::atexit(DeleteRooms) == 0;
    (void)registered;
}

// Word position of the order's count in the header, by format version.
size_t OrderCountWord(int formatVersion)
{
    if (formatVersion < 8) return 9;
    if (formatVersion <= 9) return 25;
    if (formatVersion == 10) return 26;
    if (formatVersion == 11) return 28;
    if (formatVersion == 12) return 30;
    if (formatVersion == 13) return 31;
    return 32;
}

} // namespace

void Room_Init()
{
    DeleteRooms();
    g_RoomList.order.clear();
    g_GraphicsDevice.guiWidth = -1;
    g_GraphicsDevice.guiHeight = -1;
}

bool Room_Load(const ChunkData& data)
{
    auto count = data.ChunkU32(0);
    if (!count || !data.InChunk(4, size_t{*count} * 4)) return false;
    DeleteRooms();
    FreeRoomsAtExit();
    g_RoomList.rooms.assign(*count, nullptr);
    g_RoomList.names.assign(*count, std::string());
    for (uint32_t i = 0; i < *count; ++i)
    {
        uint32_t offset = *data.ChunkU32(4 + size_t{i} * 4);
        if (offset == 0) continue;
        auto* room = new CRoom();
        g_RoomList.rooms[i] = room;
        if (!room->LoadFromChunk(data, offset)) return false;
        g_RoomList.names[i] = room->name;
    }
    return true;
}

bool Room_LoadOrder(const ChunkData& header)
{
    auto first = header.ChunkU32(0);
    if (!first) return false;
    int formatVersion = static_cast<int>((*first >> 8) & 0xFF);
    size_t countWord = OrderCountWord(formatVersion);
    auto count = header.ChunkU32(countWord * 4);
    if (!count || !header.InChunk((countWord + 1) * 4, size_t{*count} * 4)) return false;
    g_RoomList.order.resize(*count);
    for (uint32_t i = 0; i < *count; ++i)
        g_RoomList.order[i] = static_cast<int32_t>(*header.ChunkU32((countWord + 1 + i) * 4));
    return true;
}

void Room_SetLastInstanceId(int32_t id)
{
    g_LastInstanceId = id;
}

void Room_SetLastTileId(int32_t id)
{
    g_LastTileId = id;
}

bool Room_Prepare()
{
    return true;
}

int32_t Room_Number()
{
    return static_cast<int32_t>(g_RoomList.rooms.size());
}

CRoom* Room_Data(int32_t index)
{
    if (index < 0 || index >= Room_Number()) return nullptr;
    return g_RoomList.rooms[static_cast<size_t>(index)];
}

bool Room_Exists(int32_t index)
{
    return Room_Data(index) != nullptr;
}

const char* Room_Name(int32_t index)
{
    if (!Room_Exists(index)) return "<undefined>";
    return g_RoomList.names[static_cast<size_t>(index)].c_str();
}

int32_t Room_Find(const char* name)
{
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < Room_Number(); ++i)
        if (Room_Exists(i) && g_RoomList.rooms[static_cast<size_t>(i)]->name == name) return i;
    return -1;
}

int32_t Room_First()
{
    return g_RoomList.order.empty() ? -1 : g_RoomList.order.front();
}

int32_t Room_Last()
{
    return g_RoomList.order.empty() ? -1 : g_RoomList.order.back();
}

int32_t Room_Previous(int32_t room)
{
    const std::vector<int32_t>& order = g_RoomList.order;
    for (size_t i = 1; i < order.size(); ++i)
        if (order[i] == room) return order[i - 1];
    return -1;
}

int32_t Room_Next(int32_t room)
{
    const std::vector<int32_t>& order = g_RoomList.order;
    if (order.size() < 2) return -1;
    for (size_t i = order.size() - 1; i-- > 0;)
        if (order[i] == room) return order[i + 1];
    return -1;
}

void Room_Free()
{
    g_RunRoom = nullptr;
    DeleteRooms();
    g_RoomList.order.clear();
}
