#pragma once
// The game's code table, generated from the content manifest: the unit of
// each code index. A unit whose code has not landed yet is a named stand-in
// that logs once that it ran and answers undefined.

#include "core/CompiledCode.h"
#include "core/ScriptValue.h"

class CInstance;

extern CodeTableEntry g_GameCodeTable[];
extern const int g_GameCodeTableCount;

// Logs the first run of a stand-in unit on the runner log.
void Game_ReportPendingUnit(const char* name, bool& logged);
// The same for a script stand-in, which answers undefined.
ScriptValue* Game_PendingScript(const char* name, bool& logged, ScriptValue& result);
