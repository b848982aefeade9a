// The reader of saved games on a queued load: the whole save is parsed and,
// when it parses, replaces a small world of two rooms read from a packed
// container. The starting inputs are saves the writer makes of that world.

#include <cstring>
#include <optional>

#include "core/Code.h"
#include "core/GameHeader.h"
#include "core/UserVariable.h"
#include "data/BufferTable.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tools/pack/GameData.h"
#include "world/GameSave.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RoomChange.h"
#include "world/RoomList.h"

namespace
{

using fuzz::Bytes;

// The container is packed once, on the first call, and later calls return the same bytes by const
// reference. Both users copy it first, because MakeWorld takes a container it may modify.
const Bytes& Container()
{
    static const Bytes container = []
    {
        pack::Game game;
        // This matches the higher of the two placed instance ids, 100002. MakeWorld gives
        // g_LastInstanceId the same number, and g_LastTileId the id of the one tile, so a change
        // here must be made there too.
        game.header.lastInstanceId = 100002;
        game.objects = {pack::Object{.name = "oThing"}, pack::Object{.name = "oFront", .depth = -5}};
        game.rooms = {pack::Room{.name = "rMain",
                                 .instances = {pack::RoomInstance{.x = 5, .y = 6, .object = 0, .id = 100001},
                                               pack::RoomInstance{.x = 7, .y = 8, .object = 1, .id = 100002}},
                                 .tiles = {pack::RoomTile{.x = 1, .y = 2, .id = 10000001}}},
                      pack::Room{.name = "rSide", .persistent = true}};
        return pack::PackGame(game);
    }();
    return container;
}

// Runs both before a world is built and after it is used, so it has to cope with a world that is
// empty or only partly loaded. The rooms are owned through g_RunRooms and null entries are
// harmless to delete. g_RunRoom only aliases one of the entries, so it is cleared and not deleted
// a second time.
void FreeWorld()
{
    GameSave_ResetQueue();
    for (CRoom* room : g_RunRooms)
        delete room;
    g_RunRooms.clear();
    g_RunRoom = nullptr;
    InstanceHash_Clear(HASH_FREE_KEEP);
    Room_Free();
    Object_Free();
    Variable_ResetUserState();
    Buffer_ResetAll();
    GameHeader_Reset();
}

// The packed game's objects and rooms, three globals and two instance slots,
// and the first room being played.
bool MakeWorld(Bytes& container)
{
    FreeWorld();
    const std::optional<ChunkData> header = fuzz::FindChunk(container.data(), container.size(), "GEN8");
    // The version is the second byte of the chunk, so the size test guards index 1; a container
    // with no GEN8 chunk, or a shorter one, counts as version 15.
    g_GameHeader.formatVersion = header && header->chunkSize >= 2 ? header->Chunk()[1] : 15;
    std::optional<ChunkData> strings = fuzz::FindChunk(container.data(), container.size(), "STRG");
    std::optional<ChunkData> objects = fuzz::FindChunk(container.data(), container.size(), "OBJT");
    std::optional<ChunkData> rooms = fuzz::FindChunk(container.data(), container.size(), "ROOM");
    // The chain stops at the first chunk that is absent or refused. What was loaded by then stays
    // until the next FreeWorld, which is the first step of the next MakeWorld.
    if (!strings || !objects || !rooms || !STRG_Load(*strings) || !Object_Load(*objects) ||
        !Room_Load(*rooms))
        return false;
    Object_LinkParents();
    // Three global slots allow indices 0 to 2 and two instance slots allow 0 and 1, which are the
    // highest that Saves fills.
    g_UserVariables.globalSlotCount = 3;
    g_UserVariables.instanceSlotCount = 2;
    Variable_FindOrAddName("bonus");
    Variable_CreateGlobalObject();
    Variable_ResetGlobalDeclared();
    g_LastInstanceId = 100002;
    g_LastTileId = 10000001;
    // One entry per room, null while no live copy of that room is held. Only entry 0 is filled
    // here; Saves later puts its kept room in entry 1.
    g_RunRooms.assign(static_cast<size_t>(Room_Number()), nullptr);
    g_RunRoom = new CRoom();
    g_RunRooms[0] = g_RunRoom;
    g_RoomIndex = 0;
    g_RunRoom->Assign(Room_Data(0), true);
    return true;
}

// Needs a world from MakeWorld. The buffer starts at 1024 bytes and can grow, so its position
// after writing, not its size, gives the length of the save. The bytes are copied out before the
// buffer is deleted.
Bytes SaveOfWorld()
{
    const int32_t index = CreateBuffer(1024, eBuffer_Grow, 1);
    Game_SaveBuffer(index);
    IBuffer* buffer = GetIBuffer(index);
    Bytes save(buffer->GetData(), buffer->GetData() + buffer->GetPosition());
    DeleteBuffer(index);
    return save;
}

// Saves of the plain world, of one with more in every part, and of one that
// also holds a kept copy of the second room.
std::vector<Bytes> Saves()
{
    std::vector<Bytes> saves;
    fuzz::Quietly(
        [&]
        {
            Bytes container = Container();
            if (!MakeWorld(container)) return false;
            g_UserVariables.globalDeclared.resize(4); // short saves fuzz faster
            // The three saves come from one world that keeps growing, so each later save also
            // holds what was added before it.
            saves.push_back(SaveOfWorld());
            g_GlobalObject->slots[0] = ScriptValue::Real(3);
            g_GlobalObject->slots[1] = ScriptValue::String("text");
            g_GlobalObject->slots[2].MakeRealArray({1, 2});
            // Index 1 is inside the four entries kept by the resize above.
            g_UserVariables.globalDeclared[1] = 1;
            CInstance* a = g_RunRoom->AddInstance(10, 20, 0);
            a->slots[1] = ScriptValue::String("tag");
            ScriptValue bonus = ScriptValue::Real(4);
            Variable_SetNamed(a, "bonus", ARRAY_INDEX_NONE, &bonus);
            g_RunRoom->AddInstance(30, 40, 1)->deactivated = true;
            g_RunRoom->UpdateActive();
            g_RunRoom->AddTile(CTile{});
            g_RunRoom->views[1].xview = 2.5f;
            saves.push_back(SaveOfWorld());
            auto* kept = new CRoom();
            kept->Assign(Room_Data(1), true);
            kept->AddInstance(1, 1, 0);
            // Entry 1 is still null here, so no room is lost, and from now on FreeWorld deletes
            // the kept one.
            g_RunRooms[1] = kept;
            saves.push_back(SaveOfWorld());
            FreeWorld();
            return true;
        });
    return saves;
}

// The world is rebuilt for each input, so a load cannot depend on what an earlier input left in
// it.
bool LoadSave(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            Bytes container = Container();
            if (!MakeWorld(container)) return false;
            const int32_t index = CreateBuffer(static_cast<int32_t>(size), eBuffer_Grow, 1);
            // An empty input may come with a null pointer, which memcpy must not be given even for
            // zero bytes.
            if (size != 0) std::memcpy(GetIBuffer(index)->GetData(), data, size);
            // The load takes two steps, and the pending load is attempted only if the buffer was
            // accepted first.
            const bool loaded = Game_LoadBuffer(index) && Game_DoPendingLoad();
            if (loaded) fuzz::Check(g_RunRoom != nullptr && g_RunRoom == g_RunRooms[g_RoomIndex]);
            // This also resets the buffer table, which is why the input's buffer is not deleted by
            // its index.
            FreeWorld();
            return loaded;
        });
}

const fuzz::Registration kTargets{{"game_save", LoadSave, Saves}};

} // namespace
