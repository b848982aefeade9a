/*
 * Connects the lower folders to runner functions and state they cannot include themselves. Each
 * subsystem first installs its own hooks; then small adapters, lambdas and field addresses are
 * gathered into one structure per consumer and handed over. Nothing is drawn, asked or stopped
 * here: the adapters run later, when a lower folder calls them, and read the globals as they are
 * at that moment. Several consumers share one function, such as the message pump, so a change to
 * it reaches them all.
 */
#include "runner/CoreHooks.h"

#include "assets/Background.h"
#include "assets/Effects.h"
#include "assets/Font.h"
#include "assets/SkeletonSprite.h"
#include "assets/Sprite.h"
#include "audio/Audio.h"
#include "audio/AudioQueries.h"
#include "audio/LegacySound.h"
#include "core/Constant.h"
#include "core/RunnerOptions.h"
#include "core/ShellHooks.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Shader.h"
#include "graphics/TimingBars.h"
#include "lib/FileSupport.h"
#include "objmodel/CoreHooks.h"
#include "physics/WorldHooks.h"
#include "runner/BuiltInVariables.h"
#include "runner/DebugOverlay.h"
#include "runner/Dialogs.h"
#include "runner/FrameStats.h"
#include "runner/GameData.h"
#include "runner/InputState.h"
#include "runner/MainLoop.h"
#include "runner/MessagePump.h"
#include "runner/StartUp.h"
#include "runner/Timing.h"
#include "runner/VirtualKeys.h"
#include "runner/Window.h"
#include "runner/WindowGeometry.h"
#include "scene/RoomDraw.h"
#include "services/CoreHooks.h"
#include "services/Extension.h"
#include "vm/CoreHooks.h"
#include "vm/DebugLink.h"
#include "world/CoreHooks.h"
#include "world/GameSave.h"
#include "world/LowerHooks.h"
#include "world/RoomChange.h"
#include "world/RoomRequest.h"

namespace
{

void ShowMessage(const char* text)
{
    ShowMessageBox(text);
}

// The error dialog, unless -noerrors turned it off; full screen is left
// either way.
bool AskAboutError(const char* text, bool ignoreOffered)
{
    // Done here as well as in ShowErrorForm, because with errors turned off that function is not
    // reached.
    GR_D3D_LeaveFullScreen();
    if (!g_RunnerOptions.showErrors) return false;
    return ShowErrorForm(text, ignoreOffered);
}

// Only records the request and returns, so the caller goes on running until the code that reads
// RoomRequest acts on it. A later request overwrites an earlier one.
void RequestEndGame()
{
    RoomRequest = ROOM_REQUEST_END_GAME;
}
void RequestQuit()
{
    RoomRequest = ROOM_REQUEST_QUIT;
}

void ResetCursor()
{
    Display_SetCursor(0);
}

void StopAllSounds()
{
    Audio_StopAll(true);
}

// Drops the top byte: 0xFF102030 is answered as 0x102030.
uint32_t WindowColour()
{
    return g_Window.colour & 0xFFFFFFu;
}

// Where the window procedure last saw the mouse.
void MouseWindowPosition(int32_t* x, int32_t* y)
{
    *x = g_Input.message.mouseX[0];
    *y = g_Input.message.mouseY[0];
}

void SetViewPort(int32_t index, const ViewPortRecord& record)
{
    ViewPort port;
    // A surface id of -1 marks a port that draws to the screen; with another id the port is
    // flagged as not going there.
    port.toScreen = record.surfaceId == -1;
    port.viewX = record.viewX;
    port.viewY = record.viewY;
    port.viewWidth = record.viewWidth;
    port.viewHeight = record.viewHeight;
    port.portX = float(record.portX);
    port.portY = float(record.portY);
    port.portWidth = float(record.portWidth);
    port.portHeight = float(record.portHeight);
    port.angle = record.angle;
    ViewPort_Set(index, port);
}

float MeasuredFrameRate()
{
    return g_FrameStats.lastFrameRate;
}

// A sound of the audio system is named where its name was read, whether or
// not an audio device plays it.
std::string AudioSoundName(int index)
{
    const auto& names = g_Audio.soundNames;
    // The range is checked before the entry is looked at, and an entry inside the range can still
    // be empty. Both cases answer an empty name, so callers may pass an index without checking it.
    if (index < 0 || static_cast<size_t>(index) >= names.size() || !names[static_cast<size_t>(index)])
        return {};
    return *names[static_cast<size_t>(index)];
}

std::string ShaderName(int index)
{
    const ShaderRecord* record = Shader_Data(index);
    // A missing record and a record without a name both become an empty string, since building a
    // std::string from a null pointer is not allowed.
    return record != nullptr && record->name != nullptr ? record->name : "";
}

// asset_get_index and the object model's resource object look names up in
// the resource kinds that live above the core.
void InstallAssetFinders()
{
    // A finder turns a name into an index; the pair given to Asset_SetNames goes the other way,
    // with a count and a function that names an index. A new resource kind needs both to be
    // reachable in both directions.
    Asset_SetFinder(AssetKind::Sprite, Sprite_Find);
    Asset_SetFinder(AssetKind::LegacySound, Sound_Find);
    Asset_SetFinder(AssetKind::Sound, Audio_FindSound);
    Asset_SetFinder(AssetKind::Background, Background_Find);
    Asset_SetFinder(AssetKind::Font, Font_Find);
    Asset_SetFinder(AssetKind::Shader, Shader_Find);
    // Sprites, legacy sounds, backgrounds and fonts pair their name function with an existence
    // test. Sounds and shaders use the adapters above, which do their own checking.
    Asset_SetNames(AssetKind::Sprite, {Sprite_Count, Asset_NameIfExists<Sprite_Exists, Sprite_Name>});
    Asset_SetNames(AssetKind::LegacySound, {Sound_Number, Asset_NameIfExists<Sound_Exists, Sound_GetName>});
    Asset_SetNames(AssetKind::Sound, {Audio_GetSoundCount, AudioSoundName});
    Asset_SetNames(AssetKind::Background,
                   {Background_Count, Asset_NameIfExists<Background_Exists, Background_Name>});
    Asset_SetNames(AssetKind::Font, {Font_Count, Asset_NameIfExists<Font_Exists, Font_Name>});
    Asset_SetNames(AssetKind::Shader, {Shader_Count, ShaderName});
}

} // namespace

void Runner_InstallHooks()
{
    World_InstallCoreHooks();
    World_InstallLowerHooks();
    Physics_InstallWorldHooks();
    VM_InstallCoreHooks();
    Services_InstallCoreHooks();
    ObjModel_InstallCoreHooks();
    // The function itself is passed and not its present result, so each call reads the latest
    // measured rate.
    Effect_SetFrameRateSource(MeasuredFrameRate);
    SkeletonSprite_SetDrawnSkeletonSource(RoomDraw_DrawnSkeleton);
    InstallAssetFinders();

    DebugLinkHooks debugLink;
    debugLink.frameRate = MeasuredFrameRate;
    // Captures nothing and writes to the global, so it stays usable after this function has
    // returned.
    debugLink.setSleeping = [](bool on) { g_Timing.sleepEnabled = on; };
    debugLink.bringToFront = Window_BringToFront;
    debugLink.rawMouse = [](int* windowX, int* windowY)
    {
        *windowX = g_Input.message.mouseX[0];
        *windowY = g_Input.message.mouseY[0];
        // Answers whether button 0 is down, from the same message state that the position comes
        // from.
        return g_Input.message.buttonDown[0] != 0;
    };
    debugLink.windowToRoom = IO_WindowToRoom;
    debugLink.enterFirstRoom = StartGame_EnterFirstRoom;
    debugLink.placedInstanceName = DebugContainer_InstanceName;
    Debug_SetHooks(debugLink);

    ShellHooks shell;
    shell.showMessage = ShowMessage;
    shell.askAboutError = AskAboutError;
    // IO_Clear is also the room-change hook below, so input is cleared in the same way on both
    // paths.
    shell.clearInput = IO_Clear;
    shell.requestEndGame = RequestEndGame;
    shell.requestQuit = RequestQuit;
    shell.pumpMessages = ProcessMessages;
    Shell_SetHooks(shell);

    RoomChangeHooks roomChange;
    roomChange.clearInput = IO_Clear;
    roomChange.clearVirtualKeys = VirtualKeys_ClearState;
    roomChange.resetCursor = ResetCursor;
    roomChange.finaliseExtensions = Extension_Finalise;
    roomChange.stopAllSounds = StopAllSounds;
    RoomChange_SetHooks(roomChange);

    GameSaveHooks gameSave;
    // These two are addresses of live fields: whoever uses the hooks reads and writes the main
    // loop's own values, so g_MainLoop has to outlive them.
    gameSave.stepCount = &g_MainLoop.stepCount;
    gameSave.drawEnabled = &g_MainLoop.drawEnabled;
    // The names are seen from the save file's side: reading the keys for a save is
    // VirtualKeys_Save, and writing them back is VirtualKeys_Load.
    gameSave.readVirtualKeys = VirtualKeys_Save;
    gameSave.writeVirtualKeys = VirtualKeys_Load;
    GameSave_SetHooks(gameSave);

    GraphicsShellHooks graphics;
    // The graphics, shell and waiting-program hooks all get the same pump, so messages are handled
    // alike whichever of them is waiting.
    graphics.pumpMessages = ProcessMessages;
    graphics.overlayInit = DebugOverlay_Init;
    // The overlay hooks come from two places: the frame start resets the timing bars directly,
    // while the draw hook runs the whole overlay frame, input included.
    graphics.overlayFrameStart = TimingBars_Reset;
    graphics.overlayDraw = DebugOverlay_Frame;
    graphics.windowColour = WindowColour;
    graphics.mouseWindowPosition = MouseWindowPosition;
    graphics.setViewPort = SetViewPort;
    graphics.clearViewPort = ViewPort_Clear;
    GR_SetShellHooks(graphics);

    ExecuteProgramHooks executeProgram;
    executeProgram.pumpMessages = ProcessMessages;
    ExecuteProgram_SetHooks(executeProgram);

    // Only chooses the rows; they are added when Variable_BuiltIn_Init runs, so this call has to
    // come before it.
    Variable_BuiltIn_UseStandardRegistrations();
}
