#include "world/GameSave.h"

#include "core/ScriptValue.h"

void Game_DoPendingLoad() {}

void F_GameSave(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_GameLoad(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_GameSaveBuffer(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_GameLoadBuffer(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

void F_TransitionDefine(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*) { result.SetReal(-1.0); }
void F_TransitionExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*) { result.SetReal(-1.0); }
