// Saved games as the step and the Game family see them. Saving and loading
// do not exist yet: game_save and game_load leave their results undefined.
#pragma once

struct ScriptValue;
class CInstance;

// Carries out a game load queued by game_load; nothing can be queued yet.
void Game_DoPendingLoad();

void F_GameSave(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_GameLoad(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_GameSaveBuffer(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_GameLoadBuffer(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Room transitions are never shown: both answer -1.
void F_TransitionDefine(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TransitionExists(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the save and transition rows of the "Game.." family.
void InitFunctions_GameSave();
