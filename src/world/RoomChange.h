#pragma once
// Entering, leaving and changing rooms. Scripts only post a request
// (RoomRequest, world/RoomRequest.h); the main loop carries it out after the
// frame with Room_End and StartRoom, or EndGame.

#include <cstdint>
#include <vector>

class CInstance;
class CRoom;
struct ScriptValue;

// Index of the current room (the room variable).
extern int32_t g_RoomIndex;
// Run-time rooms by room index; a slot is null until its room is entered, and
// only a persistent room keeps its copy there between visits.
extern std::vector<CRoom*> g_RunRooms;
// Copies of persistent instances carried from the room being left into the next.
extern std::vector<CInstance*> g_PersistentCarry;

// Request cores of the room_goto family, game_end and game_restart.
void Command_RoomGoto(int32_t room, int32_t transition);
void Command_RoomPrevious(int32_t transition);
void Command_RoomNext(int32_t transition);
void Command_RoomRestart(int32_t transition);
void Command_EndGame();
void Command_RestartGame();

// What a room change does to the runner's input and window: the input is
// cleared at a game start, the virtual keys are dropped when a room ends and
// the cursor is put back when the game ends. The runner installs them at
// start-up; an entry left null does nothing.
struct RoomChangeHooks
{
    void (*clearInput)() = nullptr;
    void (*clearVirtualKeys)() = nullptr;
    void (*resetCursor)() = nullptr;
    // The end of the game finalises the extensions (false when one refused:
    // the game goes on) and stops every sound.
    bool (*finaliseExtensions)() = nullptr;
    void (*stopAllSounds)() = nullptr;
};
void RoomChange_SetHooks(const RoomChangeHooks& hooks);

// Enters a room; gameStart only for the first room of a game.
void StartRoom(int32_t roomIndex, bool gameStart);
// Leaves the run room: Room End (and Game End when ending the game) events,
// persistent instances carried out, the copy kept (persistent room) or deleted.
void Room_End(bool endingGame);
// Ends the game: every run-time room deleted.
void EndGame();
// Shutdown: deletes every carried copy.
void PersistentCarry_Clear();

void F_RoomGoto(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_RoomGotoPrevious(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_RoomGotoNext(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_RoomRestart(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_RoomPrevious(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_RoomNext(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the room rows of the "Game.." family.
void InitFunctions_RoomChange();
