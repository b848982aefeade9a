#include "runner/CoreHooks.h"

#include "core/RunnerOptions.h"
#include "core/ShellHooks.h"
#include "graphics/GraphicsDevice.h"
#include "runner/BuiltInVariables.h"
#include "runner/Dialogs.h"
#include "runner/InputState.h"
#include "services/CoreHooks.h"
#include "vm/CoreHooks.h"
#include "world/CoreHooks.h"
#include "world/RoomRequest.h"

namespace {

void ShowMessage(const char* text) { ShowMessageBox(text); }

// The error dialog, unless -noerrors turned it off; full screen is left
// either way.
bool AskAboutError(const char* text, bool ignoreOffered)
{
    GR_D3D_LeaveFullScreen();
    if (!g_RunnerOptions.showErrors) return false;
    return ShowErrorForm(text, ignoreOffered);
}

void RequestEndGame() { RoomRequest = ROOM_REQUEST_END_GAME; }
void RequestQuit() { RoomRequest = ROOM_REQUEST_QUIT; }

}  // namespace

void Runner_InstallCoreHooks()
{
    World_InstallCoreHooks();
    VM_InstallCoreHooks();
    Services_InstallCoreHooks();

    ShellHooks shell;
    shell.showMessage = ShowMessage;
    shell.askAboutError = AskAboutError;
    shell.clearInput = IO_Clear;
    shell.requestEndGame = RequestEndGame;
    shell.requestQuit = RequestQuit;
    Shell_SetHooks(shell);

    Variable_BuiltIn_UseStandardRegistrations();
}
