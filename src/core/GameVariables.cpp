// Built-in variables of the game's identity and folders, and the working
// folder they report, which the game-data file's location decides.

#include <cstring>
#include <string>

#include "core/BuiltInVariableRows.h"
#include "core/BuiltInVariables.h"
#include "core/Console.h"
#include "core/GameHeader.h"
#include "core/MemoryManager.h"
#include "lib/FileSupport.h"
#include "lib/SaveArea.h"
#include "lib/TempFolder.h"
#include "runner/ProcessEntry.h"

namespace {

// The working folder; null until Variable_InitWorkingDirectory set it.
char* g_WorkingDirectory = nullptr;

void LogHashLine() {
    g_RunnerLog->Output("%s\n", std::string(73, '#').c_str());
}

}  // namespace

// Keeps the path up to and including its last separator. The first call that stores a folder
// decides it: later calls return at once until Variable_FreeWorkingDirectory has put the pointer
// back to null.
void Variable_InitWorkingDirectory(const char* gameDataPath) {
    if (g_WorkingDirectory != nullptr) return;
    const char* path = gameDataPath != nullptr ? gameDataPath : "";
    const char* separator = std::strrchr(path, '/');
    // The backslash is tried only when the path holds no slash at all, so "a/b\c" is cut after
    // "a/".
    if (separator == nullptr) separator = std::strrchr(path, '\\');
    // A path with no separator, or whose last one is its first character, as in "/game", reports
    // an empty folder and skips the log lines.
    if (separator == nullptr || separator == path) {
        g_WorkingDirectory = String_Dup("");
        return;
    }
    // For "assets/game" the separator is at offset 6, so length is 7 and 8 bytes are allocated.
    // The block is not cleared, which is why the terminator is written by hand at index 7.
    size_t length = static_cast<size_t>(separator - path) + 1;
    g_WorkingDirectory = static_cast<char*>(MemoryManager::Alloc(static_cast<uint32_t>(length + 1), __FILE__, __LINE__, false));
    std::memcpy(g_WorkingDirectory, path, length);
    g_WorkingDirectory[length] = 0;
    LogHashLine();
    g_RunnerLog->Output("####!!!!$$$$$$ pwd - %s\n", g_WorkingDirectory);
    LogHashLine();
}

const char* Variable_WorkingDirectory() { return g_WorkingDirectory != nullptr ? g_WorkingDirectory : ""; }

void Variable_FreeWorkingDirectory() {
    MemoryManager::Free(g_WorkingDirectory);
    // Back to null, so that no reader gets the freed block and a new path can be taken.
    g_WorkingDirectory = nullptr;
}

bool GV_GameId(CInstance*, int, ScriptValue* out) { return Var_OutReal(out, g_GameHeader.gameId); }
bool GV_GameGuid(CInstance*, int, ScriptValue* out) { return Var_OutString(out, nullptr); }
bool GV_GameDisplayName(CInstance*, int, ScriptValue* out) { return Var_OutString(out, g_GameHeader.displayName.c_str()); }
bool GV_GameProjectName(CInstance*, int, ScriptValue* out) { return Var_OutString(out, g_GameHeader.gameName.c_str()); }
bool GV_GameSaveId(CInstance*, int, ScriptValue* out) { return Var_OutString(out, GetSavePrefix()); }
bool GV_WorkingDirectory(CInstance*, int, ScriptValue* out) { return Var_OutString(out, Variable_WorkingDirectory()); }
bool GV_TempDirectory(CInstance*, int, ScriptValue* out) { return Var_OutString(out, GetTempFolder()); }

// The program's folder without a trailing separator.
bool GV_ProgramDirectory(CInstance*, int, ScriptValue* out) {
    std::string folder = ExtractFileDir(GetExePathUTF8());
    // Emptiness is tested first because back() on an empty string is undefined. One separator at
    // most is removed.
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return Var_OutString(out, folder.c_str());
}
