// Saved games: game_save and game_save_buffer write the whole play state into
// a buffer at once; game_load and game_load_buffer only queue a load, which
// the step carries out at its start. A queued save is parsed whole before the
// running game is touched, so a damaged save leaves the game as it was.
#pragma once

#include <cstdint>
#include <vector>

struct ScriptValue;
class CInstance;
class IBuffer;

constexpr int32_t kGameSaveFormat = 851;

// One record of the virtual-key block, in the order the block stores it.
struct SavedVirtualKey
{
    int16_t state = 0;
    int16_t index = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t u = 0;
    int32_t v = 0;
    int32_t key = 0;
    int32_t button = 0;
};

// The parts of a save that the runner keeps: its step count and draw flag
// and the virtual-key table. The runner installs them at start-up; without
// them a save holds a step count of 0, drawing on and no virtual keys, and a
// load sets nothing of them.
struct GameSaveHooks
{
    int32_t* stepCount = nullptr;
    bool* drawEnabled = nullptr;
    void (*readVirtualKeys)(std::vector<SavedVirtualKey>& keys) = nullptr;
    void (*writeVirtualKeys)(const std::vector<SavedVirtualKey>& keys) = nullptr;
};
void GameSave_SetHooks(const GameSaveHooks& hooks);

// Writes a save into a new buffer and stores it as a file in the save area;
// a failed write is logged.
void Game_Save(const char* name);
// Writes a save into the script's buffer at its position; false when the
// index names no buffer.
bool Game_SaveBuffer(int32_t index);
// Reads the file (save area, else the game-data folder) into a buffer of its
// own and queues it.
void Game_Load(const char* name);
// Queues a load from a script's buffer, which is looked up again when the
// load runs.
bool Game_LoadBuffer(int32_t index);
// Carries out the queued load, if any, at the start of a step: true when the
// whole save applied. A save that does not parse changes nothing.
bool Game_DoPendingLoad();
// Forgets the queued load and deletes the file-load buffer (end of a game, tests).
void GameSave_ResetQueue();

void F_GameSave(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_GameLoad(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_GameSaveBuffer(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_GameLoadBuffer(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Room transitions are never shown: both answer -1.
void F_TransitionDefine(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TransitionExists(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the save and transition rows of the "Game.." family.
void InitFunctions_GameSave();
