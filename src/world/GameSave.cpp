#include "world/GameSave.h"

#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"

void Game_DoPendingLoad() {}

// Stands in for saving the game to a file.
void F_GameSave(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for loading a saved game from a file.
void F_GameLoad(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for saving the game into a buffer.
void F_GameSaveBuffer(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for loading a saved game from a buffer.
void F_GameLoadBuffer(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

void F_TransitionDefine(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1.0);
}
void F_TransitionExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1.0);
}

// The save and transition rows of the "Game.." family, in the family's fixed
// order: compiled game code calls built-ins by index.
const FunctionTableEntry kGameSaveFunctions[] = {
    {"game_load", F_GameLoad, 1, 0},
    {"game_save", F_GameSave, 1, 0},
    {"game_save_buffer", F_GameSaveBuffer, 1, 0},
    {"game_load_buffer", F_GameLoadBuffer, 1, 0},
    {"transition_define", F_TransitionDefine, 2, 0},
    {"transition_exists", F_TransitionExists, 1, 0},
};

void InitFunctions_GameSave()
{
    Function_AddTable(kGameSaveFunctions);
}
