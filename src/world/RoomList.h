#pragma once
// The game's rooms as resources: the room definitions by room number, their
// names, the room order walked by room_goto_next and room_goto_previous (its
// first entry starts the game), and the id counters of new instances and tiles.

#include <cstdint>
#include <string>
#include <vector>

struct ChunkData;
class CRoom;

struct RoomListState
{
    std::vector<CRoom*> rooms;      // definitions; null for an empty slot
    std::vector<std::string> names; // parallel to rooms; "" for an empty slot
    std::vector<int32_t> order;     // room indices
};
extern RoomListState g_RoomList;

// The last instance id handed out; a new instance takes this plus one.
extern int32_t g_LastInstanceId;
// The last tile id handed out, likewise.
extern int32_t g_LastTileId;

// Empties the room list, the names and the order (before the container walk).
void Room_Init();
// Reads the ROOM chunk; false when its count or a record does not fit.
bool Room_Load(const ChunkData& data);
// Reads the room order from the header (the GEN8 chunk; its format version is
// its byte 1); false when the order does not fit the chunk.
bool Room_LoadOrder(const ChunkData& header);
void Room_SetLastInstanceId(int32_t id);
void Room_SetLastTileId(int32_t id);
bool Room_Prepare();
// The number of room slots, empty ones included.
int32_t Room_Number();
bool Room_Exists(int32_t index);
// The definition, null outside the list or for an empty slot.
CRoom* Room_Data(int32_t index);
// The name; "<undefined>" outside the list or for an empty slot.
const char* Room_Name(int32_t index);
// The lowest index holding a room of exactly that name, else -1.
int32_t Room_Find(const char* name);
int32_t Room_First();
int32_t Room_Last();
// The entry before the room's first place in the order, -1 when none.
int32_t Room_Previous(int32_t room);
// The entry after the room's last place in the order, -1 when none.
int32_t Room_Next(int32_t room);
// Shutdown: no run room, every definition deleted, the order and names freed.
void Room_Free();
