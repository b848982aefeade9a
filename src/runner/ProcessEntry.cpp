/*
 * Runs the process as a loop of passes, each loading, playing and taking down one game. RunnerMain
 * first moves files with "@" in their names into sub-folders, then repeats RunPass while
 * g_ProcessEntry.runAgain is set. A running game asks for another through GameChange_Request,
 * which only stores the names; after ShutDown, GameChange_Restart turns them into the next pass's
 * command line. The passes share g_ProcessEntry and g_RunnerOptions, so a pass resets what the
 * next must not inherit.
 */
#include "runner/ProcessEntry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <system_error>

#include "assets/Font.h"
#include "assets/Particles.h"
#include "assets/Text.h"
#include "audio/AudioSystem.h"
#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/Constant.h"
#include "core/Crc32.h"
#include "core/Error.h"
#include "core/RunnerOptions.h"
#include "core/Script.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Model3D.h"
#include "graphics/Texture.h"
#include "graphics/VertexBuilder.h"
#include "graphics/VertexFormat.h"
#include "lib/FileFunctions.h"
#include "lib/TempFolder.h"
#include "net/Network.h"
#include "platform/ProgramPath.h"
#include "runner/AsyncDialogs.h"
#include "runner/CommandLine.h"
#include "runner/CoreHooks.h"
#include "runner/FrameStats.h"
#include "runner/GameData.h"
#include "runner/HighScore.h"
#include "runner/InputState.h"
#include "runner/MainLoop.h"
#include "runner/MessagePump.h"
#include "runner/StartUp.h"
#include "runner/Timing.h"
#include "runner/Window.h"
#include "runner/WindowGeometry.h"
#include "services/PlatformServices.h"
#include "services/SteamBinding.h"
#include "vm/DebugLink.h"
#include "vm/Profiler.h"
#include "vm/VMExec.h"
#include "world/Instance.h"
#include "world/MotionGrid.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/PendingInstances.h"
#include "world/RoomChange.h"
#include "world/RoomList.h"
#include "world/RunState.h"
#include "world/TimeLine.h"

ProcessEntryContext g_ProcessEntry;

const char* GetExePathUTF8()
{
    return Platform_ProgramPath();
}

namespace
{

// A part of an "@" name that may become a folder or the file's name.
bool SafeComponent(const std::string& part)
{
    return !part.empty() && part != "." && part != ".." && part.find('/') == std::string::npos &&
           part.find('\\') == std::string::npos;
}

// Empty parts are kept: "a@@b" gives "a", "" and "b", so the caller can refuse the name for its
// empty part.
std::vector<std::string> SplitAt(const std::string& name)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = name.find('@'); at != std::string::npos; at = name.find('@', start))
    {
        parts.push_back(name.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(name.substr(start));
    return parts;
}

void HeadlessTerminate()
{
    std::fputs("Exception detected during the unit tests!\n", stdout);
    // _Exit runs no exit handlers and need not flush streams, so without this the line could be
    // lost when stdout is buffered.
    std::fflush(stdout);
    std::_Exit(1);
}

bool HasToken(const std::vector<std::string>& tokens, const char* wanted)
{
    for (const std::string& token : tokens)
        if (token == wanted) return true;
    return false;
}

std::string DataWinBesideProgram()
{
    std::filesystem::path program(GetExePathUTF8());
    return (program.parent_path() / "data.win").string();
}

} // namespace

bool UnpackFolderFile(const std::filesystem::path& folder, const std::string& name)
{
    if (name.find('@') == std::string::npos) return false;
    std::vector<std::string> parts = SplitAt(name);
    // Every part is checked before the first folder is made, so a refused name leaves nothing
    // behind.
    for (const std::string& part : parts)
        if (!SafeComponent(part)) return false;
    std::error_code error;
    std::filesystem::path target = folder;
    for (size_t i = 0; i + 1 < parts.size(); ++i)
    {
        target /= parts[i];
        // A folder that already exists is no error, and a failure here is not acted on: the rename
        // below then fails and overwrites `error`, so the answer rests on the rename alone.
        std::filesystem::create_directory(target, error);
    }
    target /= parts.back();
    std::filesystem::rename(folder / name, target, error);
    return !error;
}

void UnpackFolderFiles(const std::filesystem::path& folder)
{
    std::error_code error;
    // Names are gathered first and moved afterwards, because renaming entries while the iterator
    // still walks the folder leaves it open which of them it will meet.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        std::string name = entry.path().filename().string();
        // Plain files only: no folders, links or hidden files.
        if (!entry.is_regular_file(error) || entry.is_symlink(error) || name.empty() || name[0] == '.')
            continue;
        names.push_back(name);
    }
    for (const std::string& name : names)
        UnpackFolderFile(folder, name);
}

bool InitSubsystems()
{
    Runner_InstallHooks();
    Timing_Init();
    CRC32_InitTable();
    std::memset(&g_InputBlock, 0, sizeof(g_InputBlock));
    InitTempFolder();
    Code_Constant_Init();
    ViewPort_ClearAll();
    Particle_FreeAll();
    RunState_Init();
    MainLoop_InitRunState();
    Variable_BuiltIn_Init();
    Path_Init();
    HighScore_Clear();
    Instance_ClearPendingLists();
    ProcessMessages();
    return true;
}

// After the main loop of each pass: the pads, the record or playback file,
// the virtual keys, the sound, the 3-D models (whose recordings hold buffers
// of the device that goes next) and the dialogs not yet answered end with the
// game, so a change of game starts afresh.
void EndRun()
{
    IO_End();
    Sound_End();
    Model3D_DeleteAll();
    Profiler::DumpIfRequested();
    DialogQueue_Close();
}

// Order matters towards the end: fonts and textures go before GR_Shutdown, and the window goes
// after it because the device was set up on the window's handle. Changed high scores are saved
// here because the next pass clears the table in InitSubsystems.
void ShutDown()
{
    Vesk_Shutdown();
    HighScore_SaveIfChanged();
    Debug_CloseLink();
    Network_Shutdown();
    Steam_Shutdown();
    Code_Constant_Free();
    Function_Free();
    Code_Reset();
    Variable_Names_Free();
    Motion_Grid_FreeAll();
    Room_Free();
    g_MainLoop.stepCount = 0; // the step counter goes with the rooms
    InstanceHash_Free();
    PersistentCarry_Clear();
    FreeAllVertexFormats();
    Object_Free();
    Object_Finalise();
    Particle_Shutdown();
    File_Shutdown();
    DeleteTempFolder();
    VertexBuilder_FreeAll();
    Font_Shutdown();
    GR_Text_Shutdown();
    GR_Texture_FreeAll();
    Script_Free();
    Variable_BuiltIn_Free();
    TimeLine_Free();
    RunnerFreeGame();
    Profiler::Free();
    FPS_PrintStats();
    GR_Shutdown();
    Window_Destroy();
    g_ProcessEntry.windowDestroyed = true;
    With_FreeSpareLists();
    VM_FreeSpareStack();
}

void GameChange_Request(const std::string& gameFile, const std::string& returnTarget,
                        const std::string& savePrefix)
{
    g_ProcessEntry.changeGameFile = gameFile;
    g_ProcessEntry.changeReturnTarget = returnTarget.empty() ? std::nullopt : std::optional(returnTarget);
    g_ProcessEntry.changeSavePrefix = savePrefix;
}

bool GameChange_Pending()
{
    return g_ProcessEntry.changeGameFile.has_value();
}

// With a request for b.win and return target a.win, the next tokens are -game b.win -exit a.win.
// When a game ends without a request of its own and options.exitTarget holds a.win, the next
// tokens are -game a.win. With neither, runAgain stays false and RunnerMain ends.
void GameChange_Restart()
{
    ProcessEntryContext& entry = g_ProcessEntry;
    RunnerOptions& options = g_RunnerOptions;
    // The next pass gets its options as tokens: the names the game handed
    // over are never quoted into a text that is split again.
    if (entry.changeGameFile)
    {
        entry.commandLine = {"-game", *entry.changeGameFile};
        if (entry.changeReturnTarget)
        {
            entry.commandLine.push_back("-exit");
            entry.commandLine.push_back(*entry.changeReturnTarget);
            std::printf("-game \"%s\" -exit \"%s\"\n", entry.changeGameFile->c_str(),
                        entry.changeReturnTarget->c_str());
            entry.startedWithReturnTarget = true;
            g_Error.errorEndsGameOnly = true;
        }
        entry.runAgain = true;
        // Cleared once used, or the same change would be served again at the end of the next pass.
        entry.changeGameFile.reset();
        entry.changeReturnTarget.reset();
        entry.savePrefix = entry.changeSavePrefix;
    }
    else if (options.exitTarget)
    {
        entry.commandLine = {"-game", *options.exitTarget};
        g_Error.errorAborting = false;
        entry.startedWithReturnTarget = false;
        g_Error.errorEndsGameOnly = false;
        entry.runAgain = true;
        // Dropped so that the game returned to is not started again each time it finishes.
        options.exitTarget.reset();
        entry.savePrefix.clear();
    }
}

bool RunPass()
{
    ProcessEntryContext& entry = g_ProcessEntry;
    RunnerOptions& options = g_RunnerOptions;
    entry.runAgain = false;
    std::string dataWin = DataWinBesideProgram();
    // Set before the tokens are parsed, so a data file named on the command line can replace it.
    if (std::ifstream(dataWin, std::ios::binary)) options.dataPath = dataWin;
    ParseCommandLineTokens(entry.commandLine);
    if (HasToken(entry.commandLine, "-headless")) std::set_terminate(HeadlessTerminate);
    if (options.dataPath && !options.dataPath->empty())
    {
        std::error_code error;
        // Tied to the present working directory, so a later change of directory does not redirect
        // the path; if this fails the path stays as given.
        std::filesystem::path absolute = std::filesystem::absolute(*options.dataPath, error);
        if (!error) options.dataPath = absolute.string();
    }
    if (!InitSubsystems()) return false;
    const bool started = StartUp();
    // Reached even after a failed start: the teardown below still has to release what the
    // completed stages made, and `started` only decides the answer.
    MainLoop_RunFrames(-1);
    EndGame();
    EndRun();
    ShutDown();
    GameChange_Restart();
    RunState_Free();
    // The next pass would otherwise inherit this game's path when neither data.win nor its tokens
    // give one.
    options.dataPath.reset();
    entry.firstPass = false;
    return started;
}

int RunnerMain(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i)
        g_ProcessEntry.commandLine.emplace_back(argv[i]);
    UnpackFolderFiles(std::filesystem::path(GetExePathUTF8()).parent_path());
    // A game that could not be started (a damaged container, a failed
    // preparation step) ends the process with 1, not as a normal end.
    bool started = true;
    do
    {
        started = RunPass();
    } while (g_ProcessEntry.runAgain);
    // Only the last pass counts: a game that fails but hands back to one that starts still ends
    // with 0.
    return started ? 0 : 1;
}
