#pragma once
// The process entry and the outer loop: one pass per game, so that a game
// can hand over to another and the runner starts again in the same process.
// A pass finds the game data, reads the options, initialises the subsystems,
// runs the staged start-up and the main loop, and takes everything down in a
// fixed order.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ProcessEntryContext
{
    // The command line of the next pass, as tokens: the process's own
    // arguments for the first pass, the tokens a change of game builds later.
    std::vector<std::string> commandLine;
    bool runAgain = false;
    bool firstPass = true; // zxg_player_restarted answers 1 once it is clear
    bool windowDestroyed = false;
    bool startedWithReturnTarget = false;
    // A change of game asked for by the game (zxg_player_run).
    std::optional<std::string> changeGameFile;
    std::optional<std::string> changeReturnTarget;
    std::string changeSavePrefix;
    std::string savePrefix; // the save area's prefix for this pass
};
extern ProcessEntryContext g_ProcessEntry;

// The program file's full path, found once and kept for the process lifetime
// ("" when it cannot be found).
const char* GetExePathUTF8();

// The whole process: passes while one asks for another; answers the exit code.
// `argv[0]` is the program, as the first token of the argument list.
int RunnerMain(int argc, char** argv);
// One pass of the outer loop over g_ProcessEntry.commandLine; answers whether
// its game started.
bool RunPass();

// Moves every plain file of `folder` whose name holds "@" into the
// sub-folders the name spells ("a@b@c" becomes a/b/c). Only inside `folder`:
// a name with an empty, ".", ".." or slash-holding part is left alone.
void UnpackFolderFiles(const std::filesystem::path& folder);
// One name; true when the file was moved.
bool UnpackFolderFile(const std::filesystem::path& folder, const std::string& name);

// Installs the hooks of the folders below the runner (Runner_InstallHooks),
// then initialises the subsystems of a pass.
bool InitSubsystems();
void EndRun();
void ShutDown();

// The core of zxg_player_run: asks for a change of game after this frame.
void GameChange_Request(const std::string& gameFile, const std::string& returnTarget,
                        const std::string& savePrefix);
bool GameChange_Pending();
// Decides whether another pass follows and sets its command line.
void GameChange_Restart();
