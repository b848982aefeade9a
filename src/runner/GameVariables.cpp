// Built-in variables of the game's identity and folders.

#include <string>

#include "core/BuiltInVariableRows.h"
#include "core/GameHeader.h"
#include "lib/FileSupport.h"
#include "lib/SaveArea.h"
#include "lib/TempFolder.h"
#include "lib/WorkingDirectory.h"
#include "runner/BuiltInVariables.h"
#include "runner/ProcessEntry.h"

namespace
{

// Reads the header record at each call, so a query made before the header is filled gives the
// default of 0.
bool GV_GameId(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_GameHeader.gameId);
}
// The header record keeps no such value, so this passes a null pointer instead of text.
bool GV_GameGuid(CInstance*, int, ScriptValue* out)
{
    return Var_OutString(out, nullptr);
}
bool GV_GameDisplayName(CInstance*, int, ScriptValue* out)
{
    return Var_OutString(out, g_GameHeader.displayName.c_str());
}
bool GV_GameProjectName(CInstance*, int, ScriptValue* out)
{
    return Var_OutString(out, g_GameHeader.gameName.c_str());
}
bool GV_GameSaveId(CInstance*, int, ScriptValue* out)
{
    return Var_OutString(out, GetSavePrefix());
}
bool GV_WorkingDirectory(CInstance*, int, ScriptValue* out)
{
    return Var_OutString(out, Variable_WorkingDirectory());
}
bool GV_TempDirectory(CInstance*, int, ScriptValue* out)
{
    return Var_OutString(out, GetTempFolder());
}

// The program's folder without a trailing separator.
bool GV_ProgramDirectory(CInstance*, int, ScriptValue* out)
{
    // Worked out afresh from the executable's path on each read, separately from the working
    // directory.
    std::string folder = ExtractFileDir(GetExePathUTF8());
    // At most one separator goes: "C:\Games\" becomes "C:\Games". Testing the last byte is enough,
    // because in UTF-8 neither separator can be part of a longer character. The empty test comes
    // first since back() needs a character.
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return Var_OutString(out, folder.c_str());
}

// The third entry is null in each row, as only readers are defined here.
const BuiltInRow kGameRows[] = {
    {"game_id", GV_GameId, nullptr},
    {"game_guid", GV_GameGuid, nullptr},
    {"game_display_name", GV_GameDisplayName, nullptr},
    {"game_project_name", GV_GameProjectName, nullptr},
    {"game_save_id", GV_GameSaveId, nullptr},
    {"working_directory", GV_WorkingDirectory, nullptr},
    {"temp_directory", GV_TempDirectory, nullptr},
    {"program_directory", GV_ProgramDirectory, nullptr},
};

} // namespace

const BuiltInRowTable g_GameRows = kGameRows;
