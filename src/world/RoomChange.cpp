/*
 * Carries the game from one room to the next in two separate halves, asking and doing. The script
 * built-ins and Command functions only write RoomRequest. Room_End then runs the leaving events,
 * turns persistent instances into copies in g_PersistentCarry and keeps or deletes the run-time
 * room. StartRoom builds or reuses the room for the new index, merges those copies in and runs the
 * creation and start events. The halves share g_RunRoom, g_RunRooms and the carry array, so
 * Room_End has to finish before StartRoom replaces g_RunRoom.
 */
#include "world/RoomChange.h"

#include <string>

#include "assets/Effects.h"
#include "assets/Text.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "core/ZxObjectBase.h"
#include "graphics/DrawState.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/VertexFormat.h"
#include "platform/Headless.h"
#include "world/Event.h"
#include "world/GraphicsWindow.h"
#include "world/Instance.h"
#include "world/Layer.h"
#include "world/Object.h"
#include "world/PendingInstances.h"
#include "world/Room.h"
#include "world/RoomList.h"
#include "world/RoomRequest.h"
#include "world/RunState.h"

int32_t g_RoomIndex = 0;
std::vector<CRoom*> g_RunRooms;
std::vector<CInstance*> g_PersistentCarry;

namespace
{

// Only a first reservation, not a limit: an eleventh carried instance makes the vector grow.
constexpr size_t kCarryStartCapacity = 10;

RoomChangeHooks s_hooks;

void RunHook(void (*hook)())
{
    // Covers the hooks that return nothing; finaliseExtensions returns a bool, so EndGame tests
    // that one itself.
    if (hook != nullptr) hook();
}

void FatalRoomError(const std::string& text)
{
    Error_Report(text.c_str(), true);
    // Set after the report, so the quit request replaces whatever room the caller had already
    // posted.
    RoomRequest = ROOM_REQUEST_QUIT;
}

void RequestRoom(int32_t room)
{
    // The request is written before the check on purpose of order: for a missing room
    // FatalRoomError overwrites it with the quit request, and the reverse order would put the bad
    // index back.
    RoomRequest = room;
    g_RunState.transitionKind = 0;
    if (!Room_Exists(room)) FatalRoomError("Unexisting room number: " + std::to_string(room));
}

// A persistent room entered again: its instances rejoin their objects and the hash.
void RejoinInstances(CRoom* room)
{
    for (CInstance* instance = room->active.head; instance != nullptr; instance = instance->next)
    {
        if (instance->object != nullptr) instance->object->AddInstance(instance);
        InstanceHash_Insert(instance->id, instance);
    }
}

// Each carried copy replaces the placed instance of its id, or joins the room.
void ReceiveCarriedInstances(CRoom* room)
{
    for (CInstance* copy : g_PersistentCarry)
    {
        // Ids are the only link between a copy and a placed instance, so the search compares
        // nothing else. It is linear in the active list for each copy.
        CInstance* receiver = room->active.head;
        while (receiver != nullptr && receiver->id != copy->id)
            receiver = receiver->next;
        if (receiver != nullptr)
        {
            receiver->Assign(*copy, true);
            receiver->RebuildPhysics(room);
        }
        else
        {
            // No instance in the room has this id, so a new one is made and entered in the depth
            // list, the hash and the layers. The branch above needs none of that, because its
            // receiver is already in the room's list.
            receiver = new CInstance(copy->x, copy->y, copy->id, copy->object_index, false);
            receiver->Assign(*copy, true);
            receiver->RebuildPhysics(room);
            InstanceList_InsertByDepth(room->active, receiver);
            InstanceHash_Insert(receiver->id, receiver);
            Layer_AddInstance(receiver);
        }
        // Tells CreatePlacedInstances that this instance has already lived in an earlier room, so
        // its Create event must not run a second time.
        receiver->carriedOver = true;
        // The receiver has taken over the state, and the carry array owned the copy, so it is
        // freed here and the array emptied after the loop.
        delete copy;
    }
    g_PersistentCarry.clear();
    g_PersistentCarry.shrink_to_fit();
}

// Create events and creation codes of the placed instances, in placement order.
void CreatePlacedInstances(CRoom* room)
{
    for (int32_t id : room->createdIds)
    {
        // Looked up afresh for each id, because the events of earlier instances in this loop run
        // game code that can change which instances remain.
        CInstance* instance = Instance_FindById(id);
        if (instance == nullptr) continue;
        if (instance->carriedOver)
        {
            // The flag is used up here, so it suppresses creation for this room entry only.
            instance->carriedOver = false;
            continue;
        }
        // An instance marked by an earlier one's creation code gets no Create event; StartRoom
        // removes it right after this pass.
        if (instance->marked) continue;
        Perform_Event_Object(instance, instance, instance->object_index, EVENT_CREATE, 0);
        if (instance->creationCode != nullptr)
            Code_ExecuteReportingErrors(instance, instance, instance->creationCode, nullptr, false);
        instance->created = true;
    }
    // The ids serve a single pass, and a kept room skips this function on later visits, so the
    // memory is released.
    room->createdIds.clear();
    room->createdIds.shrink_to_fit();
}

void RunRoomCreationCode(CRoom* room)
{
    // Code runs on an instance, so the room's code gets a temporary one that
    // is in no list (the object model's global object is no instance).
    auto* self = new CInstance(0.0f, 0.0f, 0, 0, false);
    Code_ExecuteReportingErrors(self, self, room->creationCode, nullptr, false);
    delete self;
    // A headless run ends here with exit code 0, so StartRoom's Room Start event is not reached
    // after a room's creation code.
    if (Platform_IsHeadless()) Error_ExitProcess(0);
}

void PerformOnRoom(CRoom* room, int number)
{
    Perform_Event_All(EVENT_OTHER, number);
    // Instances marked during the event are deleted before the next step, so when Room End is
    // followed by Game End, the second event no longer reaches those the first one marked.
    room->RemoveMarked();
}

// Persistent instances leave as copies in the carry array; the originals are marked.
void CarryPersistentInstances(CRoom* room)
{
    g_PersistentCarry.clear();
    g_PersistentCarry.reserve(kCarryStartCapacity);
    for (CInstance* instance = room->active.head; instance != nullptr; instance = instance->next)
    {
        if (instance->marked || instance->deactivated || !instance->persistent) continue;
        auto* copy = new CInstance(instance->x, instance->y, instance->id, instance->object_index, false);
        copy->Assign(*instance, false);
        g_PersistentCarry.push_back(copy);
        // The mark makes the RemoveMarked call that follows in Room_End delete the original, so a
        // kept room does not hold a second instance with the id of the travelling copy.
        instance->marked = true;
    }
}

// A kept room's remaining instances leave their objects, layers and the hash
// but stay in its lists for the next visit.
void SetPersistentRoomAside(CRoom* room)
{
    for (CInstance* instance = room->active.head; instance != nullptr; instance = instance->next)
    {
        if (instance->marked || instance->deactivated || instance->persistent) continue;
        if (instance->object != nullptr) instance->object->RemoveInstance(instance);
        Layer_RemoveInstance(instance);
        InstanceHash_RemoveInstance(instance);
    }
}

void DeleteRunRoom(CRoom* room)
{
    // The slot is taken by reference so that the null lands in the vector itself. Without it
    // EndGame would delete the same room again.
    for (CRoom*& slot : g_RunRooms)
        if (slot == room) slot = nullptr;
    delete room;
}

} // namespace

void RoomChange_SetHooks(const RoomChangeHooks& hooks)
{
    // The whole set is replaced at once: an entry left null in a second call removes the hook
    // installed by the first.
    s_hooks = hooks;
}

void Command_RoomGoto(int32_t room, int32_t)
{
    // The transition argument is ignored, and RequestRoom sets the stored transition kind to 0.
    RequestRoom(room);
}

void Command_RoomPrevious(int32_t transition)
{
    if (g_RoomIndex == Room_First())
    {
        FatalRoomError("Moving to previous room before the first room.");
        // Returning here keeps the quit request; going on would post a room over it.
        return;
    }
    Command_RoomGoto(Room_Previous(g_RoomIndex), transition);
}

void Command_RoomNext(int32_t transition)
{
    if (g_RoomIndex == Room_Last())
    {
        FatalRoomError("Moving to next room after the last room.");
        return;
    }
    Command_RoomGoto(Room_Next(g_RoomIndex), transition);
}

void Command_RoomRestart(int32_t)
{
    // Posts the current index like any other room, so a restart goes through the normal leave and
    // enter steps. A persistent room therefore comes back as it was kept, not rebuilt.
    RequestRoom(g_RoomIndex);
}

void Command_EndGame()
{
    RoomRequest = ROOM_REQUEST_END_GAME;
}

void Command_RestartGame()
{
    RoomRequest = ROOM_REQUEST_RESTART_GAME;
}

void StartRoom(int32_t roomIndex, bool gameStart)
{
    // Cleared first, so a request posted by creation code or a start event below survives for the
    // main loop.
    RoomRequest = ROOM_REQUEST_NONE;
    if (gameStart) RunHook(s_hooks.clearInput);
    Effects_ClearAll();
    // Slots are indexed directly by room index, so the vector grows to index + 1: entering room 4
    // with two slots resizes it to five, the new ones null.
    if (roomIndex >= 0 && g_RunRooms.size() < static_cast<size_t>(roomIndex) + 1)
        g_RunRooms.resize(static_cast<size_t>(roomIndex) + 1, nullptr);
    g_RoomIndex = roomIndex;
    CRoom* kept = roomIndex >= 0 ? g_RunRooms[static_cast<size_t>(roomIndex)] : nullptr;
    bool reused = kept != nullptr;
    CRoom* room = kept;
    if (reused)
    {
        // A filled slot means the room was kept from an earlier visit. Its instances are still in
        // its lists and only need registering again, so creation events and creation code are
        // skipped below.
        g_RunRoom = room;
        RejoinInstances(room);
    }
    else
    {
        room = new CRoom();
        if (roomIndex >= 0) g_RunRooms[static_cast<size_t>(roomIndex)] = room;
        // Set before the room is filled, so code reached from Assign already finds the new room
        // here.
        g_RunRoom = room;
        room->Assign(Room_Data(roomIndex), true);
    }
    Layer_BuildFromRoom(room);
    GR_Window_SizeToRoom();
    // Has to come before CreatePlacedInstances, which relies on the carriedOver flags set here.
    ReceiveCarriedInstances(room);
    if (!reused) CreatePlacedInstances(room);
    room->RemoveMarked();
    if (gameStart) PerformOnRoom(room, OTHER_GAME_START);
    if (!reused && room->creationCodeText.has_value() && room->creationCode != nullptr)
        RunRoomCreationCode(room);
    PerformOnRoom(room, OTHER_ROOM_START);
}

void Room_End(bool endingGame)
{
    Layer_FreeAll();
    CRoom* room = g_RunRoom;
    if (room == nullptr) return;
    room->RemoveMarked();
    // The pending request is put aside while the leaving events run and restored afterwards, so a
    // room_goto made in Room End or Game End cannot change the destination already chosen.
    int32_t request = RoomRequest;
    RoomRequest = ROOM_REQUEST_NONE;
    PerformOnRoom(room, OTHER_ROOM_END);
    if (endingGame) PerformOnRoom(room, OTHER_GAME_END);
    RoomRequest = request;
    RunHook(s_hooks.clearVirtualKeys);
    CarryPersistentInstances(room);
    // Deletes the originals just marked by the carry step, before the room is set aside or
    // destroyed.
    room->RemoveMarked();
    if (room->persistent)
    {
        SetPersistentRoomAside(room);
    }
    else
    {
        DeleteRunRoom(room);
        g_RunRoom = nullptr;
    }
    // The list is emptied by its count, so entries gathered in the old room are not applied in the
    // next one.
    g_ActivationList.count = 0;
}

void EndGame()
{
    Room_End(true);
    // Room_End has already deleted a non-persistent room and nulled its slot, so this frees the
    // kept rooms, including a persistent one just left. Deleting a null slot does nothing.
    for (CRoom* room : g_RunRooms)
        delete room;
    g_RunRooms.clear();
    // Room_End leaves this pointing at a persistent room, which the loop above has just deleted.
    g_RunRoom = nullptr;
    // A missing hook counts as success. If the hook answers false, the cursor, sound and drawing
    // resets below are skipped, though the rooms are already gone.
    if (s_hooks.finaliseExtensions != nullptr && !s_hooks.finaliseExtensions()) return;
    RunHook(s_hooks.resetCursor);
    RunHook(s_hooks.stopAllSounds);
    GR_Text_Reset();
    RenderStateBlock_Init();
    ResetVertexFormats();
    GC_Collect(nullptr);
}

void PersistentCarry_Clear()
{
    for (CInstance* copy : g_PersistentCarry)
        delete copy;
    g_PersistentCarry.clear();
    g_PersistentCarry.shrink_to_fit();
}

void F_RoomGoto(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Command_RoomGoto(ZXGI32(args, 0), g_RunState.transitionKind);
}

void F_RoomGotoPrevious(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    Command_RoomPrevious(g_RunState.transitionKind);
}

void F_RoomGotoNext(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    Command_RoomNext(g_RunState.transitionKind);
}

void F_RoomRestart(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    Command_RoomRestart(g_RunState.transitionKind);
}

void F_RoomPrevious(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    int32_t room = ZXGI32(args, 0);
    // Only answers a question and posts no request. Both a missing room and the first room give
    // -1, so a script cannot tell the two apart.
    result.SetReal(!Room_Exists(room) || room == Room_First() ? -1 : Room_Previous(room));
}

void F_RoomNext(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    int32_t room = ZXGI32(args, 0);
    result.SetReal(!Room_Exists(room) || room == Room_Last() ? -1 : Room_Next(room));
}

// The room rows of the "Game.." family, in the family's fixed order: compiled
// game code calls built-ins by index.
const FunctionTableEntry kRoomChangeFunctions[] = {
    {"room_goto", F_RoomGoto, 1, 0},          {"room_goto_previous", F_RoomGotoPrevious, 0, 0},
    {"room_goto_next", F_RoomGotoNext, 0, 0}, {"room_previous", F_RoomPrevious, 1, 0},
    {"room_next", F_RoomNext, 1, 0},          {"room_restart", F_RoomRestart, 0, 0},
};

void InitFunctions_RoomChange()
{
    Function_AddTable(kRoomChangeFunctions);
}
